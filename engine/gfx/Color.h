#pragma once

#include "engine/gfx/Color32.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A colour as code computes with it: four floats, nominally 0..1, straight alpha.
struct Color {
    float r = 0, g = 0, b = 0, a = 0;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static const Color white;
    static const Color black;
    static const Color clear;

    // t is clamped to 0..1.
    static Color Lerp(Color from, Color to, float t);

    // "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA", hex digits in either case; anything else (names included) is none.
    static std::optional<Color> TryParseHtml(std::string_view text);
    // Upper-case hex digits without the leading '#': "FF8000" and "FF8000CC".
    static std::string ToHtmlRGB(Color color);
    static std::string ToHtmlRGBA(Color color);

    // Each channel clamped to 0..1, scaled by 255 in float and rounded half to even.
    Color32 ToColor32() const;
    static Color FromColor32(Color32 c);

    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const Color&) const = default;
};

inline constexpr Color Color::white{1, 1, 1, 1};
inline constexpr Color Color::black{0, 0, 0, 1};
inline constexpr Color Color::clear{0, 0, 0, 0};

} // namespace engine
