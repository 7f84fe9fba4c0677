#pragma once

#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"
#include "engine/core/Subscription.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace services::ads {
class BannerAd;
class FullScreenAd;
} // namespace services::ads

namespace quillora {

// The ads of the whole run: it starts the ads SDK once per process with the player's content-rating settings,
// keeps one rewarded ad, one interstitial and one hidden banner loaded, retries failed loads, and routes a
// rewarded ad's reward to the feature that asked for it (the Globals::IsAdFor... purpose flags). It sits on the
// app-shell root, so its ads and flags outlive scene loads.
//
// A show without a loaded ad never fails the caller: nothing shows and a load starts. A flow that waits for an
// interstitial to close (a solo reload, a stored party join) goes on also when the ad cannot be shown, and a
// rewarded ad that pays nothing leaves no purpose flag behind for the next one.
class AdsManager : public engine::Singleton<AdsManager, engine::SingletonPolicy::FirstWins> {
public:
    // Where the after-ad continuation reaches the party join options, which join the game later. An empty hook is
    // logged and skipped.
    struct FlowHooks {
        // PartyJoinOptions::ResumeUserActionAfterAd.
        std::function<void()> ResumePartyActionAfterAd;
    };
    static inline FlowHooks Flows;
    static void ResetFlows();

    // The stand-in's published test units, used outside "prod" unless AdsMetadata::ShowRealAdsInDevEnv.
    static constexpr const char* TEST_BANNER_AD_ID = "test/banner";
    static constexpr const char* TEST_INTERSTITIAL_AD_ID = "test/interstitial";
    static constexpr const char* TEST_REWARDED_AD_ID = "test/rewarded";

    static constexpr float kRetryIntervalSecs = 10;
    static constexpr int kMaxRetryLoads = 20;

    // Once per process (Globals::IsAdsInitialized): consent, request configuration, SDK start, then the loads.
    void Init();

    void ShowBannerAd();
    void HideBannerAd();
    bool IsShowingBannerAd() const { return isShowingBannerAd_; }

    bool IsInterstitialAdAvailable() const;
    // Marks the game-play ad for the pacing helpers, then shows the interstitial.
    void ShowAdOnGamePlay();
    void ShowInterstitialAd();

    // True when a rewarded ad is loaded; otherwise starts the rewarded retry loop and answers false.
    bool IsRewardedAdAvailable();
    void ShowRewardedAd();

    void SetAdsMuted(bool muted);

    std::string GetBannerAdId() const;
    std::string GetInterstitialAdId() const;
    std::string GetRewardedAdId() const;

    bool IsRetryingRewardedAd() const { return isRetryingRewardedAd_; }
    bool IsRetryingInterstitialAd() const { return isRetryingInterstitialAd_; }

    AdsManager();
    ~AdsManager() override;

private:
    enum class Kind { Rewarded, Interstitial };

    void OnSdkReady();
    void LoadRewardedAd();
    void LoadInterstitialAd();
    void LoadBannerAd();
    void CreateBannerView();
    void HandleRewardedAdClosed();
    void HandleInterstitialAdClosed();
    void HandleInterstitialAdFailedToLoad(const std::string& message);
    // What an interrupted flow does once the interstitial is over, shown or not.
    void ContinueAfterInterstitial();
    void GiveAdReward();
    void ProcessGiveAdRewardResponse(const std::string& reply);
    // A rewarded ad that ends without paying: no purpose flag may stay behind for the next ad.
    static void ClearAdPurposes();
    void StartRetryLoop(Kind kind);
    engine::Routine RetryLoop(Kind kind);
    bool IsLoaded(Kind kind) const;
    // Shown and not yet over: a retry must not replace it, or its reward and close never come.
    bool IsOnScreen(Kind kind) const;

    std::unique_ptr<services::ads::FullScreenAd> rewardedAd_;
    std::unique_ptr<services::ads::FullScreenAd> interstitialAd_;
    std::unique_ptr<services::ads::BannerAd> bannerView_;
    std::vector<engine::Subscription> rewardedEvents_;
    std::vector<engine::Subscription> interstitialEvents_;
    std::vector<engine::Subscription> bannerEvents_;
    bool isShowingBannerAd_ = false;
    bool isBannerAdFailedEventSent_ = false;
    bool isInterstitialAdFailedEventSent_ = false;
    bool isRetryingRewardedAd_ = false;
    bool isRetryingInterstitialAd_ = false;
    bool isRewardedAdOnScreen_ = false;
    bool isInterstitialAdOnScreen_ = false;
    // The rewarded ad on screen has paid.
    bool rewardEarned_ = false;
};

} // namespace quillora
