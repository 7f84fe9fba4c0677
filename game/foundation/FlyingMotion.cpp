/*
 * Starts two tweens on one object and returns at once. The scale tween is given only its target,
 * so callers set the scale to zero beforehand for the growth to show.
 */
#include "game/foundation/FlyingMotion.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Tween.h"
#include "engine/ui/TweenHandle.h"

namespace quillora {

void FlyUpAndDestroy(engine::GameObject& object, float rise)
{
    engine::Ref<engine::GameObject> target(&object);
    engine::Tween::Scale(target, 1, 0.5f);
    engine::Vec3 to = object.transform().localPosition();
    to.y += rise;
    engine::Tween::LocalMove(target, to, 5).OnComplete([target] {
        if (target)
            engine::Destroy(*target);
    });
}

} // namespace quillora
