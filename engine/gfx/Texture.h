#pragma once

#include "engine/gfx/Color32.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

enum class FilterMode { Point, Bilinear };

// An RGBA8 picture in memory, rows bottom-up (row 0 is the bottom row, y grows upwards). Drawing reads the
// live pixels; Apply only bumps the version so a front end can tell when to upload again.
class Texture {
public:
    Texture() = default;
    Texture(int width, int height);
    Texture(int width, int height, Color32 fill);

    int width() const { return width_; }
    int height() const { return height_; }

    std::span<Color32> Pixels() { return pixels_; }
    std::span<const Color32> Pixels() const { return pixels_; }
    Color32* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); }
    const Color32* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); }

    // Out-of-range reads give clear (0, 0, 0, 0); out-of-range writes are ignored.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 color);
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    void Fill(Color32 color);

    void Apply() { ++version_; }
    uint64_t Version() const { return version_; }

    // A new size; every pixel becomes clear. Resize is the same operation under its other familiar name.
    void Reinitialize(int width, int height);
    void Resize(int width, int height) { Reinitialize(width, height); }

    FilterMode filterMode = FilterMode::Bilinear;

private:
    std::vector<Color32> pixels_;
    int width_ = 0;
    int height_ = 0;
    uint64_t version_ = 0;
};

} // namespace engine
