#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/foundation/Constants.h"

#include <optional>
#include <string>

namespace engine {
class Text;
}

namespace quillora {

// The scene's one question popup, shared by every question: each showing refills it from Globals::PopupDetails
// (SceneHandler::AskQuestion fills that and shows the popup). Its buttons run the action of the question's
// Constants::PopupType (PopupActions) and close it.
class PopupHandler : public engine::Component {
public:
    // Scene data.
    engine::Ref<engine::Text> TextTitle;
    engine::Ref<engine::Text> TextMessage;
    engine::Ref<engine::Text> TextPrimaryButton;
    engine::Ref<engine::Text> TextSecondaryButton;
    // The panel that scales in.
    engine::Ref<engine::GameObject> Popup;
    engine::Ref<engine::GameObject> BtnSecondary;
    engine::Ref<engine::GameObject> BtnClose;

    // Of the question on screen.
    Constants::PopupType popupType = Constants::PopupType::GenericMessage;
    std::optional<std::string> data;

    // Bound to the popup's buttons.
    void PrimaryButtonClicked();
    void SecondaryButtonClicked();
    void ClosePopup();

    void OnEnable() override;

private:
    void Run(bool primary);
};

} // namespace quillora
