#pragma once

#include "game/foundation/StaticFields.h"

#include <optional>
#include <string>

namespace quillora {

// The fields with their values before the first load: one list for the declarations and Reset.
#define QUILLORA_ADS_METADATA_FIELDS(FIELD) \
    FIELD(bool, IsBannerAdsEnabled, false) \
    FIELD(bool, IsInterstitialAdsEnabled, false) \
    FIELD(int, ShowAfterAsyncGames, 0) \
    FIELD(int, ShowAfterSyncGames, 0) \
    FIELD(bool, IsToBeRepeated, false) \
    FIELD(std::optional<std::string>, AdsBannerId, {}) \
    FIELD(std::optional<std::string>, AdsRewardedId, {}) \
    FIELD(std::optional<std::string>, AdsInterstitialId, {}) \
    FIELD(bool, IsGDPRConsentGiven, false) \
    FIELD(bool, IsPrivacyConsentGiven, false) \
    FIELD(bool, ShowRealAdsInDevEnv, false)

// The ad switches, pacing and ad unit ids of the metadata document, refreshed at every load.
struct AdsMetadata {
    QUILLORA_ADS_METADATA_FIELDS(QUILLORA_DECLARE_STATIC_FIELD)

    // Back to the values before the first load (tests).
    static void Reset();
};

} // namespace quillora
