/*
 * Checks when Utils asks for an interstitial at the start of a multiplayer or solo game, where the
 * banner anchor lies, and how the session's game count restarts. The tests set counters and flags
 * in Globals and limits in AdsMetadata, start the ads manager through the fixture, and then ask
 * Utils. Asking is not a pure query: it can set or clear the pending and skip flags, so the
 * sequence of asks matters as much as the counts.
 */
#include "tests/game/account/AdsFixture.h"

#include "engine/core/Screen.h"
#include "game/foundation/UtilsAdPacing.h"

using namespace quillora;

namespace {

class AdPacingTest : public accounttest::AdsTest {
protected:
    void SetUp() override
    {
        AdsTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so this check keeps
        // the rest from running on a half-built fixture.
        if (HasFatalFailure())
            return;
        AdsMetadata::IsInterstitialAdsEnabled = true;
        AdsMetadata::IsToBeRepeated = true;
        AdsMetadata::ShowAfterSyncGames = 3;
        AdsMetadata::ShowAfterAsyncGames = 2;
    }
    void TearDown() override
    {
        // The screen size and safe area are static state which the banner test changes, so they
        // are put back before the next test.
        engine::Screen::Reset();
        AdsTest::TearDown();
    }

    // The answers at the starts after 1..n counted multiplayer games, as "0"/"1".
    static std::string MultiplayerStarts(int games)
    {
        // Each pass really asks and may change the pending flag, so the digits depend on one
        // another. Afterwards the game counter is left at the last count.
        std::string answers;
        for (int count = 1; count <= games; ++count) {
            Globals::NumGamesPlayedInThisSession = count;
            answers += Utils::IsAdToBeShownOnGamePlay() ? '1' : '0';
        }
        return answers;
    }
};

// With a limit of 3 the ads fall on games 3 and 6. A limit of 0 turns them off, and -1 asks at
// each counted start. The row of six ones also shows that asking does not itself set
// WasAdShownOnPrevClick, since that flag would block the next start.
TEST_F(AdPacingTest, MultiplayerStartsAskForAnAdEveryNthGame)
{
    StartAds();
    const struct {
        int every;
        bool repeated;
        const char* answers;
    } cases[] = {{3, true, "001001"}, {0, true, "000000"}, {-1, true, "111111"}, {3, false, "000000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("every " + std::to_string(c.every) + (c.repeated ? "" : ", not repeated"));
        AdsMetadata::ShowAfterSyncGames = c.every;
        AdsMetadata::IsToBeRepeated = c.repeated;
        EXPECT_EQ(MultiplayerStarts(6), c.answers);
    }
    // Even -1 needs at least one counted game, so the very first start of a session stays free of
    // ads.
    Globals::NumGamesPlayedInThisSession = 0;
    AdsMetadata::ShowAfterSyncGames = -1;
    EXPECT_FALSE(Utils::IsAdToBeShownOnGamePlay()) << "no counted game yet";
    Globals::NumGamesPlayedInThisSession = 3;
    Globals::WasAdShownOnPrevClick = true;
    EXPECT_FALSE(Utils::IsAdToBeShownOnGamePlay()) << "the previous start showed one";
}

TEST_F(AdPacingTest, AnAdDueWithoutALoadedOneComesAtTheNextStartThatHasOne)
{
    // This must precede Init, so that the manager's first load finds no ad and the third start is
    // due with nothing to show.
    Ads().Script().available = false;
    Manager().Init();
    Settle();
    EXPECT_EQ(MultiplayerStarts(3), "000");
    EXPECT_TRUE(Utils::isShowAdPending);
    Globals::NumGamesPlayedInThisSession = 4;
    EXPECT_FALSE(Utils::IsAdToBeShownOnGamePlay()) << "still none loaded";
    Ads().Script().available = true;
    // The manager tries again by itself after its retry interval, and the extra second leaves room
    // for the load to finish.
    app->RunUntil([] { return AdsManager::Instance()->IsInterstitialAdAvailable(); },
                  AdsManager::kRetryIntervalSecs + 1, "an interstitial");
    // Four is not a multiple of three, so only the pending flag can bring this ad. Answering true
    // uses the flag up, and the same count asked again then gives false.
    EXPECT_TRUE(Utils::IsAdToBeShownOnGamePlay()) << "not due, but pending";
    EXPECT_FALSE(Utils::isShowAdPending);
    EXPECT_FALSE(Utils::IsAdToBeShownOnGamePlay());
}

// The skip flag is shared by both modes, and whichever asks first consumes it. Both orders are
// tried, to show that the other mode still gets its ad.
TEST_F(AdPacingTest, ARewardedAdCancelsExactlyOneDueInterstitialInEitherMode)
{
    StartAds();
    // Three multiplayer games against a limit of 3 and two solo games against a limit of 2 make
    // both modes due at once, so the first refusal can only come from the skip flag.
    Globals::NumGamesPlayedInThisSession = 3;
    Globals::NumSoloGamesPlayedInThisSession = 2;
    const struct {
        const char* first;
        std::function<bool()> firstAsk;
        std::function<bool()> secondAsk;
    } cases[] = {
        {"solo first", Utils::IsAdToBeShownInSoloRoomSafe, Utils::IsAdToBeShownOnGamePlay},
        {"multiplayer first", Utils::IsAdToBeShownOnGamePlay, Utils::IsAdToBeShownInSoloRoomSafe},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Globals::IsGamePlayAdToBeSkipped = true;
        EXPECT_FALSE(c.firstAsk());
        EXPECT_FALSE(Globals::IsGamePlayAdToBeSkipped);
        EXPECT_TRUE(c.secondAsk());
    }
    EXPECT_TRUE(LogHas("Skipping game play ad because user recently watched a rewarded ad."));
}

TEST_F(AdPacingTest, SoloGamesAskForAnAdEveryNthGameWhenOneIsLoaded)
{
    EXPECT_FALSE(Utils::IsAdToBeShownInSoloRoomSafe()) << "no ads manager start yet: nothing loaded";
    StartAds();
    std::string answers;
    // Zero is included because it is a multiple of every limit, yet must not count as due. With
    // the limit at 2 the answers turn true at 2 and 4.
    for (int count = 0; count <= 4; ++count) {
        Globals::NumSoloGamesPlayedInThisSession = count;
        answers += Utils::IsAdToBeShownInSoloRoomSafe() ? '1' : '0';
    }
    EXPECT_EQ(answers, "00101");
}

TEST_F(AdPacingTest, AVipPlayerGetsNoInterstitialAndNoBannerButTheAnchorStays)
{
    AdsMetadata::IsBannerAdsEnabled = true;
    AdsMetadata::ShowAfterSyncGames = -1;
    AdsMetadata::ShowAfterAsyncGames = -1;
    BannerAdConfigMetadata::AnchorYSmallDevice = 0.1f;
    StartAds();
    Globals::MyUser.VipPass.IsActive = true;
    EXPECT_EQ(MultiplayerStarts(3), "000");
    Globals::NumSoloGamesPlayedInThisSession = 1;
    EXPECT_FALSE(Utils::IsAdToBeShownInSoloRoomSafe());
    EXPECT_FALSE(Utils::CanBannerAdBeShown());
    EXPECT_FLOAT_EQ(Utils::GetBannerAdAnchorY(), 0.1f);
    EXPECT_TRUE(Utils::IsAdMonetizationEnabled());
}

// In aspect ratio mode the anchor is the banner height plus the bottom inset, divided by the
// screen height: (96 + 185.625) / 1920 is about 0.147 with the notch. At 1440 wide the height
// stops at 220, giving 220 / 2560, about 0.086. With the mode off, the configured small or large
// device value is returned as it is.
TEST_F(AdPacingTest, TheBannerAnchorFollowsTheScreenAndTheBannerSettings)
{
    AdsMetadata::IsBannerAdsEnabled = true;
    BannerAdConfigMetadata::AnchorYSmallDevice = 0.1f;
    BannerAdConfigMetadata::AnchorYLargeDevice = 0.07f;
    const struct {
        const char* what;
        int width, height, safeBottom;
        bool aspect;
        float anchor;
    } cases[] = {
        {"1080 wide, scaled banner", 1080, 1920, 0, true, 185.625f / 1920},
        {"1440 wide, capped at 220", 1440, 2560, 0, true, 220.0f / 2560},
        {"a notch below", 1080, 1920, 96, true, (96 + 185.625f) / 1920},
        {"small device", 1080, 1920, 0, false, 0.1f},
        {"large device", 1440, 2560, 0, false, 0.07f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Screen::SetSize(c.width, c.height);
        // The height shrinks by the same amount as the origin rises, so the top edge of the safe
        // area stays at the top of the screen and only the bottom inset varies.
        engine::Screen::SetSafeArea({0, c.safeBottom, c.width, c.height - c.safeBottom});
        BannerAdConfigMetadata::IsDeviceAspectRatioToBeUsed = c.aspect;
        EXPECT_FLOAT_EQ(Utils::GetBannerAdAnchorY(), c.anchor);
    }
    EXPECT_TRUE(LogHas("Anchor pos: setting max banner ad height: 185.625"));
    // With banners disabled the anchor is exactly 0, whatever the screen and the configured values
    // are.
    AdsMetadata::IsBannerAdsEnabled = false;
    EXPECT_EQ(Utils::GetBannerAdAnchorY(), 0);
}

// Exactly 24 hours still continues the session, while anything beyond restarts it. The restart
// gives 1 rather than 0, because the game being counted is already the first of the new session.
TEST_F(AdPacingTest, TheSessionCountRestartsAfterADayWithoutAGame)
{
    const struct {
        double hoursSinceLast;
        int before;
        int after;
    } cases[] = {{1, 4, 5}, {24, 4, 5}, {24.01, 4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hoursSinceLast);
        Globals::NumGamesPlayedInThisSession = c.before;
        Globals::WasAdShownOnPrevClick = true;
        Globals::LastPlayedTime = engine::DateTime::Now() - engine::TimeSpan::FromHours(c.hoursSinceLast);
        Utils::UpdateNumGamesPlayedInSession();
        EXPECT_EQ(Globals::NumGamesPlayedInThisSession, c.after);
        EXPECT_FALSE(Globals::WasAdShownOnPrevClick);
        // Exact equality works only while the engine clock stands still between the update and
        // this line.
        EXPECT_EQ(Globals::LastPlayedTime, engine::DateTime::Now());
    }
}

} // namespace
