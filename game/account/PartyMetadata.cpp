#include "game/account/PartyMetadata.h"

namespace quillora {

void PartyMetadata::Reset()
{
    PremiumRoomCost = 1000;
    FreeRoomMaxPlayerCount = 5;
    SelectWordTimeSecs = 15;
    DrawingTimeSecs = 80;
    ResultsTimeSecs = 5;
    AbortedTimeSecs = 3;
    GuessRewardScore = 10;
    DrawingRewardScore = 5;
    IsInterstitialAdsEnabled = false;
    ShowAdsAfterNumDrawings = 5;
    AreYouHereTimerSecs = 40;
    MaxRoundsInPublicRoom = 2;
}

} // namespace quillora
