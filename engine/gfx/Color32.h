#pragma once

#include <cstdint>

namespace engine {

// A colour as stored in textures and framebuffers: four bytes, straight (not premultiplied) alpha.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}

    constexpr bool operator==(const Color32&) const = default;
};

static_assert(sizeof(Color32) == 4, "pixel buffers are handed to libpng and SDL as packed RGBA8");

} // namespace engine
