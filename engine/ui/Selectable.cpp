/*
 * Turns a press and its release into a click, checking interactability at both ends.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Selectable::IsInteractable() const
{
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::OnPointerDown(const PointerEvent&) { pressed_ = IsInteractable(); }

void Selectable::OnPointerUp(const PointerEvent& e)
{
    bool wasPressed = pressed_;
    // Cleared before OnClick runs, so the handler already sees IsPressed() as false.
    pressed_ = false;
    if (wasPressed && e.releasedOver && IsInteractable())
        OnClick();
}

} // namespace engine
