#pragma once

#include "engine/core/Random.h"
#include "engine/core/Vec.h"
#include "engine/gfx/Color32.h"
#include "engine/gfx/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace quillora {

// The round brush of the pencil and the magic pen: discs and the lines made of them. Pixels outside the canvas are
// skipped, never written.
class DiscPainter {
public:
    // Every pixel (x + dx, y + dy) with dx, dy in [-r, r - 1] and dx² + dy² < r², r = radius; nothing for r <= 0.
    static void DrawCircle(engine::Texture& canvas, int x, int y, int radius, engine::Color32 paint);
    // The same pixels; a fair coin per pixel either moves its RGB a tenth of the way to the magic colour or takes
    // the magic colour's RGB; alpha becomes 254 either way, which marks magic-pen pixels for the flood fill.
    static void DrawMagicCircle(engine::Texture& canvas, int x, int y, int radius, engine::Color32 magic,
                                engine::Rng& rng);

    // A disc on every (radius / 2 + 1)-th pixel of the Bresenham walk between the truncated end points.
    static void DrawLine(engine::Texture& canvas, engine::Vec2 start, engine::Vec2 end, int radius,
                         engine::Color32 paint);
    static void DrawMagicLine(engine::Texture& canvas, engine::Vec2 start, engine::Vec2 end, int radius,
                              engine::Color32 magic, engine::Rng& rng);

    // The disc centres of such a line that can reach a width x height canvas, in walk order. The walk is entered
    // where it first comes within a radius of the canvas, so a far-away end point costs no more than a line across
    // the canvas; the centres are exactly those of the full walk.
    static void ForEachDiscCentre(int width, int height, engine::Vec2 start, engine::Vec2 end, int radius,
                                  const std::function<void(int x, int y)>& atCentre);

    // Calls row(y, xFrom, xTo) for each canvas row of the disc, bottom to top, with its columns cut to the canvas.
    template<class Row>
    static void ForEachDiscRow(int width, int height, int x, int y, int radius, Row&& row)
    {
        if (radius <= 0)
            return;
        const int64_t r = radius;
        const int64_t yLo = std::max<int64_t>(int64_t{y} - r, 0);
        const int64_t yHi = std::min<int64_t>(int64_t{y} + r - 1, height - 1);
        for (int64_t py = yLo; py <= yHi; ++py) {
            const int64_t dy = py - y;
            const int64_t room = r * r - dy * dy;  // dx² < room
            if (room <= 0)
                continue;
            const int64_t d = FloorSqrt(room - 1);
            const int64_t xLo = std::max<int64_t>(int64_t{x} - d, 0);
            const int64_t xHi = std::min<int64_t>(int64_t{x} + d, width - 1);
            if (xLo <= xHi)
                row(static_cast<int>(py), static_cast<int>(xLo), static_cast<int>(xHi));
        }
    }

private:
    // Largest d >= 0 with d² <= n (n >= 0).
    static int64_t FloorSqrt(int64_t n)
    {
        auto d = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
        while (d * d > n)
            --d;
        while ((d + 1) * (d + 1) <= n)
            ++d;
        return d;
    }
};

} // namespace quillora
