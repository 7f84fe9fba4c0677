#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace quillora {

// The got-reward popup of the scene shell: it shows Globals::CurrentRewardAmount, which
// SceneHandler::ShowPopupGotReward sets before showing it.
class PopupGotReward : public engine::Component {
public:
    engine::Ref<engine::Text> TextRewardAmount;

    void BtnClosedClicked();
    void OnEnable() override;
};

} // namespace quillora
