#pragma once

namespace quillora::Utils {

// When a game start or a finished solo game is followed by an interstitial ad, whether the banner may show and
// where the game scenes put the top of the banner area. The thresholds come from AdsMetadata and
// BannerAdConfigMetadata, the counters from Globals; AdsManager says whether an interstitial is loaded.
//
// "Due every n games": a count c is due when c % n == 0; n == 0 never makes a count due, n == -1 every count.

// An interstitial was due at a multiplayer start but none was loaded: the next start shows one as soon as one is
// loaded, due or not. Globals::Reset clears it.
inline bool isShowAdPending = false;

// A multiplayer game starts or is played again: true means the ad break comes before the game.
bool IsAdToBeShownOnGamePlay();
// The correct-guess popup of a solo game closes. Anything that fails answers false (logged).
bool IsAdToBeShownInSoloRoom();
bool IsAdToBeShownInSoloRoomSafe();
// Banners enabled and no active VIP pass.
bool CanBannerAdBeShown();
// The top of the banner area as a fraction of the screen height; 0 with banners disabled.
float GetBannerAdAnchorY();
// A multiplayer result screen opens: the session count restarts at 1 after more than 24 hours without a counted
// game, else counts one more; the game-play ad of the previous start is forgotten.
void UpdateNumGamesPlayedInSession();
// Interstitials or banners are enabled.
bool IsAdMonetizationEnabled();
// Whether the count is due every n games (see above).
bool IsDueEvery(int count, int n);

} // namespace quillora::Utils
