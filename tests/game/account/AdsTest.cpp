/*
 * Drives AdsManager through the local ads client, whose Script decides whether loads find an ad,
 * whether a show fails and whether a rewarded ad pays. Tests set the static records and Globals
 * first, start the ads, then advance the app's clock and check the client's recorded calls, the
 * server's requests and the popups. A shown ad is used up, so loops wait for the next one before
 * they go on. Retries, coin rewards and routing by the purpose flags in Globals make up most of
 * it; the age gate, the banner and the login screen come last.
 */
#include "AdsFixture.h"

#include "game/account/AgeGate.h"
#include "game/account/ContentRating.h"
#include "game/foundation/UtilsAdPacing.h"
#include "game/scenes/LoginScene.h"

#include "engine/json/JsonView.h"

using namespace quillora;
using accounttest::AdsTest;

namespace {

// Replaces the whole published document with one that holds this single flag, so a test needing
// other metadata must set it afterwards. A new object is published because readers see the
// document as const.
void SetFeatureControl(bool useAdContentSettings)
{
    engine::Json metadata = engine::Json::object();
    // Indexing a missing key creates it, so the nested object needs no separate step.
    metadata["featureControl"]["useAdContentSettings"] = useAdContentSettings;
    Globals::Metadata = std::make_shared<const engine::Json>(std::move(metadata));
}

// With the content settings off, the strictest request is made whatever the rating: tags on and
// "G". With them on, "MA" alone turns the tags off, and a value that is no rating, such as
// "skipped", falls back to "G".
TEST_F(AdsTest, TheContentRatingGivesTheRequestSettings)
{
    const struct {
        bool useSettings;
        const char* rating;
        bool tags;
        const char* maxRating;
    } cases[] = {
        {false, "MA", true, "G"},         {false, "PG", true, "G"},       {true, "MA", false, "MA"},
        {true, "T", true, "T"},           {true, "PG", true, "PG"},       {true, "G", true, "G"},
        {true, "skipped", true, "G"},     {true, "NotSelected", true, "G"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rating) + (c.useSettings ? " with" : " without") + " the content settings");
        SetFeatureControl(c.useSettings);
        Config::SetAdContentRating(c.rating);
        EXPECT_EQ(ContentRating::GetTagForChildDirectedTreatment(), c.tags);
        EXPECT_EQ(ContentRating::GetTagForUnderAgeOfConsent(), c.tags);
        EXPECT_EQ(ContentRating::GetAdContentRating(), c.maxRating);
    }
}

TEST_F(AdsTest, InitStartsTheSdkOncePerProcessAndLoadsEachKind)
{
    // The settings come before StartAds because the SDK receives its configuration at
    // initialization.
    SetFeatureControl(true);
    Config::SetAdContentRating("MA");
    Config::SetIsSoundOn(false);
    Globals::MyUser.AdDebugDeviceId = "device-42";
    AdsMetadata::IsPrivacyConsentGiven = true;
    AdsMetadata::IsInterstitialAdsEnabled = true;
    AdsMetadata::IsBannerAdsEnabled = true;
    StartAds();
    // A second Init must add nothing: the counts below stay at 1 and the list of loads has no
    // repeats.
    Manager().Init();
    Settle();

    const auto& configuration = Ads().Configuration();
    EXPECT_EQ(configuration.tagForChildDirectedTreatment, services::ads::Tag::False);
    EXPECT_EQ(configuration.tagForUnderAgeOfConsent, services::ads::Tag::False);
    EXPECT_EQ(configuration.maxAdContentRating, services::ads::MaxAdContentRating::MA);
    EXPECT_EQ(configuration.testDeviceIds, std::vector<std::string>{"device-42"});
    EXPECT_TRUE(Ads().IsMuted()) << "sound is off";
    EXPECT_EQ(CountCalls("Initialize"), 1);
    EXPECT_EQ(CountCalls("SetMediationConsent(mediation1, privacy.consent=true)"), 1);
    // Consent was given for privacy but not for GDPR, so the two are passed on separately with
    // different values.
    EXPECT_EQ(CountCalls("SetMediationConsent(mediation1, gdpr.consent=false)"), 1);
    EXPECT_EQ(CountCalls("SetPauseOnBackground(true)"), 1);
    // Outside "prod" the test units, in the order rewarded, interstitial, banner; the banner is hidden at once.
    std::vector<std::string> loads;
    // Keeps loads of every kind and the banner's hide calls in the order they were made, and drops
    // the configuration calls.
    for (const std::string& call : Ads().Calls())
        if (call.find("Load(") != std::string::npos || call.starts_with("banner.Hide"))
            loads.push_back(call);
    EXPECT_EQ(loads, (std::vector<std::string>{"rewarded.Load(test/rewarded)", "interstitial.Load(test/interstitial)",
                                               "banner.Load(test/banner)", "banner.Hide(test/banner)"}));
}

TEST_F(AdsTest, UnitIdsAreTheTestUnitsOutsideProdUnlessRealAdsAreAsked)
{
    // Made-up ids that differ from the test units, so the result shows which source was used.
    AdsMetadata::AdsBannerId = "real-banner";
    AdsMetadata::AdsInterstitialId = "real-interstitial";
    AdsMetadata::AdsRewardedId = "real-rewarded";
    const struct {
        std::string env;
        bool realInDev;
        // Real units are expected in prod, and outside it only when ShowRealAdsInDevEnv is set.
        bool real;
    } cases[] = {{Constants::Environment::ProdEnv, false, true},
                 {Constants::Environment::LocalEnv, false, false},
                 {Constants::Environment::LocalEnv, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env + (c.realInDev ? " with real ads" : ""));
        Constants::Environment::CurrentEnv = c.env;
        AdsMetadata::ShowRealAdsInDevEnv = c.realInDev;
        EXPECT_EQ(Manager().GetBannerAdId(), c.real ? "real-banner" : AdsManager::TEST_BANNER_AD_ID);
        EXPECT_EQ(Manager().GetInterstitialAdId(), c.real ? "real-interstitial" : AdsManager::TEST_INTERSTITIAL_AD_ID);
        EXPECT_EQ(Manager().GetRewardedAdId(), c.real ? "real-rewarded" : AdsManager::TEST_REWARDED_AD_ID);
    }
    // The environment is static and outlives the test, so it is left at local.
    Constants::Environment::CurrentEnv = Constants::Environment::LocalEnv;
}

TEST_F(AdsTest, DisabledInterstitialsAreNeverLoadedShownRetriedOrAnnounced)
{
    // Everything else says an ad is due: three games of each kind were played and repeating is on.
    // Against a limit of -1 a bare comparison (3 >= -1) or remainder (3 % -1 == 0) would announce
    // one, so the negative limit has to be ruled out first.
    AdsMetadata::ShowAfterSyncGames = -1;
    AdsMetadata::ShowAfterAsyncGames = -1;
    AdsMetadata::IsToBeRepeated = true;
    Globals::NumGamesPlayedInThisSession = 3;
    Globals::NumSoloGamesPlayedInThisSession = 3;
    StartAds();
    // Both entry points are tried, the direct show and the one used around game play.
    Manager().ShowInterstitialAd();
    Manager().ShowAdOnGamePlay();
    // Gives a delayed load or retry time to appear before the count.
    app->Advance(60);
    // The prefix ends at the dot, so it matches loads and shows alike.
    EXPECT_EQ(CountCalls("interstitial."), 0) << "no load and no show";
    EXPECT_FALSE(Manager().IsRetryingInterstitialAd());
    EXPECT_FALSE(Utils::IsAdToBeShownOnGamePlay());
    EXPECT_FALSE(Utils::IsAdToBeShownInSoloRoomSafe());
    EXPECT_TRUE(LogHas("Not loading interstitial ad. Disabled in metadata"));
}

TEST_F(AdsTest, RepeatedAsksWithoutAnAdRunOneRetryLoopOfTwentyLoads)
{
    Ads().Script().available = false;
    // Asking has a side effect: when no ad is loaded, IsRewardedAdAvailable starts the retry loop.
    // Five asks in a row must start just one, or the number of loads below would multiply.
    for (int ask = 0; ask < 5; ++ask)
        EXPECT_FALSE(Manager().IsRewardedAdAvailable());
    EXPECT_TRUE(Manager().IsRetryingRewardedAd());
    // The loop makes one load per interval, so after this many steps it has used up its limit.
    for (int step = 0; step < AdsManager::kMaxRetryLoads; ++step) {
        app->Advance(AdsManager::kRetryIntervalSecs);
        EXPECT_FALSE(Manager().IsRewardedAdAvailable()) << "asking again starts no second loop";
    }
    // One second past the last step, so the final load has surely been made but the wait after it
    // is still running.
    app->Advance(1);
    EXPECT_EQ(CountCalls("rewarded.Load"), AdsManager::kMaxRetryLoads);
    EXPECT_TRUE(Manager().IsRetryingRewardedAd()) << "the wait after the last load";
    // The loop ends only after this last wait, and without another load.
    app->Advance(AdsManager::kRetryIntervalSecs);
    EXPECT_FALSE(Manager().IsRetryingRewardedAd());
    EXPECT_EQ(CountCalls("rewarded.Load"), AdsManager::kMaxRetryLoads) << "the loop has ended";

    // The next ask starts a new loop, which finds an ad again.
    Ads().Script().available = true;
    // Still false, although an ad could be had now: the ask starts the loop, and its first load
    // comes later.
    EXPECT_FALSE(Manager().IsRewardedAdAvailable());
    app->RunUntil([] { return AdsManager::Instance()->IsRewardedAdAvailable(); }, AdsManager::kRetryIntervalSecs + 1,
                  "the new loop's ad");
}

TEST_F(AdsTest, AFailedInterstitialLoadIsRetriedAndReportedOncePerProcess)
{
    AdsMetadata::IsInterstitialAdsEnabled = true;
    Ads().Script().available = false;
    // Init is called directly because StartAds would wait for an ad that cannot load.
    Manager().Init();
    Settle();
    // The failed load starts this loop by itself; nobody has asked for an interstitial.
    EXPECT_TRUE(Manager().IsRetryingInterstitialAd());
    // Long enough for several failed loads, while the analytics event must be sent just once.
    app->Advance(AdsManager::kRetryIntervalSecs * 3 + 1);
    EXPECT_EQ(Analytics().EventsNamed("InterstitialAdFailedToLoad").size(), 1u);
    EXPECT_TRUE(LogHas("interstitial ads failed to load: No fill"));
    Ads().Script().available = true;
    app->RunUntil([] { return AdsManager::Instance()->IsInterstitialAdAvailable(); },
                  AdsManager::kRetryIntervalSecs + 1, "the next retry's interstitial");
}

TEST_F(AdsTest, AdBreaksPayTheCoinListByBreakCountThenShowTheAd)
{
    // The reward is picked by the number of the break: the first pays 10 and the second 20. The
    // third is past the end of the list and still pays 20, which is both the last entry and
    // MaxReward.
    AdRewardMetadata::CoinsReward = std::vector<int>{10, 20};
    AdRewardMetadata::MaxReward = 20;
    AdsMetadata::IsInterstitialAdsEnabled = true;
    StartAds();
    const struct {
        Constants::GamePlayAdType type;
        const char* gameMode;
        int coins;
    } breaks[] = {{Constants::GamePlayAdType::Multiplayer, "sync", 10},
                  {Constants::GamePlayAdType::Solo, "async", 20},
                  {Constants::GamePlayAdType::Party, "sync", 20}};
    int index = 0;
    for (const auto& b : breaks) {
        SCOPED_TRACE(b.gameMode);
        Globals::GamePlayAdType = b.type;
        // Showing the ad sets this flag, as checked at the end of the round, so it is cleared
        // before each break.
        Globals::WasAdShownOnPrevClick = false;
        SceneHandler::Instance()->ShowAdBreak();
        EXPECT_EQ(app->TextOf("TextCoinReward"), "+" + std::to_string(b.coins));
        // Lets the request reach the server without running through the countdown, so the order of
        // reward and ad can be checked.
        Settle();
        auto sent = RequestsTo("/user/uid-7/interstitialAdWatched");
        ASSERT_EQ(sent.size(), static_cast<size_t>(index + 1)) << "sent before the ad shows";
        // adCount is the running number of breaks, while gameMode is "async" for solo and "sync"
        // for the other two types.
        const engine::Json body = Body(sent.back());
        std::vector<std::string> keys;
        for (const auto& item : body.items())
            keys.push_back(item.key());
        // The order is checked too: Json keeps keys as they were inserted.
        EXPECT_EQ(keys, (std::vector<std::string>{"coins", "gameMode", "adCount", "extra"}));
        EXPECT_EQ(body["coins"], b.coins);
        EXPECT_EQ(body["gameMode"], b.gameMode);
        EXPECT_EQ(body["adCount"], index + 1);
        EXPECT_EQ(CountCalls("interstitial.Show"), index) << "the ad waits for the one-second countdown";
        // A little more than the countdown, after which the ad shows and the break container
        // closes.
        app->Advance(1.1);
        EXPECT_EQ(CountCalls("interstitial.Show"), index + 1);
        EXPECT_FALSE(Shown("ContainerAdBreak"));
        EXPECT_TRUE(Globals::WasAdShownOnPrevClick);
        // The shown ad is used up, and the next break needs another one.
        app->RunUntil([] { return AdsManager::Instance()->IsInterstitialAdAvailable(); }, 2, "the next interstitial");
        ++index;
    }
    // Three breaks but one call, as only the party type resumes through the hook; the solo type
    // leaves the log line below.
    EXPECT_EQ(calls, (std::vector<std::string>{"ResumePartyActionAfterAd"}));
    EXPECT_TRUE(LogHas("AdsManager: no solo guessing screen to reload after the ad"));
}

// Whatever happens to the ad, the game behind it must go on, or the player would be stuck. Each
// outcome is run with each game type, and the hook must be called exactly once for a party and not
// at all for the others.
TEST_F(AdsTest, TheInterruptedFlowGoesOnWhetherOrNotTheInterstitialShows)
{
    AdsMetadata::IsInterstitialAdsEnabled = true;
    const struct {
        const char* what;
        bool loaded;
        bool failShow;
    } cases[] = {{"shown and closed", true, false}, {"failed to show", true, true}, {"none loaded", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto type : {Constants::GamePlayAdType::Solo, Constants::GamePlayAdType::Party,
                          Constants::GamePlayAdType::Multiplayer}) {
            calls.clear();
            Globals::GamePlayAdType = type;
            Ads().Script().available = c.loaded;
            // Affects one show only, so it is set again for each game type.
            if (c.failShow)
                Ads().Script().failNextShow = "Ad expired";
            // Init runs in the first round alone; later rounds use the ads that were loaded after
            // it.
            if (!Globals::IsAdsInitialized)
                Manager().Init();
            app->RunFrames(4);
            Manager().ShowInterstitialAd();
            app->Advance(0.5);
            const std::vector<std::string> expected =
                type == Constants::GamePlayAdType::Party ? std::vector<std::string>{"ResumePartyActionAfterAd"}
                                                         : std::vector<std::string>{};
            EXPECT_EQ(calls, expected);
            if (type == Constants::GamePlayAdType::Solo) {
                EXPECT_TRUE(LogHas("AdsManager: no solo guessing screen to reload after the ad"));
            }
            // Puts the supply back and waits for an ad, so the next round does not depend on how
            // this one ended. The wait covers a full interval because the load may have to come
            // from the retry loop.
            Ads().Script().available = true;
            app->RunUntil([] { return AdsManager::Instance()->IsInterstitialAdAvailable(); },
                          AdsManager::kRetryIntervalSecs + 1, "a new interstitial");
        }
    }
}

// A loop still waiting for its next load must not take the ad the player is watching: its reward and its close
// would never come.
TEST_F(AdsTest, ARetryLoopLeavesTheAdOnScreenAlone)
{
    // Finding no ad at first is what gets both retry loops running.
    AdsMetadata::IsInterstitialAdsEnabled = true;
    Globals::GamePlayAdType = Constants::GamePlayAdType::Party;
    Ads().Script().available = false;
    Manager().Init();
    Settle();
    // This ask starts the rewarded loop; the interstitial one is already running after its failed
    // load.
    EXPECT_FALSE(Manager().IsRewardedAdAvailable());
    ASSERT_TRUE(Manager().IsRetryingRewardedAd());
    ASSERT_TRUE(Manager().IsRetryingInterstitialAd()) << "started by the failed load";
    Ads().Script().available = true;
    // One interval takes both loops to their next load, which now succeeds. The loops have not
    // ended yet, which is the state the test needs.
    app->Advance(AdsManager::kRetryIntervalSecs + 0.5);
    ASSERT_TRUE(Manager().IsRewardedAdAvailable());
    ASSERT_TRUE(Manager().IsInterstitialAdAvailable());

    // Both ads stay on screen past the loops' next turn.
    const double viewing = AdsManager::kRetryIntervalSecs * 1.5;
    // The client counts viewing time in frames, so the seconds are divided by the frame length. At
    // one and a half intervals the ads outlast the loops' next turn, which comes less than one
    // interval from now.
    Ads().Script().viewingFrames = static_cast<int>(viewing / testsupport::TestApp::kFrame);
    Manager().ShowRewardedAd();
    Manager().ShowInterstitialAd();
    // The extra second covers the delays between an ad's events and their handling.
    app->Advance(viewing + 1);
    Settle();
    EXPECT_EQ(RequestsTo("/user/uid-7/adWatched").size(), 1u) << "the rewarded ad paid";
    EXPECT_EQ(calls, (std::vector<std::string>{"ResumePartyActionAfterAd"})) << "the interstitial closed";
}

// One rewarded ad serves four features, and a flag in Globals tells which one asked. No flag means
// the generic button. Each route is recognized by its log line or its request, and the flag must
// be gone afterwards so it cannot steer the next reward.
TEST_F(AdsTest, ARewardGoesToTheFeatureThatAskedForIt)
{
    // 2 of 5 turns leaves room for the turn the ad buys.
    Globals::MyUser.Turns.Count = 2;
    TurnsMetadata::MaxCount = 5;
    StartAds();
    const struct {
        const char* what;
        // Points to the flag to raise; null stands for the generic button.
        bool* flag;
        const char* call;
        const char* request;
    } routes[] = {
        {"the draw reward", &Globals::IsAdForDrawReward, "AdsManager: no solo drawing reward for the ad", nullptr},
        {"the letters", &Globals::IsAdForRevealingLetters,
         "AdsManager: no solo guessing screen for the letters of the ad", nullptr},
        {"a turn", &Globals::IsAdForBuyingCanvas, nullptr, "/user/uid-7/buyTurn"},
        {"the generic button", nullptr, nullptr, "/user/uid-7/adWatched"},
    };
    for (const auto& r : routes) {
        SCOPED_TRACE(r.what);
        calls.clear();
        // Requests of earlier routes stay recorded, so the checks use the difference.
        const size_t turnsBefore = RequestsTo("/user/uid-7/buyTurn").size();
        const size_t watchedBefore = RequestsTo("/user/uid-7/adWatched").size();
        // The previous route set this one, and the generic route sets the next, so both start from
        // false each time.
        Globals::IsGamePlayAdToBeSkipped = false;
        Globals::IsAdWatchedInThisSession = false;
        if (r.flag)
            *r.flag = true;
        WatchRewardedAd();
        if (r.call) {
            EXPECT_TRUE(LogHas(r.call)) << "the solo screen it goes to";
        }
        // An absent request becomes an empty string, which matches neither ending, so both
        // differences must then be 0. For a turn they must be 1 and 0, for the generic button 0
        // and 1.
        const std::string request = r.request ? r.request : "";
        EXPECT_EQ(RequestsTo("/user/uid-7/buyTurn").size() - turnsBefore, request.ends_with("buyTurn") ? 1u : 0u);
        EXPECT_EQ(RequestsTo("/user/uid-7/adWatched").size() - watchedBefore, request.ends_with("adWatched") ? 1u : 0u);
        // Only the generic button counts as an ad watched in this session.
        EXPECT_EQ(Globals::IsAdWatchedInThisSession, r.flag == nullptr);
        EXPECT_TRUE(Globals::IsGamePlayAdToBeSkipped) << "the next due interstitial is skipped";
        EXPECT_FALSE(Globals::IsAdForDrawReward || Globals::IsAdForRevealingLetters || Globals::IsAdForBuyingCanvas);
        app->RunUntil([] { return AdsManager::Instance()->IsRewardedAdAvailable(); }, 2, "the next rewarded ad");
    }
    const auto turns = RequestsTo("/user/uid-7/buyTurn");
    ASSERT_EQ(turns.size(), 1u);
    // The one turn request names the ad as its payment.
    EXPECT_EQ(Body(turns[0])["pack"], "pack0");
    EXPECT_EQ(Body(turns[0])["paymentMode"], "ad");
}

TEST_F(AdsTest, TheGenericRewardShowsThePopupAndTheNextOfferOfTheReply)
{
    // Replaces the plain success set by the fixture with a reply that carries the next offer.
    server.On("/api/user/uid-7/adWatched",
              testsupport::Reply{200, R"({"success":0,"data":{"nextAdReward":{"coins":5,"bombs":2}}})",
                                 "application/json", {}});
    // The popup shows what the button had promised, so it must read 30 and not an amount from the
    // reply, which describes the next ad.
    Globals::MyUser.PrevAdRewardItemCount = 30;
    int updates = 0;
    auto sub = Globals::UserDetailsUpdatedEvent.Add([&] { ++updates; });
    StartAds();
    WatchRewardedAd();
    EXPECT_TRUE(Shown("ContainerGotReward"));
    EXPECT_EQ(app->TextOf("TextRewardAmount"), "30") << "the reward the button offered";
    // The offer is read key by key and the later one overwrites: first coins with 5, then bombs
    // with 2, which stays.
    EXPECT_EQ(Globals::MyUser.NextAdRewardItemType, "bombs") << "the last key counts";
    EXPECT_EQ(Globals::MyUser.NextAdRewardItemCount, 2);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(Shown("LoadingSpinner"));

    // A refusal shows nothing and keeps the offer; an empty offer leaves no type.
    const struct {
        const char* reply;
        std::optional<std::string> type;
        int count;
    } cases[] = {{R"({"success":1,"data":{"reason":"limit"}})", "bombs", 2},
                 {R"({"success":0,"data":{"nextAdReward":{}}})", std::nullopt, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // Hides the popup of the round before, so a visible one must come from this reply.
        SceneHandler::Instance()->HidePopupGotReward();
        server.On("/api/user/uid-7/adWatched", testsupport::Reply{200, c.reply, "application/json", {}});
        app->RunUntil([] { return AdsManager::Instance()->IsRewardedAdAvailable(); }, 2, "the next rewarded ad");
        WatchRewardedAd();
        // For the refusal the type is unchanged at "bombs" and has a value, so both parts are
        // false and no popup is expected. For the empty offer both sides are nullopt, the second
        // part is true, and the popup must show: the reward itself was granted.
        EXPECT_EQ(Shown("ContainerGotReward"), c.type != Globals::MyUser.NextAdRewardItemType || !c.type.has_value());
        EXPECT_EQ(Globals::MyUser.NextAdRewardItemType, c.type);
        EXPECT_EQ(Globals::MyUser.NextAdRewardItemCount, c.count);
    }
}

// The purpose flags are raised before the show and must be cleared even if no reward comes. A flag
// left behind would send the next generic reward to the wrong feature.
TEST_F(AdsTest, ARewardedAdThatPaysNothingLeavesNoPurposeBehind)
{
    Globals::MyUser.Turns.Count = 2;
    TurnsMetadata::MaxCount = 5;
    const struct {
        const char* what;
        std::function<void(services::ads::AdsScript&)> script;
        bool loaded;
    } cases[] = {
        {"closed before the reward", [](services::ads::AdsScript& s) { s.rewardedPays = false; }, true},
        {"failed to show", [](services::ads::AdsScript& s) { s.failNextShow = "Ad expired"; }, true},
        {"none loaded", [](services::ads::AdsScript& s) { s.available = false; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a fresh script, so a setting of the case before cannot leak into this one.
        Ads().Script() = services::ads::AdsScript{};
        if (!Globals::IsAdsInitialized)
            StartAds();
        app->RunUntil([] { return AdsManager::Instance()->IsRewardedAdAvailable(); },
                      AdsManager::kRetryIntervalSecs * 2 + 1, "a rewarded ad");
        // Changed only after an ad is loaded, since the first two cases need one to show.
        c.script(Ads().Script());
        if (!c.loaded) {
            WatchRewardedAd();  // uses up the loaded one; the next load finds none
            app->Advance(1);
        }
        // Two flags at once, to check that clearing does not stop at the first one.
        Globals::IsAdForBuyingCanvas = true;
        Globals::IsAdForRevealingLetters = true;
        WatchRewardedAd();
        EXPECT_FALSE(Globals::IsAdForBuyingCanvas);
        EXPECT_FALSE(Globals::IsAdForRevealingLetters);
    }
    // So the next generic reward goes to the generic route, not to a turn.
    const size_t watched = RequestsTo("/user/uid-7/adWatched").size();
    // Back to a working client; the wait allows two intervals because the last case left no ad and
    // a loop that may be between loads.
    Ads().Script() = services::ads::AdsScript{};
    app->RunUntil([] { return AdsManager::Instance()->IsRewardedAdAvailable(); },
                  AdsManager::kRetryIntervalSecs * 2 + 1, "a rewarded ad");
    WatchRewardedAd();
    // The count was taken just before, because using up the loaded ad above has already paid a
    // generic reward.
    EXPECT_EQ(RequestsTo("/user/uid-7/adWatched").size(), watched + 1);
    EXPECT_TRUE(RequestsTo("/user/uid-7/buyTurn").empty());
}

TEST_F(AdsTest, TheBannerShowsOnlyWhenEnabledAndWithoutAPass)
{
    const struct {
        bool enabled;
        bool vip;
        bool shows;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.enabled ? "enabled" : "disabled") + (c.vip ? ", VIP" : ""));
        AdsMetadata::IsBannerAdsEnabled = c.enabled;
        Globals::MyUser.VipPass.IsActive = c.vip;
        // Ads start once, in the first case with banners enabled, so the later cases show that the
        // flags are read at each show and not just at Init.
        if (!Globals::IsAdsInitialized)
            StartAds();
        // Hides what the previous case showed, so the result belongs to this call.
        Manager().HideBannerAd();
        Manager().ShowBannerAd();
        EXPECT_EQ(Manager().IsShowingBannerAd(), c.shows);
    }
}

// An ads client that cannot make a banner view: the banner is left out, and nothing else changes.
class NoBannerAds : public services::ads::LocalAds {
public:
    std::unique_ptr<services::ads::BannerAd> CreateBanner(std::string, services::ads::AdSize,
                                                          services::ads::BannerPosition) override
    {
        // AdsManager has to cope with null here: it logs the error and attaches no listeners.
        return nullptr;
    }
};

TEST_F(AdsTest, WithoutABannerViewTheOtherAdsStillLoad)
{
    // Must come before StartAds, which creates the banner. The class derives from LocalAds, so the
    // fixture's cast still works.
    services::Services::SetAds(std::make_shared<NoBannerAds>());
    AdsMetadata::IsBannerAdsEnabled = true;
    // Waits for a rewarded ad, so getting one shows that the missing banner did not stop the other
    // loads.
    StartAds();
    EXPECT_TRUE(LogHas("ERROR: Banner view is null. Not adding event listeners"));
    // Both calls must cope with the missing view, and the state must stay "not showing".
    Manager().ShowBannerAd();
    Manager().HideBannerAd();
    EXPECT_FALSE(Manager().IsShowingBannerAd());
}

// Opens the age gate in the active scene on top of the ads fixture, whose server already answers
// updateContentRating with success.
class AgeGateTest : public AdsTest {
protected:
    // Can be called again within a test, once per case; gate then points to the newest popup. The
    // frame gives the new component its start before the test acts on it.
    void OpenGate()
    {
        auto& popup = engine::SceneManager::GetActiveScene().CreateRoot("PopupAgeGate");
        gate = &popup.AddComponent<AgeGate>();
        app->RunFrames(1);
    }
    // Not owned: the component belongs to the popup object in the scene. Null until OpenGate has
    // run.
    AgeGate* gate = nullptr;
};

TEST_F(AgeGateTest, ConfirmWithoutAGroupKeepsThePopup)
{
    OpenGate();
    gate->ConfirmAgeSelection();
    EXPECT_EQ(ToastShown(), "Please select your age");
    // Gives a wrongly sent request time to arrive, so the check for none means something.
    Settle();
    EXPECT_TRUE(Shown("PopupAgeGate"));
    EXPECT_TRUE(RequestsTo("/user/uid-7/updateContentRating").empty());
}

// The choice is kept on the device first and then sent. The popup must close even after a server
// error, so that a failing server cannot lock the player out.
TEST_F(AgeGateTest, TheChoiceIsStoredAndSentAndThePopupClosesWhateverTheServerAnswers)
{
    const struct {
        const char* what;
        std::function<void(AgeGate&)> act;
        int status;
        const char* stored;
    } cases[] = {
        {"a group", [](AgeGate& g) { g.MarkAgeGroupSelected("T"); g.ConfirmAgeSelection(); }, 200, "T"},
        {"skipped", [](AgeGate& g) { g.SkipAgeSelection(); }, 200, "skipped"},
        {"a server error", [](AgeGate& g) { g.MarkAgeGroupSelected("PG"); g.ConfirmAgeSelection(); }, 500, "PG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = RequestsTo("/user/uid-7/updateContentRating").size();
        // The body says success in all cases, so in the last one the status 500 alone marks the
        // error.
        server.On("/api/user/uid-7/updateContentRating", testsupport::Reply{c.status, kOk, "application/json", {}});
        OpenGate();
        c.act(*gate);
        // Checked before any frame runs: the rating is stored at once and does not wait for the
        // reply.
        EXPECT_EQ(Config::AdContentRating(), c.stored);
        Settle();
        auto sent = RequestsTo("/user/uid-7/updateContentRating");
        ASSERT_EQ(sent.size(), before + 1);
        // The value sent is the value stored, including "skipped" when no group was chosen.
        EXPECT_EQ(Body(sent.back())["rating"], c.stored);
        EXPECT_FALSE(Shown("PopupAgeGate"));
        // The spinner must go away after an error as well, or it would cover the screen.
        EXPECT_FALSE(Shown("LoadingSpinner"));
    }
}

// The sign-in screen has no room for the banner: it is hidden as the screen starts.
TEST_F(AdsTest, TheLoginScreenHidesTheBanner)
{
    AdsMetadata::IsBannerAdsEnabled = true;
    StartAds();
    Manager().ShowBannerAd();
    // Loading the banner already hid it once, so the test looks for a further call instead of a
    // total.
    const int hiddenBefore = CountCalls("banner.Hide");
    engine::SceneManager::Register(Constants::SceneName::Login, scenes::BuildLoginScene);
    app->LoadScene(Constants::SceneName::Login);
    // The hide comes when the screen's components start, so a few frames must run first.
    app->RunFrames(2);
    EXPECT_GT(CountCalls("banner.Hide"), hiddenBefore);
}

} // namespace
