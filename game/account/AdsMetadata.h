#pragma once

#include <optional>
#include <string>

namespace quillora {

// The ad switches, pacing and ad unit ids of the metadata document, refreshed at every load.
struct AdsMetadata {
    static inline bool IsBannerAdsEnabled = false;
    static inline bool IsInterstitialAdsEnabled = false;
    static inline int ShowAfterAsyncGames = 0;
    static inline int ShowAfterSyncGames = 0;
    static inline bool IsToBeRepeated = false;
    static inline std::optional<std::string> AdsBannerId;
    static inline std::optional<std::string> AdsRewardedId;
    static inline std::optional<std::string> AdsInterstitialId;
    static inline bool IsGDPRConsentGiven = false;
    static inline bool IsPrivacyConsentGiven = false;
    static inline bool ShowRealAdsInDevEnv = false;

    // Back to the values before the first load (tests).
    static void Reset();
};

} // namespace quillora
