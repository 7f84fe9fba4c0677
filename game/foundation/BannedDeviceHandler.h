#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace quillora {

// The BannedDevice scene, which a banned device reaches instead of the main menu: the player can only write to
// support (the contact form) or leave the app.
class BannedDeviceHandler : public engine::Component {
public:
    // The contact form object of the scene.
    engine::Ref<engine::GameObject> PrefabPopupNotifyForm;

    void NotifyClicked();
    void ExitClicked();
};

} // namespace quillora
