#pragma once

#include "engine/core/Future.h"
#include "engine/core/Owner.h"

#include <filesystem>
#include <string>

namespace services::device {

// The system picker of photos in the gallery.
class Gallery {
public:
    virtual ~Gallery() = default;
    // The picked file, or Cancelled when the player backs out.
    virtual engine::Future<std::filesystem::path> PickImage(std::string mimeType, std::string title,
                                                            engine::Owner owner) = 0;
};

} // namespace services::device
