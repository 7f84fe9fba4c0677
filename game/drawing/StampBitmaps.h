#pragma once

#include "engine/gfx/Color32.h"
#include "engine/gfx/Picture.h"
#include "engine/gfx/Sprite.h"

#include <vector>

namespace quillora {

// CPU copies of the sticker and spray bitmaps and the steps that prepare them for a brush size.
class StampBitmaps {
public:
    // A readable copy of the sprite's part of its texture; empty for a sprite without one.
    static engine::Picture DuplicateTexture(const engine::Sprite& sprite);
    // Scaled to exactly width x height by the engine's filtering.
    static engine::Picture ResizeTexture(const engine::Picture& bitmap, int width, int height);
    // Mirrored left to right.
    static engine::Picture FlipTexture(const engine::Picture& bitmap);
    // Turned about the centre: target (x, y) reads the source at row trunc(cos a·cy − sin a·cx + h/2) and column
    // trunc(sin a·cy + cos a·cx + w/2), with cy = y − h/2, cx = x − w/2 (integer halves) and a in radians; a
    // source outside the bitmap gives (0, 0, 0, 0).
    static engine::Picture RotateTexture(const engine::Picture& bitmap, float degrees);
    // The bytes as the canvas reads them: each channel through the 0..1 value the engine reports, times 255,
    // truncated.
    static std::vector<engine::Color32> ReadPixels(const engine::Picture& bitmap);
};

} // namespace quillora
