#pragma once

#include "engine/core/Bytes.h"
#include "engine/core/Result.h"
#include "engine/core/Vec.h"
#include "engine/gfx/Color32.h"
#include "engine/gfx/Texture.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

enum class Channels { RGB, RGBA };

// A decoded or to-be-encoded picture: RGBA8 pixels with rows bottom-up like textures, whatever the file's own
// row order. channels tells what the source carried (3 without alpha, 4 with); pixels are always four bytes,
// opaque where the source had no alpha.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 4;
    std::vector<Color32> pixels;

    Picture() = default;
    Picture(int width, int height, int channels = 4, Color32 fill = {0, 0, 0, 0});

    bool Empty() const { return width <= 0 || height <= 0; }
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 color);

    // PNG or JPEG, told apart by the file signature. maxSide > 0 scales the picture down so its longest side
    // is at most maxSide (smaller pictures keep their size). Corrupt, truncated or unknown data is a failure.
    static Result<Picture> Decode(std::span<const uint8_t> bytes, int maxSide = 0);
    static Result<Bytes> EncodePng(const Picture& image, Channels channels);
    // quality 1..100; alpha is dropped.
    static Result<Bytes> EncodeJpeg(const Picture& image, int quality);

    // The part of the image inside rect (x, y from the bottom-left), clamped to the image; empty if nothing is left.
    static Picture Crop(const Picture& image, RectInt rect);
    // Bilinear resampling to exactly width x height (alpha-weighted, so transparent pixels do not bleed colour).
    static Picture Resize(const Picture& image, int width, int height);

    static Picture FromTexture(const Texture& texture);
    Texture ToTexture() const;
};

} // namespace engine
