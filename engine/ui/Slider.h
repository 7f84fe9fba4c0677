#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

// A horizontal value picker, minimum on the left. A press on the track jumps to the point, a drag follows the
// pointer; each change made by the user raises onValueChanged once. The fill spans from the left edge to the value
// and the handle sits at it, both through their anchors.
class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamped to [min, max] and rounded when wholeNumbers; no event from code unless notify.
    void SetValue(float value, bool notify = false);
    // 0 at the minimum, 1 at the maximum.
    float normalizedValue() const;

    void Awake() override { UpdateVisuals(); }

    bool WantsDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

private:
    float Constrain(float v) const;
    void SetFromPointer(Vec2 screen);
    void UpdateVisuals();
    float value_ = 0;
};

} // namespace engine
