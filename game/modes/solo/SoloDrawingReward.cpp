/*
 * Presents the pending draw reward and claims it, with or without an ad. OnEnable copies the
 * amounts from the room, and both claim buttons lead to Claim, told apart by isRewardFromAd. The
 * reply starts the count-up, announces a deleted room or brings the buttons back. After counting,
 * the pending mark is cleared and the game play handler picks the next screen. The emoji has a
 * path of its own, since its id and the screen may arrive in either order.
 */
#include "game/modes/solo/SoloDrawingReward.h"

#include "game/account/AdsManager.h"
#include "game/drawing/EmojisMapping.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/SoundManager.h"
#include "game/foundation/UtilsAnalytics.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsScenes.h"
#include "game/modes/solo/SoloCloudApis.h"
#include "game/modes/solo/SoloGamePlayHandler.h"
#include "game/modes/solo/SoloReply.h"
#include "game/modes/solo/SoloScreen.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"

namespace quillora {

namespace {

using SoloScreen::SetShown;
using SoloScreen::SetText;
using SoloScreen::ShowLoading;
using SoloScreen::Toast;

} // namespace

// A step of 5 is taken only with more than 10 left, so the end is never passed. From 100 to 113
// the values are 105, then 106, 107 and on to 113.
int SoloDrawingReward::NextCount(int count, int end) { return count + (end - count <= 10 ? 1 : 5); }

void SoloDrawingReward::OnEnable()
{
    if (isShownOnce)
        return;
    isShownOnce = true;
    const auto& room = Globals::SoloRoomDetails;
    Utils::LogProd("Showing drawing reward screen");
    // The balance from before the claim is kept, so the count-up starts at the old value even if
    // Globals::MyUser.Coins has changed by then.
    startingCoinsCount = Globals::MyUser.Coins;
    rewardAmount = room.PendingDrawReward;
    rewardAmountWithAd = room.PendingDrawRewardWithAd;
    SetText(TextRewardCount, std::to_string(rewardAmount));
    SetText(TextRewardWithAdCount, std::to_string(rewardAmountWithAd));
    SetText(TextCoinsCount, std::to_string(startingCoinsCount));
    SetText(TextCorrectWord, room.DrawingRewardForWord.value_or(""));
    SentEmojiArrived();
    if (GoArtBookIcon)
        engine::Tween::Sequence(engine::Owner(this))
            .Append(engine::Tween::Scale(GoArtBookIcon, 1.1f, 1))
            .Append(engine::Tween::Scale(GoArtBookIcon, 0.9f, 1))
            .Loops(1000);
}

void SoloDrawingReward::SentEmojiArrived()
{
    // Tested both when the screen opens and when the id lands, so whichever comes second shows the
    // emoji. An id that is still -1 does not pass.
    if (isShownOnce && !isEmojiShown && Globals::SoloRoomDetails.SentEmojiId > 0)
        ShowEmoji();
}

void SoloDrawingReward::ShowEmoji()
{
    if (!TransformEmojiParent)
        return;
    // Set before the lookup, so an id without a picture is logged once and not tried again.
    isEmojiShown = true;
    EmojisMapping* mapping = EmojisMapping::Instance();
    std::optional<engine::Template> emoji =
        mapping ? mapping->Get(Globals::SoloRoomDetails.SentEmojiId) : std::optional<engine::Template>();
    if (!emoji || !*emoji) {
        Utils::LogError("No emoji picture for id " + std::to_string(Globals::SoloRoomDetails.SentEmojiId));
        return;
    }
    engine::GameObject& made = engine::Instantiate(*emoji, *TransformEmojiParent);
    const float width = TransformEmojiParent->transform().sizeDelta.x;
    made.transform().sizeDelta = {width, width};
    made.SetActive(true);
}

void SoloDrawingReward::BtnClaimRewardClicked()
{
    isRewardFromAd = false;
    Claim();
}

void SoloDrawingReward::BtnClaimRewardWithAdClicked()
{
    AdsManager* ads = AdsManager::Instance();
    if (!ads || !ads->IsRewardedAdAvailable()) {
        Toast("No ads available");
        return;
    }
    // The claim itself waits for ClaimRewardWithAd; this flag marks what the ad is for in the
    // meantime.
    Globals::IsAdForDrawReward = true;
    ads->ShowRewardedAd();
}

void SoloDrawingReward::ClaimRewardWithAd()
{
    isRewardFromAd = true;
    Claim();
}

void SoloDrawingReward::Claim()
{
    // Hidden before the call, so a second tap cannot claim again while the reply is awaited.
    SetShown(GoContainerButtons, false);
    ShowLoading(true);
    SetShown(GoDrawingPad, false);
    auto* cloud = SoloCloudApis::Instance();
    if (!cloud)
        return;
    cloud->ClaimDrawingReward(isRewardFromAd, [this](const std::string& reply) { RewardClaimed(reply); });
}

void SoloDrawingReward::RewardClaimed(const std::string& text)
{
    ShowLoading(false);
    const SoloReply reply(text);
    if (reply.Ok()) {
        SetShown(GoDrawingPad, true);
        (void)StartRoutine(CountUp());
        return;
    }
    if (reply.Code() == SoloReply::kRoomDeleted) {
        if (auto* handler = SoloGamePlayHandler::Instance())
            handler->ShowRoomWasDeletedPopup(reply.Reason());
        return;
    }
    Toast(Constants::Messages::TryAgain);
    // Only this ending returns the buttons, which lets the player try the claim again.
    SetShown(GoContainerButtons, true);
}

engine::Routine SoloDrawingReward::CountUp()
{
    // With 100 coins, a reward of 10 and 30 with an ad, the end is 110 or 130.
    endingCoinsCount = startingCoinsCount + (isRewardFromAd ? rewardAmountWithAd : rewardAmount);
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayScoreIncremented();
    int count = startingCoinsCount;
    // A reward of 30 takes 4 steps of 5 and 10 steps of 1, about 0.7 seconds at 0.05 each. A
    // reward of 0 skips the loop.
    while (count < endingCoinsCount) {
        count = NextCount(count, endingCoinsCount);
        SetText(TextCoinsCount, std::to_string(count));
        co_await engine::WaitForSeconds(kCountStepSeconds);
    }
    auto& room = Globals::SoloRoomDetails;
    // Cleared before the next screen is chosen; a reward still marked as pending would open this
    // screen again.
    room.PendingDrawRewardUid.reset();
    room.IsDrawRewardPending = false;
    if (auto* handler = SoloGamePlayHandler::Instance())
        handler->ShowNextScreenForCurrentRoom();
}

void SoloDrawingReward::BtnViewInArtBookClicked()
{
    Utils::SendAnalyticsEvent("ArtBookOpened", "RewardScreen");
    Utils::LoadScene(Constants::SceneName::ArtBook);
}

} // namespace quillora
