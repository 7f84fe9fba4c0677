#pragma once

#include "engine/core/GameObject.h"

namespace quillora::scenes {

// The link-your-account popup ("PopupLinkAccount"): the panel "GoPopup" with "BtnLinkGoogle", "BtnLinkFacebook",
// "BtnLinkApple" and the close button "BtnCloseLinkAccount", made hidden: a scene shows it when it offers the link.
engine::GameObject& BuildLinkAccount(engine::GameObject& parent);

} // namespace quillora::scenes
