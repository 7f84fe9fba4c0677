#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class InputField;
}

namespace quillora {

// Shares or copies a private room's code and link (Globals::InviteFriendPopupDetails, read each time it shows).
// Closed after a submission it reloads the scene into the lobby; opened from a lobby card it only hides.
class PopupInviteFriends : public engine::Component {
public:
    engine::Ref<engine::InputField> InputRoomCode;

    std::string roomCode;
    std::string shareUrl;
    bool isShowingAfterSubmittingDrawing = false;

    void OnEnable() override;
    void ShareJoinDeepLink();
    void CopyRoomCode();
    void Close();
};

} // namespace quillora
