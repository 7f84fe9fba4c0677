/*
 * Logs each pick request and answers it later with the path scripted at that moment, so a script
 * changed between the call and the answer still counts.
 */
#include "services/device/LocalGallery.h"

#include "services/common/Deliver.h"

namespace services::device {

engine::Future<std::filesystem::path> LocalGallery::PickImage(std::string mimeType, std::string title,
                                                              engine::Owner owner)
{
    calls_.push_back("PickImage(" + mimeType + ", " + title + ")");
    return common::Answer<std::filesystem::path>(life_, std::move(owner), [this] {
        if (!pick_)
            return engine::Future<std::filesystem::path>::Cancelled();
        return engine::Future<std::filesystem::path>::Completed(*pick_);
    });
}

} // namespace services::device
