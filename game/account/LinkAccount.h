#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace quillora {

// The popup that offers a guest to link an account: a button sends the player to the Login scene with the
// linking state set, where the provider's sign-in links its credential to the guest's account.
class LinkAccount : public engine::Component {
public:
    // The panel that scales in.
    engine::Ref<engine::GameObject> GoPopup;
    engine::Ref<engine::GameObject> GoBtnLinkApple;
    engine::Ref<engine::GameObject> GoBtnLinkGoogle;

    static constexpr float kScaleSeconds = 0.5f;

    void OnEnable() override;

    void LinkGoogle();
    void LinkFacebook();
    void LinkApple();
    // Sets the linking state for that sign-in mode and loads Login.
    static void InitAccountLinking(int linkType);
    void Close();
};

} // namespace quillora
