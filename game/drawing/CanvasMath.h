#pragma once

#include <cmath>
#include <cstdint>

namespace quillora::CanvasMath {

// Pixel and pad coordinates reach the canvas from other players' drawings, so every float-to-int step saturates
// here instead of overflowing. The limit keeps products of two coordinates inside int64.
inline constexpr int64_t kCoordinateLimit = int64_t{1} << 29;

inline int64_t Saturate(double value)
{
    if (std::isnan(value))
        return 0;
    if (value > static_cast<double>(kCoordinateLimit))
        return kCoordinateLimit;
    if (value < -static_cast<double>(kCoordinateLimit))
        return -kCoordinateLimit;
    return static_cast<int64_t>(value);
}

// The integer part (towards zero), saturated.
inline int TruncateToInt(float value) { return static_cast<int>(Saturate(std::trunc(static_cast<double>(value)))); }

// Nearest integer with halves to even, computed on the float as given, saturated.
inline int RoundHalfEvenToInt(float value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int>(Saturate(static_cast<double>(std::nearbyint(value))));
}

} // namespace quillora::CanvasMath
