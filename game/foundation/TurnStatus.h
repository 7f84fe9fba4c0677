#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace quillora {

// The turn counter with its refill timer, refreshed every second while shown; a press opens the turns popup
// unless the turns are unlimited or full.
class TurnStatus : public engine::Component {
public:
    // Scene data.
    engine::Ref<engine::Text> TextTurnCount;
    engine::Ref<engine::Text> TextTurnTimer;
    engine::Ref<engine::GameObject> GoTurnStatus;
    engine::Ref<engine::GameObject> GoPopupNotEnoughTurns;

    void OnClick();
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace quillora
