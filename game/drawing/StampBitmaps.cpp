/*
 * Prepares brush bitmaps on the CPU, with each step returning a new picture or pixel list and
 * leaving its input unchanged. Pixels are first copied out of a sprite's rectangle, can then be
 * scaled, mirrored or turned in any order, and are finally flattened to a plain list of colours.
 * The functions share no state, so only the data passed between them links the steps.
 */
#include "game/drawing/StampBitmaps.h"

#include <cmath>

namespace quillora {

using engine::Color32;
using engine::Picture;

Picture StampBitmaps::DuplicateTexture(const engine::Sprite& sprite)
{
    if (!sprite.texture)
        return {};
    const engine::Texture& source = *sprite.texture;
    Picture copy(sprite.rect.width, sprite.rect.height);
    for (int y = 0; y < copy.height; ++y)
        for (int x = 0; x < copy.width; ++x)
            copy.SetPixel(x, y, source.GetPixel(sprite.rect.x + x, sprite.rect.y + y));
    return copy;
}

Picture StampBitmaps::ResizeTexture(const Picture& bitmap, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    // An empty source still yields a picture of the requested size, so the caller can count on the
    // dimensions.
    if (bitmap.Empty())
        return Picture(width, height);
    return Picture::Resize(bitmap, width, height);
}

Picture StampBitmaps::FlipTexture(const Picture& bitmap)
{
    Picture out(bitmap.width, bitmap.height, bitmap.channels);
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            out.SetPixel(bitmap.width - 1 - x, y, bitmap.GetPixel(x, y));
    return out;
}

Picture StampBitmaps::RotateTexture(const Picture& bitmap, float degrees)
{
    const int w = bitmap.width, h = bitmap.height;
    Picture out(w, h, bitmap.channels);
    const float a = degrees / 57.295776f;
    const float cosA = std::cos(a), sinA = std::sin(a);
    for (int y = 0; y < h; ++y) {
        const float cy = static_cast<float>(y - h / 2);
        for (int x = 0; x < w; ++x) {
            // Looking up a source for each target pixel leaves no holes. In a 4x4 bitmap at 90
            // degrees, target (1, 0) has cx = -1 and cy = -2, so it reads row 3, column 0.
            const float cx = static_cast<float>(x - w / 2);
            const float row = cosA * cy - sinA * cx + static_cast<float>(h / 2);
            const float column = sinA * cy + cosA * cx + static_cast<float>(w / 2);
            const auto sy = static_cast<int>(row), sx = static_cast<int>(column);
            out.SetPixel(x, y, sx >= 0 && sy >= 0 && sx < w && sy < h ? bitmap.GetPixel(sx, sy) : Color32(0, 0, 0, 0));
        }
    }
    return out;
}

std::vector<Color32> StampBitmaps::ReadPixels(const Picture& bitmap)
{
    auto channel = [](uint8_t c) {
        // Truncation means that a product just under a whole number gives the next lower byte.
        const float value = static_cast<float>(c) / 255.0f;
        return static_cast<uint8_t>(static_cast<int>(value * 255.0f));
    };
    std::vector<Color32> out;
    out.reserve(bitmap.pixels.size());
    for (Color32 p : bitmap.pixels)
        out.emplace_back(channel(p.r), channel(p.g), channel(p.b), channel(p.a));
    return out;
}

} // namespace quillora
