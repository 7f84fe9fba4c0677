#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class InputField;
}

namespace quillora {

// The join-with-a-room-code popup: the first character of a six-character code names the mode (2-5 multiplayer,
// 6-9 solo, A-E party); any other code is looked up by the server ("getPrivateRoomGameMode").
class JoinRoomWithCode : public engine::Component {
public:
    static constexpr size_t kCodeLength = 6;

    engine::Ref<engine::InputField> InputRoomCode;

    void BtnJoinClicked();
    void BtnCloseClicked();
    // The game scene joins the room from the fields set here.
    void JoinPrivateRoomWithCode(const std::string& code, int mode);

    // A letter upper-cased, a digit unchanged, anything else rejected (0).
    static char32_t FilterCharacter(char32_t c);
    // The mode of the code's first character, Constants::GameMode::Unknown when the server must say.
    static int ModeOfCode(const std::string& code);

    void Start() override;

private:
    void GotGameMode(const std::string& reply);
};

} // namespace quillora
