#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace quillora {

// An animated "Loading" label: "Loading" followed by 0, 1, 2, 3 full stops in turn, every 0.5 s while shown.
class LoadingText : public engine::Component {
public:
    static constexpr float kStepSecs = 0.5f;
    static constexpr int kMaxDots = 3;

    engine::Ref<engine::Text> TextLoading;
    int dotsCount = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Step();
};

} // namespace quillora
