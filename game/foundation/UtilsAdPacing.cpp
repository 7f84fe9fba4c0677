/*
 * Decides when ads may interrupt play and how high the banner area reaches. The interstitial
 * checks first rule out blocked ads and an empty session, then test the game count, the
 * rewarded-ad skip and whether an ad is loaded. They are not plain queries: an answer can use up
 * the skip flag in Globals or change isShowAdPending, so each should be asked once per occasion.
 * UpdateNumGamesPlayedInSession moves the multiplayer count on which the next answer depends.
 */
#include "game/foundation/UtilsAdPacing.h"

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "game/account/AdsManager.h"
#include "game/account/AdsMetadata.h"
#include "game/account/BannerAdConfigMetadata.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsLog.h"

#include <algorithm>
#include <exception>
#include <string>

namespace quillora::Utils {

namespace {

constexpr const char* kSkipLine = "Skipping game play ad because user recently watched a rewarded ad.";

bool InterstitialLoaded()
{
    AdsManager* ads = AdsManager::Instance();
    return ads && ads->IsInterstitialAdAvailable();
}

bool InterstitialsBlocked()
{
    return !AdsMetadata::IsInterstitialAdsEnabled || Globals::MyUser.VipPass.IsActive;
}

// A rewarded ad just watched cancels exactly one due interstitial.
bool SkippedAfterRewardedAd()
{
    if (!Globals::IsGamePlayAdToBeSkipped)
        return false;
    LogDev(kSkipLine);
    // Asking uses the flag up, so callers come here only once the count is due; asked earlier, the
    // skip would be spent on a game without an ad.
    Globals::IsGamePlayAdToBeSkipped = false;
    return true;
}

std::string Number(double value)
{
    // std::to_string writes six decimals: "0.250000" is cut to "0.25", and "320.000000" to "320.",
    // which then loses its point.
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

bool IsDueEvery(int count, int n)
{
    // Must come before the remainder below, since count % 0 is undefined.
    if (n == 0)
        return false;
    if (n == -1)
        return true;
    // With n = 3 the counts 3, 6 and 9 are due. So is 0, which is why both callers turn a zero
    // count away first.
    return count % n == 0;
}

bool IsAdToBeShownOnGamePlay()
{
    if (InterstitialsBlocked())
        return false;
    if (Globals::NumGamesPlayedInThisSession == 0)
        return false;
    // A postponed ad bypasses the count and the rewarded-ad skip, and stays pending until one is
    // loaded.
    if (isShowAdPending) {
        if (!InterstitialLoaded())
            return false;
        isShowAdPending = false;
        return true;
    }
    if (Globals::WasAdShownOnPrevClick || !AdsMetadata::IsToBeRepeated)
        return false;
    if (!IsDueEvery(Globals::NumGamesPlayedInThisSession, AdsMetadata::ShowAfterSyncGames))
        return false;
    if (SkippedAfterRewardedAd())
        return false;
    if (InterstitialLoaded())
        return true;
    // The due ad is carried over to a later start instead of being lost until the count is next
    // due.
    isShowAdPending = true;
    return false;
}

bool IsAdToBeShownInSoloRoom()
{
    // Loading is tested before the skip flag here, so the flag is not spent when no ad could show.
    // A due solo ad that is not loaded is dropped, not kept pending.
    if (InterstitialsBlocked() || Globals::NumSoloGamesPlayedInThisSession == 0 || !InterstitialLoaded())
        return false;
    if (!IsDueEvery(Globals::NumSoloGamesPlayedInThisSession, AdsMetadata::ShowAfterAsyncGames))
        return false;
    return !SkippedAfterRewardedAd();
}

bool IsAdToBeShownInSoloRoomSafe()
{
    try {
        return IsAdToBeShownInSoloRoom();
    } catch (const std::exception&) {
        engine::Log::Error("Failed to check ad status");
        return false;
    }
}

bool CanBannerAdBeShown()
{
    return AdsMetadata::IsBannerAdsEnabled && !Globals::MyUser.VipPass.IsActive;
}

float GetBannerAdAnchorY()
{
    if (!AdsMetadata::IsBannerAdsEnabled)
        return 0;
    const engine::RectInt safeArea = engine::Screen::SafeArea();
    const float a = static_cast<float>(safeArea.y);
    const float h = static_cast<float>(engine::Screen::Height());
    const float w = static_cast<float>(engine::Screen::Width());
    // Guards the divisions by h below.
    if (h <= 0)
        return 0;
    LogDev("Anchor pos: safeAreaY: " + Number(a) + ", safeAreaHeight: " + Number(safeArea.height));
    float b = 0;
    if (BannerAdConfigMetadata::IsDeviceAspectRatioToBeUsed) {
        // Height grows with width up to a cap: a width of 1080 gives 185.625, while 1440 would
        // give 247.5 and is held at 220.
        const float bannerHeight = std::min(w / 320 * 55, 220.0f);
        LogDev("Anchor pos: setting max banner ad height: " + Number(bannerHeight));
        b = bannerHeight / h;
    } else {
        b = h > 2000 ? BannerAdConfigMetadata::AnchorYLargeDevice : BannerAdConfigMetadata::AnchorYSmallDevice;
    }
    LogDev("Anchor pos: screenWidth: " + Number(w) + ", screenHeight: " + Number(h) +
           ", safeAreaHeightPerc: " + Number(a / h));
    // With a = 60, h = 2400 and a banner height of 185.625, this is 0.025 + 0.077, about 0.102 of
    // the screen.
    const float anchor = a / h + b;
    LogDev("Anchor pos: banner anchor max y: " + Number(anchor));
    return anchor;
}

void UpdateNumGamesPlayedInSession()
{
    const engine::DateTime now = engine::DateTime::Now();
    if ((now - Globals::LastPlayedTime).TotalHours() > 24)
        Globals::NumGamesPlayedInThisSession = 1;
    else
        ++Globals::NumGamesPlayedInThisSession;
    // Stored after the comparison, so the gap runs from the last counted game: playing every 20
    // hours never restarts the count.
    Globals::LastPlayedTime = now;
    Globals::WasAdShownOnPrevClick = false;
}

bool IsAdMonetizationEnabled()
{
    return AdsMetadata::IsInterstitialAdsEnabled || AdsMetadata::IsBannerAdsEnabled;
}

} // namespace quillora::Utils
