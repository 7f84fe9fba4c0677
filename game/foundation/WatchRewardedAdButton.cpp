/*
 * Shows the user record's next ad reward and starts the rewarded ad for it. While enabled, the
 * button redraws whenever the record changes. A press copies the offered reward into the Prev
 * fields of the record before the ad starts.
 */
#include "game/foundation/WatchRewardedAdButton.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/account/AdsManager.h"
#include "game/foundation/Globals.h"
#include "game/foundation/Toast.h"
#include "game/foundation/UtilsLog.h"

#include <string>

namespace quillora {

void WatchRewardedAdButton::Awake()
{
    // A second button leaves the first one registered.
    if (!instance_)
        instance_ = this;
}

void WatchRewardedAdButton::OnDestroy()
{
    // Only the registered button clears the pointer, so destroying a duplicate does not unregister
    // the first.
    if (instance_ == this)
        instance_ = nullptr;
}

void WatchRewardedAdButton::OnEnable()
{
    recordUpdates_ = Globals::UserDetailsUpdatedEvent.Add(engine::Owner(this), [this] { SetNextRewardDetails(); });
    // The event reports later changes only; this call catches up with those made while the button
    // was disabled.
    SetNextRewardDetails();
}

void WatchRewardedAdButton::OnDisable() { recordUpdates_.Reset(); }

void WatchRewardedAdButton::SetNextRewardDetails()
{
    const User& user = Globals::MyUser;
    const std::string type = user.NextAdRewardItemType.value_or("");
    Utils::LogDev("Setting next reward details:" + std::to_string(user.NextAdRewardItemCount) + " " + type);
    if (ImageCurrentReward) {
        // Stays empty for an unknown or missing type, so the picture of an earlier reward does not
        // linger.
        std::optional<engine::Sprite> sprite;
        if (type == "coins")
            sprite = SpriteCoin;
        else if (type == "2xMultipliers")
            sprite = SpriteScore2x;
        else if (type == "bombs")
            sprite = SpriteBomb;
        else if (type == "changeGuesses")
            sprite = SpriteChangeGuess;
        ImageCurrentReward->sprite = sprite;
    }
    if (TextCurrentRewardCount)
        TextCurrentRewardCount->SetText("Get " + std::to_string(user.NextAdRewardItemCount));
}

void WatchRewardedAdButton::ShowRewardedAd()
{
    AdsManager* ads = AdsManager::Instance();
    if (!ads || !ads->IsRewardedAdAvailable()) {
        if (Toast* toast = Toast::Instance())
            toast->Show("Ad not available. Please try after some time.");
        return;
    }
    // Both flags mark other uses of a rewarded ad; one left over from before would mislabel this
    // one.
    Globals::IsAdForDrawReward = false;
    Globals::IsAdForRevealingLetters = false;
    User& user = Globals::MyUser;
    // Copied before the ad runs, since a record update may replace the Next fields meanwhile.
    user.PrevAdRewardItemType = user.NextAdRewardItemType;
    user.PrevAdRewardItemCount = user.NextAdRewardItemCount;
    Utils::LogDev("Setting ad reward popup details:" + std::to_string(user.PrevAdRewardItemCount) + " " +
                  user.PrevAdRewardItemType.value_or(""));
    ads->ShowRewardedAd();
}

} // namespace quillora
