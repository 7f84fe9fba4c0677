#pragma once

#include "game/foundation/StaticFields.h"

namespace quillora {

// The fields with their values before the first load: one list for the declarations and Reset.
#define QUILLORA_PARTY_METADATA_FIELDS(FIELD) \
    FIELD(int, PremiumRoomCost, 1000) \
    FIELD(int, FreeRoomMaxPlayerCount, 5) \
    FIELD(int, SelectWordTimeSecs, 15) \
    FIELD(int, DrawingTimeSecs, 80) \
    FIELD(int, ResultsTimeSecs, 5) \
    FIELD(int, AbortedTimeSecs, 3) \
    FIELD(int, GuessRewardScore, 10) \
    FIELD(int, DrawingRewardScore, 5) \
    FIELD(bool, IsInterstitialAdsEnabled, false) \
    FIELD(int, ShowAdsAfterNumDrawings, 5) \
    FIELD(int, AreYouHereTimerSecs, 40) \
    FIELD(int, MaxRoundsInPublicRoom, 2)

// Party timings and limits. The values below hold until the first load; a load overwrites every field (a key the
// document lacks gives 0 or false) except AreYouHereTimerSecs, which only a non-zero value replaces.
struct PartyMetadata {
    QUILLORA_PARTY_METADATA_FIELDS(QUILLORA_DECLARE_STATIC_FIELD)

    // Back to the values before the first load (tests).
    static void Reset();
};

} // namespace quillora
