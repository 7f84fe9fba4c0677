#pragma once

namespace quillora {

// Party timings and limits. The values below hold until the first load; a load overwrites every field (a key the
// document lacks gives 0 or false) except AreYouHereTimerSecs, which only a non-zero value replaces.
struct PartyMetadata {
    static inline int PremiumRoomCost = 1000;
    static inline int FreeRoomMaxPlayerCount = 5;
    static inline int SelectWordTimeSecs = 15;
    static inline int DrawingTimeSecs = 80;
    static inline int ResultsTimeSecs = 5;
    static inline int AbortedTimeSecs = 3;
    static inline int GuessRewardScore = 10;
    static inline int DrawingRewardScore = 5;
    static inline bool IsInterstitialAdsEnabled = false;
    static inline int ShowAdsAfterNumDrawings = 5;
    static inline int AreYouHereTimerSecs = 40;
    static inline int MaxRoundsInPublicRoom = 2;

    // Back to the values before the first load (tests).
    static void Reset();
};

} // namespace quillora
