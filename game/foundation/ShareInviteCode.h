#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class InputField;
}

namespace quillora {

// The party room's share box: the room's code in a read-only field, a copy button and a share button that sends
// the room's link and code through the share sheet.
class ShareInviteCode : public engine::Component {
public:
    engine::Ref<engine::InputField> InputRoomCode;
    std::string roomCode;
    std::string roomUrl;

    void OnEnable() override;
    void CopyRoomCode();
    void ShareRoomLink();
};

} // namespace quillora
