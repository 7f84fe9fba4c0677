/*
 * Turns the pixel size of the screen into a canvas scale, then divides the pixels by that scale to
 * get the canvas size in reference units.
 */
#include "engine/core/Screen.h"

#include <cmath>

namespace engine {

float Screen::CanvasScale()
{
    if (width_ <= 0 || height_ <= 0 || reference_.x <= 0 || reference_.y <= 0)
        return 1.0f;
    float logW = std::log2(static_cast<float>(width_) / reference_.x);
    float logH = std::log2(static_cast<float>(height_) / reference_.y);
    // Mixing logarithms makes opposite ratios cancel: width doubled and height halved at match 0.5
    // give 2^0 = 1.
    return std::exp2(logW + (logH - logW) * match_);
}

Vec2 Screen::CanvasSize()
{
    float s = CanvasScale();
    return {static_cast<float>(width_) / s, static_cast<float>(height_) / s};
}

} // namespace engine
