#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <vector>

namespace quillora {

// A staggered entrance for a list of UI items: each time it is shown, the active ones (the children of
// TransformParent in order, then TransformObjects) are hidden by scale or pushed off to the right, then brought
// in one by one, SleepTime apart, each with a pop. The music is lowered while it shows, when asked.
class UiAnimator : public engine::Component {
public:
    enum AnimationTypes { RightToLeft = 0, Zoom = 1 };
    static constexpr float kOffScreenX = 3000;

    AnimationTypes AnimationType = RightToLeft;
    float SleepTime = 1.5f;
    float AnimationTime = 0.3f;
    bool ControlMusicVolume = true;
    bool PlayAnimationSound = true;
    engine::Ref<engine::GameObject> TransformParent;
    std::vector<engine::Ref<engine::GameObject>> TransformObjects;
    // The items of the current showing, in the order they come in.
    std::vector<engine::Ref<engine::GameObject>> allObjects;

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine BringIn();
};

} // namespace quillora
