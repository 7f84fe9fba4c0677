#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace quillora {

// The notice that a turn was spent: the count before, a marker that grows and rises off the counter, then the
// count after. Players with unlimited turns never see it.
class TurnUsed : public engine::Component {
public:
    static constexpr float kMarkerStartY = 50;
    static constexpr float kMarkerEndY = 300;
    static constexpr float kMarkerScale = 1.2f;
    static constexpr float kGrowSecs = 1;
    static constexpr float kRiseSecs = 2;

    engine::Ref<engine::Text> TextTurnCount;
    engine::Ref<engine::GameObject> TurnUsedAnimation;

    void OnEnable() override;

private:
    void ShowCount();
};

} // namespace quillora
