#pragma once

#include "engine/gfx/Texture.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

// A whole texture (or the uvRect part of it, in 0..1 texture coordinates) stretched over the rect.
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};
};

} // namespace engine
