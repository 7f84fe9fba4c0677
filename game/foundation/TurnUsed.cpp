/*
 * Plays the spent-turn notice each time the component is enabled: it writes the count, puts the
 * marker back at its start, runs the grow and rise tweens side by side, and writes the count again
 * when the rise ends. Both writes read Globals::MyUser.Turns, so the number changes only if the
 * turns were updated in between.
 */
#include "game/foundation/TurnUsed.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "engine/ui/TweenHandle.h"
#include "game/foundation/Globals.h"

#include <string>

namespace quillora {

void TurnUsed::OnEnable()
{
    if (Globals::MyUser.Turns.IsInfinite) {
        gameObject().SetActive(false);
        return;
    }
    ShowCount();
    if (!TurnUsedAnimation)
        return;
    // Shown again on every notice: the previous one's rise ended with it hidden.
    TurnUsedAnimation->SetActive(true);
    engine::RectTransform& marker = TurnUsedAnimation->transform();
    engine::Vec3 at = marker.localPosition();
    at.y = kMarkerStartY;
    marker.SetLocalPosition(at);
    // The previous showing left the marker at kMarkerScale, so growth has to start again from
    // zero.
    marker.localScale = {0, 0, 0};
    engine::Tween::Scale(TurnUsedAnimation, kMarkerScale, kGrowSecs);
    at.y = kMarkerEndY;
    // The callback runs two seconds later, when either object may be gone, so it holds Refs and
    // tests both.
    engine::Ref<engine::GameObject> animation = TurnUsedAnimation;
    engine::Ref<TurnUsed> self(this);
    engine::Tween::LocalMove(animation, at, kRiseSecs).OnComplete([animation, self] {
        if (animation)
            animation->SetActive(false);
        if (self)
            self->ShowCount();
    });
}

void TurnUsed::ShowCount()
{
    if (TextTurnCount)
        TextTurnCount->SetText(std::to_string(Globals::MyUser.Turns.Count));
}

} // namespace quillora
