#include "game/drawing/DiscPainter.h"

#include "game/drawing/BlendTable.h"
#include "game/drawing/CanvasMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace quillora {

namespace {

using engine::Color32;

} // namespace

void DiscPainter::DrawCircle(engine::Texture& canvas, int x, int y, int radius, Color32 paint)
{
    uint32_t word;
    std::memcpy(&word, &paint, sizeof word);
    ForEachDiscRow(canvas.width(), canvas.height(), x, y, radius, [&](int py, int xLo, int xHi) {
        auto* row = reinterpret_cast<uint32_t*>(canvas.Row(py));
        std::fill(row + xLo, row + xHi + 1, word);
    });
}

void DiscPainter::DrawMagicCircle(engine::Texture& canvas, int x, int y, int radius, Color32 magic,
                                  engine::Rng& rng)
{
    // Main thread only, like the canvas: one table serves every disc of a colour. Its alpha column is 254 for
    // every value: magic-pen pixels are marked whichever way the coin falls.
    static BlendTable blend;
    blend.Prepare(Color32(magic.r, magic.g, magic.b, 254), std::min(static_cast<float>(magic.a) / 255.0f * 0.1f, 1.0f),
                  1.0f);
    uint32_t solid;
    const Color32 solidColour(magic.r, magic.g, magic.b, 254);
    std::memcpy(&solid, &solidColour, sizeof solid);
    CoinStream coins(rng);
    ForEachDiscRow(canvas.width(), canvas.height(), x, y, radius, [&](int py, int xLo, int xHi) {
        auto* row = reinterpret_cast<uint32_t*>(canvas.Row(py));
        for (int px = xLo; px <= xHi; ++px) {
            const uint32_t blended = blend.Apply(row[px]);
            const uint32_t pick = coins.NextMask();  // set: blended, clear: the magic colour itself
            row[px] = (blended & pick) | (solid & ~pick);
        }
    });
}

void DiscPainter::ForEachDiscCentre(int width, int height, engine::Vec2 start, engine::Vec2 end, int radius,
                                    const std::function<void(int x, int y)>& atCentre)
{
    if (radius <= 0)
        return;
    const int64_t x0 = CanvasMath::TruncateToInt(start.x), y0 = CanvasMath::TruncateToInt(start.y);
    const int64_t x1 = CanvasMath::TruncateToInt(end.x), y1 = CanvasMath::TruncateToInt(end.y);
    const int64_t dx = std::llabs(x1 - x0), dy = std::llabs(y1 - y0);
    const int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;

    // This form of Bresenham's walk moves along the longer axis at every step, and after k steps it has moved
    // ceil((2·minor·k − major) / (2·major)) times along the shorter one (never below 0), so any step of the walk
    // can be reached directly.
    const bool xMajor = dx >= dy;
    const int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const int64_t majorStart = xMajor ? x0 : y0, majorSign = xMajor ? sx : sy;
    const int64_t minorStart = xMajor ? y0 : x0, minorSign = xMajor ? sy : sx;
    const int64_t majorSize = xMajor ? width : height, minorSize = xMajor ? height : width;
    auto minorSteps = [&](int64_t k) -> int64_t {
        if (major == 0)
            return 0;
        const int64_t num = 2 * minor * k - major;
        return num <= 0 ? 0 : (num + 2 * major - 1) / (2 * major);
    };

    // Steps whose centre lies within a radius of the canvas along the longer axis.
    const int64_t lo = -int64_t{radius}, hi = majorSize - 1 + radius;
    int64_t kFrom, kTo;
    if (majorSign > 0) {
        kFrom = lo - majorStart;
        kTo = hi - majorStart;
    } else {
        kFrom = majorStart - hi;
        kTo = majorStart - lo;
    }
    kFrom = std::max<int64_t>(kFrom, 0);
    kTo = std::min<int64_t>(kTo, major);
    if (kFrom > kTo)
        return;

    // A disc falls on step k when (k + 1) is a multiple of radius / 2 + 1.
    const int64_t period = radius / 2 + 1;
    int64_t k = kFrom + (period - (kFrom + 1) % period) % period;
    for (; k <= kTo; k += period) {
        const int64_t a = majorStart + majorSign * k;
        const int64_t b = minorStart + minorSign * minorSteps(k);
        if (b < -radius || b > minorSize - 1 + radius)
            continue;
        if (xMajor)
            atCentre(static_cast<int>(a), static_cast<int>(b));
        else
            atCentre(static_cast<int>(b), static_cast<int>(a));
    }
}

void DiscPainter::DrawLine(engine::Texture& canvas, engine::Vec2 start, engine::Vec2 end, int radius,
                           Color32 paint)
{
    ForEachDiscCentre(canvas.width(), canvas.height(), start, end, radius,
                      [&](int x, int y) { DrawCircle(canvas, x, y, radius, paint); });
}

void DiscPainter::DrawMagicLine(engine::Texture& canvas, engine::Vec2 start, engine::Vec2 end, int radius,
                                Color32 magic, engine::Rng& rng)
{
    ForEachDiscCentre(canvas.width(), canvas.height(), start, end, radius,
                      [&](int x, int y) { DrawMagicCircle(canvas, x, y, radius, magic, rng); });
}

} // namespace quillora
