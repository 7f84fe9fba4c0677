#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

// A component the pointer router talks to. A press goes to the nearest handler on the hit object or its parents;
// the drag goes to the nearest handler there that wants drags (a scroll list above a button takes it over once the
// pointer has moved past the drag threshold, cancelling the button's press); the release completes both.
class PointerHandler : public Component {
public:
    virtual bool WantsDrag() const { return false; }
    // A drag that waits for the threshold even when this handler also took the press (scroll lists do, so a tap on
    // a row does not nudge the list).
    virtual bool DragWaitsForThreshold() const { return false; }

    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    // The press was handed to a drag elsewhere: no click may follow.
    virtual void OnPointerCancel() {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

} // namespace engine
