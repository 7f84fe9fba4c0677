/*
 * Starts the ads SDK once, then keeps one banner, one interstitial and one rewarded ad loaded,
 * shows them, and moves the game on afterwards. Full-screen ads are replaced by a fresh load after
 * they close or fail to show, and a retry loop per kind covers loads that did not succeed. An
 * interstitial resumes whatever Globals::GamePlayAdType names. A rewarded ad pays for the purpose
 * flag raised in Globals before it is shown, or asks the server for a general reward when no flag
 * is up.
 */
#include "game/account/AdsManager.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/json/JsonView.h"
#include "game/account/AdsMetadata.h"
#include "game/account/ContentRating.h"
#include "game/account/TurnsManager.h"
#include "game/foundation/CallHook.h"
#include "game/foundation/CloudApiReply.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/UtilsAdPacing.h"
#include "game/foundation/UtilsAnalytics.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsRest.h"
#include "game/modes/solo/SoloDrawingReward.h"
#include "game/modes/solo/SoloGuessingPhaseHandler.h"
#include "services/Services.h"
#include "services/ads/Ads.h"
#include "services/ads/BannerAd.h"
#include "services/ads/FullScreenAd.h"

#include <exception>

namespace quillora {

namespace {

using services::ads::AdFormat;

// Shorter than the close delay on purpose-flag grounds: when reward and close arrive together,
// GiveAdReward reads the flags at 0.1 s and HandleRewardedAdClosed runs at 0.5 s.
constexpr float kRewardDelaySecs = 0.1f;
// Leaves time for a reward that is reported after the close. One arriving 0.2 s late still sets
// rewardEarned_ before the close is handled, so its purpose is not cleared.
constexpr float kRewardedCloseDelaySecs = 0.5f;

const char* Flag(bool value) { return value ? "True" : "False"; }

services::ads::Tag ToTag(bool value) { return value ? services::ads::Tag::True : services::ads::Tag::False; }

services::ads::MaxAdContentRating ToRating(const std::string& rating)
{
    using services::ads::MaxAdContentRating;
    if (rating == Constants::AdContentRating::PG)
        return MaxAdContentRating::PG;
    if (rating == Constants::AdContentRating::T)
        return MaxAdContentRating::T;
    if (rating == Constants::AdContentRating::MA)
        return MaxAdContentRating::MA;
    // Any other text falls back to G, the most restrictive rating.
    return MaxAdContentRating::G;
}

// Outside production the test unit is used unless ShowRealAdsInDevEnv is set. In production that
// switch has no effect, and a missing id becomes an empty string.
std::string UnitOr(const char* testUnit, const std::optional<std::string>& production)
{
    if (Constants::Environment::CurrentEnv != Constants::Environment::ProdEnv && !AdsMetadata::ShowRealAdsInDevEnv)
        return testUnit;
    return production.value_or("");
}

} // namespace

// Replaces the whole struct, so hooks set earlier, such as ResumePartyActionAfterAd, return to
// their defaults.
void AdsManager::ResetFlows() { Flows = {}; }

AdsManager::AdsManager() = default;
AdsManager::~AdsManager() = default;

void AdsManager::Init()
{
    if (Globals::IsAdsInitialized)
        return;
    // Raised before the SDK has answered, so a second call cannot start it twice. It stays up if
    // the start fails, so calling Init again does not try once more.
    Globals::IsAdsInitialized = true;
    services::ads::Ads& ads = services::Services::Ads();
    Utils::LogDev(std::string("privacy consent: ") + Flag(AdsMetadata::IsPrivacyConsentGiven) +
                  " gdpr consent: " + Flag(AdsMetadata::IsGDPRConsentGiven));

    ads.SetMediationConsent("mediation1", "privacy.consent", AdsMetadata::IsPrivacyConsentGiven ? "true" : "false");
    ads.SetMediationConsent("mediation1", "gdpr.consent", AdsMetadata::IsGDPRConsentGiven ? "true" : "false");
    ads.SetMediationConsent("mediation2", "gdpr.consent", "true");
    ads.SetMediationConsent("mediation2", "gdpr.consentTextVersion", "v1.0.0");
    ads.SetMediationConsent("mediation2", "ccpa.consent", "true");
    ads.SetPauseOnBackground(true);

    // Handed over before Initialize, and thus before the first ad is requested in OnSdkReady.
    services::ads::RequestConfiguration configuration;
    configuration.tagForChildDirectedTreatment = ToTag(ContentRating::GetTagForChildDirectedTreatment());
    configuration.maxAdContentRating = ToRating(ContentRating::GetAdContentRating());
    configuration.tagForUnderAgeOfConsent = ToTag(ContentRating::GetTagForUnderAgeOfConsent());
    if (const auto& device = Globals::MyUser.AdDebugDeviceId; device && !device->empty()) {
        Utils::LogDev("Adding test device id: " + *device);
        configuration.testDeviceIds = {*device};
    }
    ads.SetRequestConfiguration(configuration);
    ads.Initialize(engine::Owner(this)).Then(engine::Owner(this), [this](const auto& started) {
        if (started.IsFaulted()) {
            Utils::LogError("Ads SDK failed to start: " + started.Error());
            return;
        }
        // An adapter that is not ready is only logged; the loads go ahead with whatever is there.
        for (const auto& [name, status] : started.GetValue())
            Utils::LogDev("Adapter: " + name + (status.ready ? " is initialized." : " not ready."));
        OnSdkReady();
    });
}

void AdsManager::OnSdkReady()
{
    Utils::LogDev("Ads SDK is ready");
    // Muting comes before the first loads, and SetAdsMuted catches standard exceptions so that a
    // failure there does not keep the ads from loading.
    if (!Config::IsSoundOn()) {
        Utils::LogDev("Sound is off. Muting ads");
        SetAdsMuted(true);
    }
    LoadRewardedAd();
    LoadInterstitialAd();
    LoadBannerAd();
}

std::string AdsManager::GetBannerAdId() const { return UnitOr(TEST_BANNER_AD_ID, AdsMetadata::AdsBannerId); }
std::string AdsManager::GetInterstitialAdId() const
{
    return UnitOr(TEST_INTERSTITIAL_AD_ID, AdsMetadata::AdsInterstitialId);
}
std::string AdsManager::GetRewardedAdId() const { return UnitOr(TEST_REWARDED_AD_ID, AdsMetadata::AdsRewardedId); }

// --- banner ---

void AdsManager::ShowBannerAd()
{
    // Does nothing until LoadBannerAd has made the view, or while the pacing rules refuse a
    // banner, so isShowingBannerAd_ goes up only when Show is really called.
    if (!bannerView_ || !Utils::CanBannerAdBeShown())
        return;
    Utils::LogDev("Showing banner ad");
    bannerView_->Show();
    isShowingBannerAd_ = true;
}

void AdsManager::HideBannerAd()
{
    // Lowered even when there is no view, so the flag cannot stay up without a banner.
    isShowingBannerAd_ = false;
    if (!bannerView_)
        return;
    Utils::LogDev("Hiding banner ad");
    bannerView_->Hide();
}

void AdsManager::LoadBannerAd()
{
    if (!AdsMetadata::IsBannerAdsEnabled) {
        Utils::LogDev("Not loading banner ad. Disabled in metadata");
        return;
    }
    Utils::LogDev("Loading banner ad");
    // The view is made once and reused by later loads, which keeps its event subscriptions in
    // place.
    if (!bannerView_)
        CreateBannerView();
    if (!bannerView_)
        return;  // logged where it was made
    bannerView_->Load();
    // Loading must not put the banner on screen by itself; it stays hidden until ShowBannerAd.
    bannerView_->Hide();
}

void AdsManager::CreateBannerView()
{
    if (bannerView_) {
        Utils::LogDev("Destroying banner ad");
        bannerView_->Destroy();
        bannerEvents_.clear();
    }
    bannerView_ = services::Services::Ads().CreateBanner(GetBannerAdId(), services::ads::AdSize{},
                                                         services::ads::BannerPosition::Bottom);
    if (!bannerView_) {
        Utils::LogDev("ERROR: Banner view is null. Not adding event listeners");
        return;
    }
    services::ads::BannerAd& view = *bannerView_;
    const engine::Owner owner(this);
    bannerEvents_.push_back(view.Loaded.Add(owner, [] { Utils::LogDev("Banner view ad loaded"); }));
    bannerEvents_.push_back(view.LoadFailed.Add(owner, [this](const std::string&) {
        // Every failure is logged, but the analytics event goes out once in this manager's
        // lifetime, so repeated failures do not flood it.
        if (!isBannerAdFailedEventSent_) {
            isBannerAdFailedEventSent_ = true;
            Utils::SendAnalyticsEvent("BannerAdFailedToLoad");
        }
        Utils::LogDev("Banner view failed to load");
    }));
    bannerEvents_.push_back(view.Paid.Add(owner, [](int64_t value, const std::string& currency) {
        engine::Log::Info("Banner view paid " + std::to_string(value) + " " + currency + ".");
    }));
    bannerEvents_.push_back(view.Impression.Add(owner, [] { Utils::LogDev("Banner view recorded an impression."); }));
    bannerEvents_.push_back(view.Clicked.Add(owner, [] { Utils::LogDev("Banner view was clicked."); }));
    bannerEvents_.push_back(
        view.Opened.Add(owner, [] { Utils::LogDev("Banner view full screen content opened."); }));
    bannerEvents_.push_back(
        view.Closed.Add(owner, [] { Utils::LogDev("Banner view full screen content closed."); }));
}

// --- interstitial ---

bool AdsManager::IsInterstitialAdAvailable() const { return IsLoaded(Kind::Interstitial); }

bool AdsManager::IsLoaded(Kind kind) const
{
    const auto& ad = kind == Kind::Rewarded ? rewardedAd_ : interstitialAd_;
    // The ad object exists from the moment its load begins, so a non-null pointer alone does not
    // mean there is something to show.
    return ad && ad->CanShow();
}

bool AdsManager::IsOnScreen(Kind kind) const
{
    return kind == Kind::Rewarded ? isRewardedAdOnScreen_ : isInterstitialAdOnScreen_;
}

// Drops the current interstitial and requests a new one. Called at startup, after a close or
// failed show, from the retry loop, and when a show finds nothing ready. With interstitials
// disabled it returns before touching the ad already held.
void AdsManager::LoadInterstitialAd()
{
    if (!AdsMetadata::IsInterstitialAdsEnabled) {
        Utils::LogDev("Not loading interstitial ad. Disabled in metadata");
        return;
    }
    Utils::LogDev("Loading interstitial ad");
    if (interstitialAd_)
        interstitialAd_->Destroy();
    // The old ad's subscriptions go before the ad is replaced, and the on-screen flag with them,
    // since the new ad has not been shown.
    interstitialEvents_.clear();
    isInterstitialAdOnScreen_ = false;
    interstitialAd_ = services::Services::Ads().CreateFullScreenAd(AdFormat::Interstitial);
    services::ads::FullScreenAd* ad = interstitialAd_.get();
    ad->Load(GetInterstitialAdId(), engine::Owner(this)).Then(engine::Owner(this), [this, ad](const auto& loaded) {
        // The pointer is compared before it is used: if another load replaced the ad meanwhile,
        // the captured one may no longer exist, and its result must not start a retry or subscribe
        // handlers.
        if (interstitialAd_.get() != ad)
            return;  // replaced by a later load
        if (loaded.IsFaulted()) {
            HandleInterstitialAdFailedToLoad(loaded.Error());
            return;
        }
        Utils::LogDev("Interstitial ad loaded.");
        const engine::Owner owner(this);
        interstitialEvents_.push_back(ad->Closed.Add(owner, [this] {
            Utils::LogDev("Interstitial ad closed.");
            isInterstitialAdOnScreen_ = false;
            HandleInterstitialAdClosed();
        }));
        // A failed show must still move the game on, just as a close does, or a solo or party game
        // would keep waiting for an ad that never appeared.
        interstitialEvents_.push_back(ad->FailedToShow.Add(owner, [this](const std::string& message) {
            Utils::LogDev("Interstitial ad failed to show with error: " + message);
            isInterstitialAdOnScreen_ = false;
            LoadInterstitialAd();
            ContinueAfterInterstitial();
        }));
    });
}

void AdsManager::HandleInterstitialAdFailedToLoad(const std::string& message)
{
    if (!isInterstitialAdFailedEventSent_) {
        isInterstitialAdFailedEventSent_ = true;
        Utils::SendAnalyticsEvent("InterstitialAdFailedToLoad");
    }
    Utils::LogError("interstitial ads failed to load: " + message);
    // Does nothing if a loop is already running, so a failure of a load made by the loop itself
    // does not start a second one.
    StartRetryLoop(Kind::Interstitial);
}

void AdsManager::ShowAdOnGamePlay()
{
    // Set before availability is checked, so it goes up even when no ad is ready.
    Globals::WasAdShownOnPrevClick = true;
    ShowInterstitialAd();
}

// Each outcome leads to ContinueAfterInterstitial: at once when no ad is ready, from the Closed
// handler after a normal show, or from the FailedToShow handler. A new early return here has to
// call it too.
void AdsManager::ShowInterstitialAd()
{
    if (!IsInterstitialAdAvailable()) {
        Utils::LogDev("Interstitial ad not ready. setting up again.");
        LoadInterstitialAd();
        ContinueAfterInterstitial();
        return;
    }
    // Raised before Show so that a failure reported during the call can lower it again instead of
    // being overwritten.
    isInterstitialAdOnScreen_ = true;
    interstitialAd_->Show();
    Utils::SendAnalyticsEvent("InterstitialAdShown");
    if (Globals::MyUser.VipPass.IsActive) {
        engine::Log::Error("ShowInterstitialAd() called but ads are disabled for user.");
        Utils::SendAnalyticsEvent("InterstitialAdShownBug");
    }
}

void AdsManager::HandleInterstitialAdClosed()
{
    // The next ad is requested before the game continues, because continuing may reload the solo
    // scene.
    LoadInterstitialAd();
    Utils::LogDev("User closed interstitial ad");
    ContinueAfterInterstitial();
}

// Resumes the flow that opened the ad break, chosen by the type its opener stored in Globals. That
// value must therefore stay unchanged while the ad is showing.
void AdsManager::ContinueAfterInterstitial()
{
    switch (Globals::GamePlayAdType) {
    case Constants::GamePlayAdType::Solo:
        if (SoloGuessingPhaseHandler* guessing = SoloGuessingPhaseHandler::Instance())
            guessing->ReloadSceneAfterGuessingState();
        else
            Utils::LogError("AdsManager: no solo guessing screen to reload after the ad");
        break;
    case Constants::GamePlayAdType::Party:
        CallHook(Flows.ResumePartyActionAfterAd, "AdsManager", "the party action after an ad");
        break;
    // These types have nothing to resume from here.
    case Constants::GamePlayAdType::Multiplayer:
    case Constants::GamePlayAdType::None:
        break;
    }
}

// --- rewarded ---

bool AdsManager::IsRewardedAdAvailable()
{
    // This query has a side effect: when no rewarded ad is ready it starts the retry loop, so
    // asking again later may succeed.
    if (IsLoaded(Kind::Rewarded))
        return true;
    StartRetryLoop(Kind::Rewarded);
    return false;
}

// Follows the same replace-and-compare pattern as LoadInterstitialAd, but has no metadata switch,
// and a failed load is only logged. The retry comes from the next IsRewardedAdAvailable call that
// finds no ad.
void AdsManager::LoadRewardedAd()
{
    if (rewardedAd_)
        rewardedAd_->Destroy();
    rewardedEvents_.clear();
    isRewardedAdOnScreen_ = false;
    rewardedAd_ = services::Services::Ads().CreateFullScreenAd(AdFormat::Rewarded);
    services::ads::FullScreenAd* ad = rewardedAd_.get();
    ad->Load(GetRewardedAdId(), engine::Owner(this)).Then(engine::Owner(this), [this, ad](const auto& loaded) {
        if (rewardedAd_.get() != ad)
            return;
        if (loaded.IsFaulted()) {
            Utils::LogDev("Rewarded ad failed to load with error: " + loaded.Error());
            return;
        }
        Utils::LogDev("Rewarded ad loaded.");
        const engine::Owner owner(this);
        rewardedEvents_.push_back(ad->Closed.Add(owner, [this] {
            // Handling is delayed so that a late reward callback can still count. The on-screen
            // flag stays up meanwhile, which keeps the retry loop from replacing the ad.
            Invoke("HandleRewardedAdClosed", kRewardedCloseDelaySecs, [this] { HandleRewardedAdClosed(); });
        }));
        rewardedEvents_.push_back(ad->FailedToShow.Add(owner, [this](const std::string& message) {
            Utils::LogDev("Rewarded ad failed to show with error: " + message);
            // Nothing was watched, so the pending purpose is dropped before the next ad could be
            // credited with it.
            ClearAdPurposes();
            LoadRewardedAd();
        }));
    });
}

// The caller raises at most one purpose flag in Globals beforehand. If no ad is ready, the flags
// are cleared and a load begins; the request is not remembered, so the player has to ask again.
void AdsManager::ShowRewardedAd()
{
    if (!IsLoaded(Kind::Rewarded)) {
        Utils::LogDev("Rewarded ad not ready. Loading again.");
        ClearAdPurposes();
        LoadRewardedAd();
        return;
    }
    Utils::LogDev("Showing rewarded ad");
    // Reset for each show, so that a reward from an earlier ad cannot make this one look earned.
    rewardEarned_ = false;
    isRewardedAdOnScreen_ = true;
    rewardedAd_->Show([this](const services::ads::Reward&) {
        Utils::LogDev("User earned reward from ad");
        // Set at once, while the reward itself follows 0.1 s later; the close handler relies on
        // this to know that a reward is due.
        rewardEarned_ = true;
        Utils::SendAnalyticsEvent("AdRewarded");
        Invoke("GiveAdReward", kRewardDelaySecs, [this] { GiveAdReward(); });
    });
    Utils::SendAnalyticsEvent("AdShown");
}

void AdsManager::HandleRewardedAdClosed()
{
    Utils::LogDev("User closed rewarded ad");
    Utils::SendAnalyticsEvent("AdClosed");
    // An ad closed early loses its purpose. After an earned reward the flags are left alone,
    // because GiveAdReward lowers the one it uses and might still be pending.
    if (!rewardEarned_)
        ClearAdPurposes();
    rewardEarned_ = false;
    LoadRewardedAd();
}

// A flag left standing would make a later, unrelated rewarded ad pay for the abandoned purpose.
void AdsManager::ClearAdPurposes()
{
    Globals::IsAdForDrawReward = false;
    Globals::IsAdForRevealingLetters = false;
    Globals::IsAdForBuyingCanvas = false;
}

// Pays for one purpose only, tested in the order draw reward, letters, canvas. Each flag is
// lowered before its handler is called, so it is spent even when the screen that should receive
// the reward is gone.
void AdsManager::GiveAdReward()
{
    Utils::LogDev("Giving ad reward");
    Globals::IsGamePlayAdToBeSkipped = true;
    if (Globals::IsAdForDrawReward) {
        Globals::IsAdForDrawReward = false;
        if (SoloDrawingReward* reward = SoloDrawingReward::Instance())
            reward->ClaimRewardWithAd();
        else
            Utils::LogError("AdsManager: no solo drawing reward for the ad");
        return;
    }
    if (Globals::IsAdForRevealingLetters) {
        Globals::IsAdForRevealingLetters = false;
        if (SoloGuessingPhaseHandler* guessing = SoloGuessingPhaseHandler::Instance())
            guessing->RevealLettersAfterWatchingAd();
        else
            Utils::LogError("AdsManager: no solo guessing screen for the letters of the ad");
        return;
    }
    if (Globals::IsAdForBuyingCanvas) {
        Globals::IsAdForBuyingCanvas = false;
        if (TurnsManager* turns = TurnsManager::Instance())
            turns->CallBuyTurnApi("pack0", "ad");
        else
            Utils::LogError("AdsManager: no turns popup for the turn bought with an ad");
        return;
    }
    // Reached only when no purpose flag was up: the general reward, which the server grants. The
    // loading cover raised here is taken down in ProcessGiveAdRewardResponse.
    Globals::IsAdWatchedInThisSession = true;
    if (SceneHandler* shell = SceneHandler::Instance())
        shell->ShowLoading();
    const std::string url = Constants::Cloud::CloudUrl() + "/user/" + Config::Uid() + "/adWatched";
    (void)StartRoutine(Utils::SendPostRequest(
        url, engine::Json(), [this](const std::string& reply) { ProcessGiveAdRewardResponse(reply); }, 1));
}

void AdsManager::ProcessGiveAdRewardResponse(const std::string& reply)
{
    // Comes before the reply is examined, so a refused or unreadable one cannot leave the loading
    // cover up.
    if (SceneHandler* shell = SceneHandler::Instance())
        shell->HideLoading();
    const CloudApiReply parsed = CloudApiReply::Parse(reply);
    // Zero is the success code; with any other value the stored next reward stays as it was.
    if (parsed.success != 0)
        return;
    if (SceneHandler* shell = SceneHandler::Instance())
        shell->ShowPopupGotReward(Globals::MyUser.PrevAdRewardItemCount);
    const engine::JsonView next = engine::JsonView(parsed.data)["nextAdReward"];
    // The next reward is an object with the item type as key and the count as value: {"coins": 20}
    // gives type "coins" and count 20. If there are several keys, the last one listed is used;
    // with none, the type is unset and the count is 0.
    const std::vector<std::string> keys = next.Keys();
    if (keys.empty()) {
        Globals::MyUser.NextAdRewardItemType.reset();
        Globals::MyUser.NextAdRewardItemCount = 0;
    } else {
        Globals::MyUser.NextAdRewardItemType = keys.back();
        Globals::MyUser.NextAdRewardItemCount = next[keys.back()].AsInt();
    }
    // Raised after both fields are updated, so listeners do not see a new type with an old count.
    Globals::UserDetailsUpdatedEvent.Raise();
}

// --- retries and sound ---

void AdsManager::StartRetryLoop(Kind kind)
{
    // One flag per kind, so the two loops run independently but neither kind has more than one at
    // a time. RetryLoop lowers the flag when it ends.
    bool& running = kind == Kind::Rewarded ? isRetryingRewardedAd_ : isRetryingInterstitialAd_;
    if (running)
        return;
    running = true;
    (void)StartRoutine(RetryLoop(kind));
}

// Waits one interval before each check and makes at most kMaxRetryLoads loads. The wait comes
// first so that a load already under way can finish; if it succeeds, the loop ends without making
// any of its own.
engine::Routine AdsManager::RetryLoop(Kind kind)
{
    for (int loads = 0; loads < kMaxRetryLoads;) {
        co_await engine::WaitForSeconds(kRetryIntervalSecs);
        // An ad on screen may no longer count as loaded, yet loading now would destroy it while
        // the player is watching.
        if (IsLoaded(kind) || IsOnScreen(kind))
            break;
        if (kind == Kind::Rewarded)
            LoadRewardedAd();
        else
            LoadInterstitialAd();
        ++loads;
    }
    // The running flag stays up for one more interval, so that a failure of the last load arriving
    // within it does not start a new loop straight away.
    co_await engine::WaitForSeconds(kRetryIntervalSecs);
    (kind == Kind::Rewarded ? isRetryingRewardedAd_ : isRetryingInterstitialAd_) = false;
}

void AdsManager::SetAdsMuted(bool muted)
{
    try {
        services::Services::Ads().SetApplicationMuted(muted);
    } catch (const std::exception& e) {
        Utils::LogError(std::string("Failed to mute ads. Error: ") + e.what());
    }
}

} // namespace quillora
