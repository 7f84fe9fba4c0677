#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Sequence.h"

namespace quillora {

// A slow pulse that draws the eye to a button: while shown, the object grows to ScaleTo and back over Time each
// way, first in width, then in height.
class Wobble : public engine::Component {
public:
    static constexpr int kRepeats = 10000;

    float ScaleTo = 1.05f;
    float Time = 0.8f;
    bool XAxis = true;
    bool YAxis = true;

    void OnEnable() override;
    // Tweens run on inactive objects; a pulse left running would stack on the next showing's.
    void OnDisable() override;

private:
    engine::Sequence pulse_;
};

} // namespace quillora
