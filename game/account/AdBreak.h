#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class Text;
}

namespace quillora {

// The one-second ad-break panel before an interstitial: it shows the coins the break pays, has the server grant
// them at once ("interstitialAdWatched"), counts down and then shows the ad. Whoever opens it sets
// Globals::GamePlayAdType first.
class AdBreak : public engine::Component {
public:
    static constexpr int COUNTDOWN_START_TIME_SECS = 1;

    // Scene data.
    engine::Ref<engine::Text> TextCoinReward;
    engine::Ref<engine::Text> TextTimer;

    int coinsReward = 0;
    int countdownStartTime = COUNTDOWN_START_TIME_SECS;

    void OnEnable() override;

private:
    void SendInterstitialAdWatched();
    engine::Routine Countdown();
};

} // namespace quillora
