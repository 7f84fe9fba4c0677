#pragma once

#include "engine/gfx/Texture.h"

namespace engine {

// Draws the active and persistent scenes into an RGBA framebuffer of the logical screen size, cleared to opaque
// black: images (simple, sliced, filled), raw textures, text, tints, group alpha and masks, in draw order.
// Deterministic: the same tree gives the same pixels.
class Renderer {
public:
    // Lays out, then draws the current tree; the returned framebuffer lives until the next call.
    static const Texture& RenderFrame();
};

} // namespace engine
