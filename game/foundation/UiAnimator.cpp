/*
 * Collects the active items on enabling, puts them all in their hidden start state at once, then
 * lets the BringIn routine tween them into place one after another. The list allObjects links the
 * two steps, and AnimationType must stay the same between them, since each kind of entrance undoes
 * its own start state. Disabling stops the routine and restores the music volume.
 */
#include "game/foundation/UiAnimator.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Tween.h"
#include "game/foundation/SoundManager.h"

namespace quillora {

void UiAnimator::OnEnable()
{
    if (ControlMusicVolume)
        if (SoundManager* sound = SoundManager::Instance())
            sound->SetGamePlayMusicVolume();

    // Rebuilt on each showing, so items switched on or off since the last one are taken into
    // account.
    allObjects.clear();
    if (TransformParent)
        for (const auto& child : TransformParent->children())
            if (child->activeSelf())
                allObjects.emplace_back(child.get());
    for (const auto& object : TransformObjects)
        if (object && object->activeSelf())
            allObjects.push_back(object);

    for (const auto& object : allObjects) {
        engine::RectTransform& transform = object->transform();
        if (AnimationType == Zoom) {
            transform.localScale = {0, 0, 0};
        } else {
            const engine::Vec3 at = transform.localPosition();
            // Only y survives from the old position; BringIn reads it back as the row to slide
            // along.
            transform.SetLocalPosition({kOffScreenX, at.y, 0});
        }
    }
    (void)StartRoutine(BringIn());
}

void UiAnimator::OnDisable()
{
    StopAllRoutines();
    if (ControlMusicVolume)
        if (SoundManager* sound = SoundManager::Instance())
            sound->SetNormalMusicVolume();
}

engine::Routine UiAnimator::BringIn()
{
    // By index: the list is public and may change while this routine waits.
    for (size_t i = 0; i < allObjects.size(); ++i) {
        const engine::Ref<engine::GameObject> object = allObjects[i];
        if (!object)
            continue;
        if (AnimationType == Zoom) {
            engine::Tween::Scale(object, 1, AnimationTime);
        } else {
            engine::Vec3 to = object->transform().localPosition();
            // Items come to rest at local x 0, whatever x they had before the showing.
            to.x = 0;
            engine::Tween::LocalMove(object, to, AnimationTime);
        }
        if (PlayAnimationSound)
            if (SoundManager* sound = SoundManager::Instance())
                sound->PlayPop();
        // The wait runs from the start of the tween, not its end: with the defaults, items start
        // at 0, 1.5 and 3 s, each moving for 0.3 s.
        co_await engine::WaitForSeconds(SleepTime);
    }
}

} // namespace quillora
