#pragma once

#include "engine/core/Vec.h"
#include "engine/gfx/Texture.h"

#include <memory>

namespace engine {

// A region of a texture. The border (x left, y bottom, z right, w top, in texels) marks the parts that keep
// their size when the sprite is drawn 9-sliced.
struct Sprite {
    std::shared_ptr<Texture> texture;
    RectInt rect;
    Vec2 pivot{0.5f, 0.5f};
    Vec4 border;

    // The whole texture, pivot at the centre.
    static Sprite FromTexture(std::shared_ptr<Texture> texture)
    {
        Sprite sprite;
        if (texture)
            sprite.rect = {0, 0, texture->width(), texture->height()};
        sprite.texture = std::move(texture);
        return sprite;
    }
};

} // namespace engine
