/*
 * Builds a looping scale sequence when the object is enabled and kills it when disabled.
 */
#include "game/foundation/Wobble.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Tween.h"

namespace quillora {

void Wobble::OnEnable()
{
    if (!XAxis && !YAxis)
        return;
    engine::Ref<engine::GameObject> target(&gameObject());
    pulse_ = engine::Tween::Sequence(this);
    if (XAxis)
        pulse_.Append(engine::Tween::ScaleX(target, ScaleTo, Time)).Append(engine::Tween::ScaleX(target, 1, Time));
    if (YAxis)
        pulse_.Append(engine::Tween::ScaleY(target, ScaleTo, Time)).Append(engine::Tween::ScaleY(target, 1, Time));
    // With both axes on, one round takes 4 x 0.8 = 3.2 seconds, so 10000 rounds last almost nine
    // hours.
    pulse_.Loops(kRepeats);
}

void Wobble::OnDisable() { pulse_.Kill(); }

} // namespace quillora
