/*
 * Enabling the panel settles the coin amount, advances the session's count of breaks, and starts
 * two routines: a request that reports the break and a countdown. Neither waits for the other.
 * When the countdown ends, the ads manager takes over and the panel hides itself.
 */
#include "game/account/AdBreak.h"

#include "engine/core/GameObject.h"
#include "engine/json/Json.h"
#include "engine/ui/Text.h"
#include "game/account/AdRewardMetadata.h"
#include "game/account/AdsManager.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsRest.h"
#include "game/foundation/UtilsText.h"

#include <string>

namespace quillora {

void AdBreak::OnEnable()
{
    if (TextTimer)
        TextTimer->gameObject().SetActive(false);
    coinsReward = AdRewardMetadata::GetNextReward(Globals::NumInterstitialAdsShownInSession);
    // Raised after the lookup and before the request: the first break reads reward index 0 and
    // reports an adCount of 1.
    ++Globals::NumInterstitialAdsShownInSession;
    if (TextCoinReward)
        TextCoinReward->SetText("+" + std::to_string(coinsReward));
    SendInterstitialAdWatched();
    (void)StartRoutine(Countdown());
}

void AdBreak::SendInterstitialAdWatched()
{
    engine::Json body = engine::Json::object();
    body["coins"] = coinsReward;
    body["gameMode"] = Globals::GamePlayAdType == Constants::GamePlayAdType::Solo ? "async" : "sync";
    body["adCount"] = Globals::NumInterstitialAdsShownInSession;
    body["extra"] = Utils::GetGamesPlayedExtraData();
    const std::string url = Constants::Cloud::CloudUrl() + "/user/" + Config::Uid() + "/interstitialAdWatched";
    // The panel goes after a second; the request is carried by the run-long ads manager so it is not cut off.
    engine::Component* carrier = AdsManager::Instance();
    if (!carrier)
        carrier = this;
    (void)carrier->StartRoutine(Utils::SendPostRequest(url, std::move(body), nullptr, 1));
}

engine::Routine AdBreak::Countdown()
{
    // Starting at 1, the loop shows "1", waits a second and ends.
    for (countdownStartTime = COUNTDOWN_START_TIME_SECS; countdownStartTime > 0; --countdownStartTime) {
        if (TextTimer)
            TextTimer->SetText(std::to_string(countdownStartTime));
        co_await engine::WaitForSeconds(1);
    }
    // Without an ads manager nothing resumes the game from here; the panel still closes.
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowAdOnGamePlay();
    else
        Utils::LogError("AdBreak: no ads manager to show the interstitial");
    gameObject().SetActive(false);
}

} // namespace quillora
