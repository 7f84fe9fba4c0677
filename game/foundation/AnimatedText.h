#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/gfx/Color.h"

namespace engine {
class Text;
}

namespace quillora {

// The colour-cycling text of VIP names: the palette Globals::NameAnimationColors runs along the characters, one
// character every GradientSpeed seconds, each keeping its colour until the cycle comes back to it. A text that is
// still empty is waited for: checked at once and every 0.5 s, ten checks in all.
class AnimatedText : public engine::Component {
public:
    static constexpr int kTextChecks = 10;
    static constexpr float kTextCheckSecs = 0.5f;
    static constexpr int kPositionWrap = 1000000;

    // Scene data.
    bool AutoStartAnimation = false;
    float GradientSpeed = 0.15f;
    // The text of this object when unset.
    engine::Ref<engine::Text> textComponent;

    bool isAnimating = false;
    engine::Color origColor;

    // Nothing while already animating, also while still waiting for a text that never came (until hidden).
    void Animate();
    // The text's own colour back.
    void StopAnimation();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine WaitForText();
    engine::Routine ColorCycle();
};

} // namespace quillora
