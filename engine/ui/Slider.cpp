/*
 * Maps a pointer position to a value, and the value to anchors. SetFromPointer reads the place on
 * the track, SetValue constrains and stores the result, and UpdateVisuals moves the fill and
 * handle.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::Constrain(float v) const
{
    // std::clamp needs its bounds in order, and minValue may be the larger.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers)
        v = std::round(v);
    return v;
}

void Slider::SetValue(float v, bool notify)
{
    v = Constrain(v);
    if (v == value_) {
        // The range or the rects may have changed even though the value has not.
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify)
        onValueChanged.Raise(value_);
}

float Slider::normalizedValue() const
{
    // An empty range would divide by zero.
    if (maxValue == minValue)
        return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::UpdateVisuals()
{
    float t = normalizedValue();
    if (fillRect) {
        fillRect->anchorMin.x = 0;
        fillRect->anchorMax.x = t;
    }
    if (handleRect) {
        handleRect->anchorMin.x = t;
        handleRect->anchorMax.x = t;
    }
}

void Slider::SetFromPointer(Vec2 screen)
{
    Rect track = transform().WorldRect();
    if (track.width <= 0)
        return;
    float t = std::clamp((screen.x - track.x) / track.width, 0.0f, 1.0f);
    // For a range of 10 to 20, a quarter along gives 12.5, or 13 with wholeNumbers.
    SetValue(minValue + (maxValue - minValue) * t, true);
}

void Slider::OnPointerDown(const PointerEvent& e)
{
    Selectable::OnPointerDown(e);
    if (IsPressed())
        SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e)
{
    if (IsPressed() && IsInteractable())
        SetFromPointer(e.position);
}

} // namespace engine
