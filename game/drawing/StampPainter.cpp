/*
 * Puts stamps on the canvas through one shared walk that places the stamp, clips it and hands over
 * the pixels whose alpha is not 0. The sticker and the spray differ only in what they do with each
 * pixel. The spray keeps its blend table between calls and takes its coins from the caller's
 * generator, so the order in which pixels are visited decides which coin each one gets.
 */
#include "game/drawing/StampPainter.h"

#include "game/drawing/BlendTable.h"

#include <algorithm>
#include <cstring>

namespace quillora {

namespace {

using engine::Color32;


// Calls act(canvas pixel, stamp pixel) for each acting stamp pixel that lands on the canvas, stamp rows from the
// bottom, columns from the left.
template<class Act>
void ForEachActingPixel(engine::Texture& canvas, const StampImage& stamp, int x, int y, Act&& act)
{
    // The row pointers below are not checked again, so a span shorter than width x height has to
    // be turned away here.
    if (stamp.width <= 0 || stamp.height <= 0 ||
        stamp.pixels.size() < static_cast<size_t>(stamp.width) * static_cast<size_t>(stamp.height))
        return;
    const auto at = StampPainter::Place(canvas.width(), canvas.height(), stamp.width, stamp.height, x, y);
    const int rowFrom = std::max(0, -at.bottom), rowTo = std::min(stamp.height, canvas.height() - at.bottom);
    // A stamp 14 wide on a canvas 10 wide at x = 9 gets left = -4, so stamp columns 4 to 13 are
    // drawn.
    const int colFrom = std::max(0, -at.left), colTo = std::min(stamp.width, canvas.width() - at.left);
    for (int r = rowFrom; r < rowTo; ++r) {
        const Color32* source = stamp.pixels.data() + static_cast<size_t>(r) * static_cast<size_t>(stamp.width);
        Color32* target = canvas.Row(at.bottom + r) + at.left;
        for (int c = colFrom; c < colTo; ++c)
            if (source[c].a != 0)
                act(target[c], source[c]);
    }
}

} // namespace

StampPainter::Placement StampPainter::Place(int canvasWidth, int canvasHeight, int stampWidth, int stampHeight, int x,
                                            int y)
{
    const int half = static_cast<int>(static_cast<float>(stampWidth) * 0.5f);
    Placement at;
    // With a canvas 100 wide and a stamp 40 wide, x = 10 gives -10 and becomes 0, while x = 90
    // gives 70 and becomes 60.
    at.left = x - half;
    if (at.left < 0)
        at.left = 0;
    else if (at.left + stampWidth >= canvasWidth)
        at.left = canvasWidth - stampWidth;
    at.bottom = y - half;
    if (at.bottom < 1)
        at.bottom = 1;
    else if (at.bottom + stampHeight >= canvasHeight)
        at.bottom = canvasHeight - stampHeight;
    return at;
}

void StampPainter::DrawSticker(engine::Texture& canvas, const StampImage& sticker, int x, int y)
{
    ForEachActingPixel(canvas, sticker, x, y, [](Color32& target, Color32 source) { target = source; });
}

void StampPainter::DrawSpray(engine::Texture& canvas, const StampImage& spray, int x, int y, Color32 paint,
                             engine::Rng& rng)
{
    static BlendTable blend;  // main thread only, like the canvas
    // The blend share follows the paint's alpha: 255 gives 0.1 and 51 gives 0.02.
    blend.Prepare(paint, std::min(static_cast<float>(paint.a) / 255.0f * 0.1f, 1.0f), paint.a == 255 ? 0.1f : 0.0f);
    CoinStream coins(rng);
    const Color32 solidColour(paint.r, paint.g, paint.b, 255);
    uint32_t solid;
    std::memcpy(&solid, &solidColour, sizeof solid);
    ForEachActingPixel(canvas, spray, x, y, [&](Color32& p, Color32) {
        uint32_t current;
        std::memcpy(&current, &p, sizeof current);
        const uint32_t pick = coins.NextMask();  // set: blended, clear: the paint itself
        // Both outcomes are computed and merged by bits, which picks one whole pixel only if the
        // mask is all ones or all zeros.
        const uint32_t out = (blend.Apply(current) & pick) | (solid & ~pick);
        std::memcpy(static_cast<void*>(&p), &out, sizeof out);
    });
}

} // namespace quillora
