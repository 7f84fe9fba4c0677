#include "game/drawing/StampPainter.h"

#include <algorithm>

namespace quillora {

namespace {

using engine::Color32;

uint8_t Toward(uint8_t pixel, uint8_t target, float share)
{
    return static_cast<uint8_t>(static_cast<int>(static_cast<float>(target - pixel) * share + pixel));
}

// Calls act(canvas pixel, stamp pixel) for each acting stamp pixel that lands on the canvas, stamp rows from the
// bottom, columns from the left.
template<class Act>
void ForEachActingPixel(engine::Texture& canvas, const StampImage& stamp, int x, int y, Act&& act)
{
    if (stamp.width <= 0 || stamp.height <= 0 ||
        stamp.pixels.size() < static_cast<size_t>(stamp.width) * static_cast<size_t>(stamp.height))
        return;
    const auto at = StampPainter::Place(canvas.width(), canvas.height(), stamp.width, stamp.height, x, y);
    const int rowFrom = std::max(0, -at.bottom), rowTo = std::min(stamp.height, canvas.height() - at.bottom);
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
    const float share = std::min(static_cast<float>(paint.a) / 255.0f * 0.1f, 1.0f);
    const float alphaShare = paint.a == 255 ? 0.1f : 0.0f;
    ForEachActingPixel(canvas, spray, x, y, [&](Color32& p, Color32) {
        if (rng.Bit()) {
            p.r = Toward(p.r, paint.r, share);
            p.g = Toward(p.g, paint.g, share);
            p.b = Toward(p.b, paint.b, share);
            p.a = Toward(p.a, paint.a, alphaShare);
        } else {
            p = Color32(paint.r, paint.g, paint.b, 255);
        }
    });
}

} // namespace quillora
