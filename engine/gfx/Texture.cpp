/*
 * Allocates, reads and overwrites a block of pixels stored row by row. Negative dimensions count
 * as zero and give an empty texture. Writing pixels leaves the version alone until Apply is
 * called, while a new size bumps it at once.
 */
#include "engine/gfx/Texture.h"

#include <algorithm>

namespace engine {

Texture::Texture(int width, int height) : Texture(width, height, Color32{0, 0, 0, 0}) {}

Texture::Texture(int width, int height, Color32 fill)
    : pixels_(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)), fill),
      width_(std::max(width, 0)), height_(std::max(height, 0))
{
}

Color32 Texture::GetPixel(int x, int y) const
{
    if (!Contains(x, y))
        return {0, 0, 0, 0};
    return Row(y)[x];
}

void Texture::SetPixel(int x, int y, Color32 color)
{
    if (Contains(x, y))
        Row(y)[x] = color;
}

void Texture::Fill(Color32 color) { std::fill(pixels_.begin(), pixels_.end(), color); }

void Texture::Reinitialize(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color32{0, 0, 0, 0});
    ++version_;
}

} // namespace engine
