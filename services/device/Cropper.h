#pragma once

#include "engine/core/Future.h"
#include "engine/core/Owner.h"
#include "engine/gfx/Texture.h"

#include <memory>

namespace services::device {

struct CropOptions {
    int outputWidth = 320;
    int outputHeight = 320;
};

// The system's image cropper: the player frames part of a picture, which comes back at the requested size.
class Cropper {
public:
    virtual ~Cropper() = default;
    // The cropped texture, or Cancelled when the player backs out.
    virtual engine::Future<std::shared_ptr<engine::Texture>> Crop(const engine::Texture& source, CropOptions options,
                                                                 engine::Owner owner) = 0;
};

} // namespace services::device
