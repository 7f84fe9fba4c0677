#pragma once

#include "engine/core/Vec.h"

namespace engine {

class GameObject;
class InputField;

// Pointer routing for the widgets, once a frame in the ui phase from the sampled pointer: presses, drags and
// releases go to the handlers (see PointerHandler), the wheel to the scroll list under the pointer, typed keys to
// the focused input field. A press anywhere but on the focused field ends its edit.
class UiEvents {
public:
    // Screen pixels the pointer must travel before a scroll list takes over a press.
    static constexpr float kDragThreshold = 10;

    static void Install();
    static void Route();

    // The topmost active graphic with raycastTarget under the point (paint order, walked backwards), skipping
    // those under a CanvasGroup that does not block raycasts and those clipped away by a RectMask.
    static GameObject* HitTest(Vec2 screen);

    static InputField* FocusedInput();
    // Moves the focus; the field that loses it raises onEndEdit. Null only clears it.
    static void Focus(InputField* field);

    // Forgets the press in progress and the focus, without events (tests).
    static void Reset();
};

} // namespace engine
