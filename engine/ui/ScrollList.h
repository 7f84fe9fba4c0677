#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class RectTransform;

// A viewport (its own rect) over a larger content rect. A drag moves the content with the pointer, held within its
// bounds (no elasticity, no inertia); it starts only past the drag threshold, and then cancels the press of any
// button inside. The wheel scrolls too.
class ScrollList : public PointerHandler {
public:
    Ref<RectTransform> content;
    bool horizontal = false;
    bool vertical = true;
    // Reference units moved per wheel step.
    float scrollSensitivity = 60;

    // x: 0 left edge .. 1 right edge; y: 1 top .. 0 bottom. An axis whose content fits in the viewport reads 0
    // horizontally and 1 vertically, and setting it leaves the content where it is.
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);

    // Wheel steps: positive scrolls towards the top (and the left).
    void Scroll(float steps);

    bool IsDragging() const { return dragging_; }

    bool WantsDrag() const override { return true; }
    bool DragWaitsForThreshold() const override { return true; }
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent&) override { dragging_ = false; }
    void OnDisable() override { dragging_ = false; }

private:
    // Moves the content by a screen-space offset, clamped to the bounds on the enabled axes.
    void MoveContent(Vec2 screenDelta);
    void MoveContentTo(Vec2 screenOffset, Vec2 startAnchored);

    bool dragging_ = false;
    Vec2 dragStartPointer;
    Vec2 dragStartAnchored;
};

} // namespace engine
