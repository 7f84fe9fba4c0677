#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class Text;
}

namespace quillora {

// A reward amount that rises over the screen and goes (the party round feed places it).
class FlyingReward : public engine::Component {
public:
    static constexpr float kRise = 700;

    engine::Ref<engine::Text> TextRewardAmount;

    void Show(const std::string& rewardAmount);
    void OnEnable() override;
};

} // namespace quillora
