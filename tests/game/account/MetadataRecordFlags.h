#pragma once

#include "game/account/AdsMetadata.h"
#include "game/account/BannerAdConfigMetadata.h"
#include "game/account/PartyMetadata.h"

#include <vector>

namespace accounttest {

// Every flag of the typed metadata records; all false before the first load and after a load that lacks them.
inline std::vector<bool> MetadataRecordFlags()
{
    using namespace quillora;
    return {AdsMetadata::IsBannerAdsEnabled,     AdsMetadata::IsInterstitialAdsEnabled,
            AdsMetadata::IsToBeRepeated,         AdsMetadata::IsGDPRConsentGiven,
            AdsMetadata::IsPrivacyConsentGiven,  AdsMetadata::ShowRealAdsInDevEnv,
            BannerAdConfigMetadata::IsDeviceAspectRatioToBeUsed, PartyMetadata::IsInterstitialAdsEnabled};
}

} // namespace accounttest
