#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/gfx/Color.h"
#include "engine/ui/Sequence.h"

#include <cstdint>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace quillora {

// The popup of a room's streak (Globals::RoomStreakEndingTimestamp and RoomCurrentStreakCount, set by the lobby):
// the count, and below 6 hours left the ending layout with a pulsing icon, faster below 2 hours.
class SoloStreakDetails : public engine::Component {
public:
    engine::Ref<engine::Text> TextStreakEndsIn;
    engine::Ref<engine::Text> TextStreakCount;
    engine::Ref<engine::Text> TextStreakEndingCount;
    engine::Ref<engine::GameObject> GoContainerStreakCount;
    engine::Ref<engine::GameObject> GoContainerStreakEnding;
    engine::Ref<engine::Image> ImageStreakAnimated;
    engine::Color ColorTo{1, 0.3f, 0.1f, 1};

    engine::Sequence animationSeq;
    int64_t endingSecsRemaining = 0;

    static constexpr float kPulseFastSeconds = 0.4f;
    static constexpr float kPulseSlowSeconds = 0.8f;

    void OnEnable() override;
    void OnDisable() override;
    void BtnCloseClicked();
};

} // namespace quillora
