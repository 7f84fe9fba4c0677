#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>

namespace quillora {

// An on/off switch of the settings bound to a saved key of Config: "isMusicOn", "isSoundOn", "isNotificationOn"
// and "isNewGameRequestsAllowed" have effects of their own when turned; other keys are only stored. A key never
// written shows as its setting's default, so the switch and the setting always agree.
class ToggleButton : public engine::Component {
public:
    // Scene data.
    engine::Ref<engine::GameObject> ImageOn;
    engine::Ref<engine::GameObject> ImageOff;
    std::string ConfigName;

    // 0 or 1.
    int currentValue = 1;

    void ToggleConfig();
    void Start() override;

    // The value a never-written key stands for.
    static int DefaultValueOf(const std::string& key);

private:
    void RunEffect(bool on);
    void ShowImages();
};

} // namespace quillora
