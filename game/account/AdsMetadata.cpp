#include "game/account/AdsMetadata.h"

namespace quillora {

void AdsMetadata::Reset()
{
    IsBannerAdsEnabled = false;
    IsInterstitialAdsEnabled = false;
    ShowAfterAsyncGames = 0;
    ShowAfterSyncGames = 0;
    IsToBeRepeated = false;
    AdsBannerId.reset();
    AdsRewardedId.reset();
    AdsInterstitialId.reset();
    IsGDPRConsentGiven = false;
    IsPrivacyConsentGiven = false;
    ShowRealAdsInDevEnv = false;
}

} // namespace quillora
