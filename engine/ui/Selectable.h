#pragma once

#include "engine/ui/PointerHandler.h"

namespace engine {

// Base of the widgets a user operates (buttons, toggles, sliders, dropdowns, input fields). A click is a press and a
// release routed to the same widget while it is interactable; the press is swallowed even when it is not.
class Selectable : public PointerHandler {
public:
    bool interactable = true;

    // Its own flag, enabled and active, and no CanvasGroup above it switching interaction off.
    bool IsInteractable() const;
    // Between an accepted press and its release (for the renderer's pressed look).
    bool IsPressed() const { return pressed_; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerCancel() override { pressed_ = false; }

protected:
    virtual void OnClick() {}
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

} // namespace engine
