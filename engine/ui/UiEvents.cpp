/*
 * Routes the sampled pointer, wheel and typed keys to widgets once Install has hooked Route into
 * the ui phase. Press picks two handlers from the object hit, one for the press and one that wants
 * drags; Move decides when the drag takes over, and Release ends both. They share one static
 * State, so a press carries over from frame to frame until Release or Reset clears it. Handlers
 * can be disabled in between, so they are checked again before later events.
 */
#include "engine/ui/UiEvents.h"

#include "engine/core/FrameHooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollList.h"

namespace engine {

namespace {

// press and drag may name the same handler, or drag may be a parent of press, as with a button
// inside a scrolling list.
struct State {
    Ref<PointerHandler> press;
    Ref<PointerHandler> drag;
    bool dragging = false;
    Vec2 pressPosition;
    Vec2 lastPosition;
    Ref<InputField> focused;
    Subscription hook;
};

State& S()
{
    static State s;
    return s;
}

bool Live(const Ref<PointerHandler>& h) { return h && h->isActiveAndEnabled(); }

// The nearest handler on the object or its parents, in add order on each object.
PointerHandler* NearestHandler(GameObject* hit, bool wantsDrag)
{
    for (GameObject* o = hit; o; o = o->parent())
        for (auto& c : o->components())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()))
                if (h->isActiveAndEnabled() && !h->IsDestroyPending() && (!wantsDrag || h->WantsDrag()))
                    return h;
    return nullptr;
}

PointerEvent MakeEvent(Vec2 position)
{
    PointerEvent e;
    e.position = position;
    e.pressPosition = S().pressPosition;
    // Measured from lastPosition, so Move must build its event before updating that field; Press
    // updates it first and so reports a zero delta.
    e.delta = position - S().lastPosition;
    return e;
}

void Press(Vec2 position)
{
    State& s = S();
    s.press.Reset();
    s.drag.Reset();
    s.dragging = false;
    s.pressPosition = s.lastPosition = position;
    GameObject* hit = UiEvents::HitTest(position);
    PointerHandler* pressed = NearestHandler(hit, false);
    // Pressing the focused field itself keeps its focus; the cast makes both sides pointers to the
    // same base.
    if (s.focused && static_cast<PointerHandler*>(s.focused.get()) != pressed)
        UiEvents::Focus(nullptr);
    s.press = pressed;
    s.drag = NearestHandler(hit, true);
    if (pressed)
        pressed->OnPointerDown(MakeEvent(position));
}

void Move(Vec2 position)
{
    State& s = S();
    if (!s.drag || position == s.lastPosition)
        return;
    PointerEvent e = MakeEvent(position);
    s.lastPosition = position;
    if (!s.dragging) {
        // A handler that has both roles and does not wait starts on the first movement. Otherwise
        // the pointer must be more than kDragThreshold from the press point: exactly 10 pixels
        // away is not enough.
        bool sameAsPress = s.drag == s.press;
        bool start = (sameAsPress && !s.drag->DragWaitsForThreshold()) ||
                     Vec2::Distance(position, s.pressPosition) > UiEvents::kDragThreshold;
        if (!start || !Live(s.drag))
            return;
        s.dragging = true;
        // When the drag belongs to another handler, the pressed one gets a cancel and is
        // forgotten, so Release sends it no OnPointerUp.
        if (s.press && !sameAsPress) {
            if (Live(s.press))
                s.press->OnPointerCancel();
            s.press.Reset();
        }
        s.drag->OnBeginDrag(e);
    }
    // Checked again because OnBeginDrag may have disabled the handler.
    if (Live(s.drag))
        s.drag->OnDrag(e);
}

void Release(Vec2 position)
{
    State& s = S();
    PointerEvent e = MakeEvent(position);
    if (s.dragging && Live(s.drag))
        s.drag->OnEndDrag(e);
    if (Live(s.press)) {
        // Compares handlers, not hit objects, so releasing over another child of the same handler
        // still counts as over it.
        e.releasedOver = NearestHandler(UiEvents::HitTest(position), false) == s.press.get();
        s.press->OnPointerUp(e);
    }
    s.press.Reset();
    s.drag.Reset();
    s.dragging = false;
}

} // namespace

void UiEvents::Install()
{
    if (!S().hook.IsActive())
        S().hook = FrameHooks::Add(FramePhase::Ui, [] { Route(); });
}

void UiEvents::Route()
{
    State& s = S();
    // An inactive field loses the focus without EndEdit.
    if (s.focused && !s.focused->isActiveAndEnabled())
        s.focused.Reset();

    const PointerState& p = Input::Pointer();
    if (p.pressedThisFrame)
        Press(p.position);
    else if (p.held || p.releasedThisFrame)
        Move(p.position);
    // Not an else branch: a press and release sampled in the same frame run Press and then
    // Release, so a quick tap is not lost.
    if (p.releasedThisFrame)
        Release(p.position);

    if (float wheel = Input::ScrollDelta(); wheel != 0)
        if (GameObject* hit = HitTest(p.position))
            if (auto* list = hit->GetComponentInParent<ScrollList>(); list && list->isActiveAndEnabled())
                list->Scroll(wheel);

    // Tested after the press was routed, so keys typed in that frame go to the field focused by
    // then.
    if (s.focused)
        s.focused->ProcessKeys(Input::TypedText(), Input::BackspaceCount(), Input::EnterPressed());
}

GameObject* UiEvents::HitTest(Vec2 screen)
{
    auto order = DrawOrder::Collect();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* o = *it;
        auto* g = o->GetComponent<Graphic>();
        if (!g || !g->enabled() || !g->raycastTarget)
            continue;
        if (!o->transform().WorldRect().Contains(screen))
            continue;
        if (!CanvasGroup::AllowsRaycasts(*o) || RectMask::Clips(*o, screen))
            continue;
        return o;
    }
    return nullptr;
}

InputField* UiEvents::FocusedInput() { return S().focused.get(); }

void UiEvents::Focus(InputField* field)
{
    State& s = S();
    if (s.focused.get() == field)
        return;
    Ref<InputField> previous = s.focused;
    // The focus moves before EndEdit runs, so code called from there sees the new focus, and a
    // Focus call it makes is not overwritten.
    s.focused = field;
    if (previous && previous->isActiveAndEnabled())
        previous->EndEdit();
}

void UiEvents::Reset()
{
    State& s = S();
    s.press.Reset();
    s.drag.Reset();
    s.dragging = false;
    s.focused.Reset();
}

} // namespace engine
