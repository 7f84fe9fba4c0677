#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace quillora {

// The forced-update notice: its button opens the store page; 5 s after it shows, a hint tells the player to
// install from the store by hand should the page not open.
class UpdateAvailable : public engine::Component {
public:
    engine::Ref<engine::Text> TextInstallManually;

    static constexpr float kHintSeconds = 5;

    void OnEnable() override;
    void OnClick();
};

} // namespace quillora
