#pragma once

#include "engine/core/Event.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

// Raw pointer callbacks for a rect (screen positions): the press, every move while held, the release.
class PointerArea : public PointerHandler {
public:
    Event<Vec2> onDown;
    Event<Vec2> onDrag;
    Event<Vec2> onUp;

    bool WantsDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override { onDown.Raise(e.position); }
    void OnDrag(const PointerEvent& e) override { onDrag.Raise(e.position); }
    void OnPointerUp(const PointerEvent& e) override { onUp.Raise(e.position); }
};

} // namespace engine
