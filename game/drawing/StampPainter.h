#pragma once

#include "engine/core/Random.h"
#include "engine/gfx/Color32.h"
#include "engine/gfx/Texture.h"

#include <span>

namespace quillora {

// A prepared square stamp: RGBA pixels, rows from the bottom up.
struct StampImage {
    int width = 0;
    int height = 0;
    std::span<const engine::Color32> pixels;
};

// Stamps of the sticker and the spray. A stamp is centred on the point by its half width (vertically too) and
// pushed back inside the canvas at the edges, never onto the bottom row while it fits; a stamp larger than the
// canvas is cut at the canvas edges. Only stamp pixels whose alpha is not 0 act.
class StampPainter {
public:
    struct Placement {
        int left = 0;
        int bottom = 0;
    };
    static Placement Place(int canvasWidth, int canvasHeight, int stampWidth, int stampHeight, int x, int y);

    // Copies each acting pixel's four bytes.
    static void DrawSticker(engine::Texture& canvas, const StampImage& sticker, int x, int y);
    // Per acting pixel a fair coin: either RGB moves a tenth of the way to the paint (alpha a tenth towards 255
    // when the paint is opaque), or the pixel takes the paint's RGB with alpha 255. The stamp's colours do not
    // matter, only its shape.
    static void DrawSpray(engine::Texture& canvas, const StampImage& spray, int x, int y, engine::Color32 paint,
                          engine::Rng& rng);
    // How far a spray stroke moves before it stamps again: (2 x the integer half width) / 3, not rounded down, so a
    // 40-pixel stamp needs 13.33 pixels and the spacing is a third of an even stamp's width.
    static float SprayRestampDistance(int stampWidth) { return static_cast<float>(2 * (stampWidth / 2)) / 3.0f; }
};

} // namespace quillora
