// The typed records of the metadata document before its first load: what a fresh process starts with, and what
// each record's Reset gives back.

#include "MetadataRecordFlags.h"

#include "game/account/AdRewardMetadata.h"
#include "game/account/AdsMetadata.h"
#include "game/account/BannerAdConfigMetadata.h"
#include "game/account/PartyMetadata.h"
#include "game/account/ReportMetadata.h"
#include "game/account/TurnsMetadata.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace quillora;

namespace {

// Both tests share these checks, one in a new process and the other after Reset, so start values
// and reset values cannot drift apart unnoticed. The expectations are non-fatal, so one run
// reports every mismatch.
void ExpectValuesBeforeTheFirstLoad()
{
    for (int value : {TurnsMetadata::MaxCount, TurnsMetadata::Pack0Count, TurnsMetadata::Pack1Count,
                      TurnsMetadata::Pack1Cost, TurnsMetadata::Pack2Count, TurnsMetadata::Pack2Cost,
                      TurnsMetadata::Pack3Cost, AdsMetadata::ShowAfterAsyncGames, AdsMetadata::ShowAfterSyncGames,
                      AdRewardMetadata::MaxReward})
        EXPECT_EQ(value, 0);
    EXPECT_EQ(TurnsMetadata::Pack3Validity, std::nullopt);
    for (bool flag : accounttest::MetadataRecordFlags())
        EXPECT_FALSE(flag);
    EXPECT_EQ(AdsMetadata::AdsBannerId, std::nullopt);
    EXPECT_EQ(AdsMetadata::AdsRewardedId, std::nullopt);
    EXPECT_EQ(AdsMetadata::AdsInterstitialId, std::nullopt);
    EXPECT_EQ(BannerAdConfigMetadata::AnchorYSmallDevice, 0.0f);
    EXPECT_EQ(BannerAdConfigMetadata::AnchorYLargeDevice, 0.0f);
    EXPECT_EQ(AdRewardMetadata::CoinsReward, std::nullopt);
    // Before a load there is no reward list, and asking for reward 0 must still give 0.
    EXPECT_EQ(AdRewardMetadata::GetNextReward(0), 0);

    struct Timing {
        const char* name;
        int value;
        int start;
    };
    // Unlike the counts above, these settings start with non-zero values, so each row carries its
    // own expected number.
    const Timing party[] = {
        {"PremiumRoomCost", PartyMetadata::PremiumRoomCost, 1000},
        {"FreeRoomMaxPlayerCount", PartyMetadata::FreeRoomMaxPlayerCount, 5},
        {"SelectWordTimeSecs", PartyMetadata::SelectWordTimeSecs, 15},
        {"DrawingTimeSecs", PartyMetadata::DrawingTimeSecs, 80},
        {"ResultsTimeSecs", PartyMetadata::ResultsTimeSecs, 5},
        {"AbortedTimeSecs", PartyMetadata::AbortedTimeSecs, 3},
        {"GuessRewardScore", PartyMetadata::GuessRewardScore, 10},
        {"DrawingRewardScore", PartyMetadata::DrawingRewardScore, 5},
        {"ShowAdsAfterNumDrawings", PartyMetadata::ShowAdsAfterNumDrawings, 5},
        {"AreYouHereTimerSecs", PartyMetadata::AreYouHereTimerSecs, 40},
        {"MaxRoundsInPublicRoom", PartyMetadata::MaxRoundsInPublicRoom, 2},
    };
    // The name goes into the failure message because the numbers alone are ambiguous: 5 is the
    // start value of four settings.
    for (const Timing& t : party)
        EXPECT_EQ(t.value, t.start) << t.name;
    // The whole list is compared, so the order and the leading Select Category entry count too.
    EXPECT_EQ(ReportMetadata::reportCategories,
              (std::vector<std::string>{"Select Category", "Did not draw", "Wrote the word", "Bad drawing",
                                        "Offensive drawing", "Other"}));
}

// Moves every record away from its start value, as a load would.
void Load()
{
    // A value assigned in this function has to differ from its start value, or the reset test
    // could not tell a working Reset from one that skips the field. Here 3 and 4 replace 0.
    TurnsMetadata::MaxCount = TurnsMetadata::Pack0Count = TurnsMetadata::Pack1Count = TurnsMetadata::Pack1Cost = 3;
    TurnsMetadata::Pack2Count = TurnsMetadata::Pack2Cost = TurnsMetadata::Pack3Cost = 4;
    TurnsMetadata::Pack3Validity = "7d";
    AdsMetadata::IsBannerAdsEnabled = AdsMetadata::IsInterstitialAdsEnabled = AdsMetadata::IsToBeRepeated = true;
    AdsMetadata::IsGDPRConsentGiven = AdsMetadata::IsPrivacyConsentGiven = AdsMetadata::ShowRealAdsInDevEnv = true;
    AdsMetadata::ShowAfterAsyncGames = AdsMetadata::ShowAfterSyncGames = 2;
    AdsMetadata::AdsBannerId = AdsMetadata::AdsRewardedId = AdsMetadata::AdsInterstitialId = "id";
    BannerAdConfigMetadata::AnchorYSmallDevice = BannerAdConfigMetadata::AnchorYLargeDevice = 0.1f;
    BannerAdConfigMetadata::IsDeviceAspectRatioToBeUsed = true;
    AdRewardMetadata::CoinsReward = std::vector<int>{5, 9};
    AdRewardMetadata::MaxReward = 9;
    // No party number starts at 1; the lowest start value is 2, for MaxRoundsInPublicRoom.
    PartyMetadata::PremiumRoomCost = PartyMetadata::FreeRoomMaxPlayerCount = PartyMetadata::SelectWordTimeSecs = 1;
    PartyMetadata::DrawingTimeSecs = PartyMetadata::ResultsTimeSecs = PartyMetadata::AbortedTimeSecs = 1;
    PartyMetadata::GuessRewardScore = PartyMetadata::DrawingRewardScore = PartyMetadata::ShowAdsAfterNumDrawings = 1;
    PartyMetadata::AreYouHereTimerSecs = PartyMetadata::MaxRoundsInPublicRoom = 1;
    PartyMetadata::IsInterstitialAdsEnabled = true;
    ReportMetadata::reportCategories = {"Spam"};
}

void ResetAll()
{
    // The six calls match the six records changed in Load; a record added there needs its Reset
    // here too.
    TurnsMetadata::Reset();
    AdsMetadata::Reset();
    BannerAdConfigMetadata::Reset();
    AdRewardMetadata::Reset();
    PartyMetadata::Reset();
    ReportMetadata::Reset();
}

// Checked in a process started afresh for it, before anything has loaded or reset a record.
TEST(MetadataHoldersStartTest, AFreshProcessStartsWithTheValuesBeforeTheFirstLoad)
{
    // The threadsafe style runs the test binary again for the child. The fast style would only
    // fork, and the child would inherit any records that earlier tests had loaded or reset.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Failed expectations in the child do not reach the parent, so the child reports them through
    // its exit code: 1 if a check failed, otherwise 0. std::_Exit ends it at once, without running
    // static destructors or exit handlers.
    EXPECT_EXIT(
        {
            ExpectValuesBeforeTheFirstLoad();
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MetadataHoldersStartTest, ResetGivesTheSameValuesBack)
{
    // Without this step the records could still hold their start values, and the test would pass
    // even if Reset did nothing.
    Load();
    ResetAll();
    ExpectValuesBeforeTheFirstLoad();
}

} // namespace
