#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"

#include <string>

namespace engine {
class Text;
}

namespace quillora {

// What a drawer sees on the next visit to a room after the opponent guessed the drawing: the word, the guesser's
// emoji, the drawing itself (the reward pad) and the reward to claim, larger with a rewarded ad. The claimed coins
// count up from the old balance; then the room's next screen follows.
class SoloDrawingReward : public engine::Singleton<SoloDrawingReward> {
public:
    // Scene data.
    engine::Ref<engine::Text> TextCoinsCount;
    engine::Ref<engine::Text> TextCorrectWord;
    engine::Ref<engine::Text> TextRewardCount;
    engine::Ref<engine::Text> TextRewardWithAdCount;
    engine::Ref<engine::GameObject> GoDrawingPad;
    engine::Ref<engine::GameObject> GoContainerButtons;
    engine::Ref<engine::GameObject> GoArtBookIcon;
    engine::Ref<engine::GameObject> TransformEmojiParent;

    // State.
    bool isRewardFromAd = false;
    int startingCoinsCount = 0;
    int endingCoinsCount = 0;
    int rewardAmount = 0;
    int rewardAmountWithAd = 0;

    static constexpr float kCountStepSeconds = 0.05f;

    void OnEnable() override;

    void BtnClaimRewardClicked();
    void BtnClaimRewardWithAdClicked();
    // The rewarded ad paid for the larger reward.
    void ClaimRewardWithAd();
    void BtnViewInArtBookClicked();
    // The guesser's emoji read for this room (SentEmojiId); it may land after the screen is shown.
    void SentEmojiArrived();

    // The next value shown on the way from count to end: +1 when the end is at most 10 away, else +5.
    static int NextCount(int count, int end);

private:
    void Claim();
    void RewardClaimed(const std::string& reply);
    engine::Routine CountUp();
    void ShowEmoji();

    bool isShownOnce = false;
    bool isEmojiShown = false;
};

} // namespace quillora
