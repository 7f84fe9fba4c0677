#pragma once

#include "engine/core/Owner.h"
#include "services/device/Gallery.h"

#include <optional>
#include <vector>

namespace services::device {

// Answers the scripted fixture path on the next frame, or Cancelled when none is scripted.
class LocalGallery : public Gallery {
public:
    engine::Future<std::filesystem::path> PickImage(std::string mimeType, std::string title,
                                                    engine::Owner owner) override;

    // --- controls ---
    void ScriptPick(std::optional<std::filesystem::path> path) { pick_ = std::move(path); }
    // "PickImage(image/*, title)" in order.
    const std::vector<std::string>& Calls() const { return calls_; }

private:
    std::optional<std::filesystem::path> pick_;
    std::vector<std::string> calls_;
    engine::Lifetime life_;
};

} // namespace services::device
