/*
 * Runs the start screen as a whole app and checks when it lets the player through to Login. A test
 * seeds the database server, starts the app, lets time pass and reads back the active scene, the
 * visible widgets, the log and the analytics events. The game state, the metadata, the
 * announcement and the app's own version decide whether the gate opens or holds. Whatever the
 * start has to find must be in place before StartApp, and tests that loop over cases build a fresh
 * app for each one, so that no case inherits the state of another.
 */
#include "tests/game/account/StartupFixture.h"

#include "game/account/GameState.h"
#include "game/foundation/Toast.h"

#include "engine/core/App.h"
#include "engine/core/Screen.h"
#include "services/device/LocalDevice.h"

namespace accounttest {

using quillora::Globals;

class StartupGateTest : public StartupTest {};

TEST_F(StartupGateTest, AFreshStartCountsTheSessionKeepsTheScreenAwakeAndReachesLogin)
{
    // Four earlier sessions are already saved, so counting this one must give 5; a start that
    // counted from nothing would give 1.
    quillora::Config::SetNumTotalSessions(4);
    StartApp();
    ASSERT_TRUE(RunUntilScene(Scene::Login));
    EXPECT_EQ(quillora::Config::NumTotalSessions(), 5);
    EXPECT_EQ(Globals::AppVersion, engine::App::Version());
    // The cast is to a reference, so a device service of another type throws here instead of
    // handing back a null pointer.
    EXPECT_TRUE(dynamic_cast<services::device::LocalDevice&>(services::Services::Device()).IsScreenKeptAwake());
    EXPECT_EQ(app->Analytics().EventsNamed("InitSceneLoaded").size(), 1u);
    EXPECT_TRUE(AppLogHas("Added GameState listener on path: /gameStateV2/android"));
    EXPECT_TRUE(AppLogHas("Live version: 1, current version: 1"));
    // The start-up objects outlive the start screen.
    EXPECT_TRUE(quillora::InitHandler::Instance());
    EXPECT_TRUE(quillora::GameState::Instance());
    EXPECT_TRUE(quillora::Toast::Instance());
}

TEST_F(StartupGateTest, WithoutTheDocumentsTheGateWaitsWithTheHintAndThenTheFeedbackButton)
{
    struct Case {
        const char* missing;
        double at;
        bool hint;
        bool feedbackButton;
    };
    // The times sit half a second either side of 10 s and 20 s: at 9.5 s nothing is shown, at 10.5
    // s the hint, at 20.5 s the button as well. The rows alternate between the two documents
    // because the lack of either one is enough to hold the gate, and the last row shows that both
    // widgets stay up.
    const Case cases[] = {
        {"/gameStateV2/android", 9.5, false, false},
        {"/gameStateV2/android", 10.5, true, false},
        {"/metadata", 19.5, true, false},
        {"/metadata", 20.5, true, true},
        {"/gameStateV2/android", 60, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.missing) + " at " + std::to_string(c.at));
        FreshApp(false);
        SeedServer();
        // The removal has to stand between seeding and StartApp: earlier, the seeding would put
        // the document back, and later, the app could already have read it.
        ASSERT_TRUE(Core().AdminRemove(c.missing).ok());
        StartApp();
        app->Advance(c.at);
        EXPECT_EQ(ActiveScene(), Scene::Init);
        EXPECT_EQ(IsShown("TextNoInternet"), c.hint);
        EXPECT_EQ(IsShown("BtnSendFeedback"), c.feedbackButton);
        // The logo and the feedback button exclude each other, so at each of these times exactly
        // one of them is visible.
        EXPECT_EQ(IsShown("ImageVivoxLogo"), !c.feedbackButton);
    }
    EXPECT_TRUE(AppLogHas("Still waiting for gameState and metadata..."));
    EXPECT_TRUE(AppLogHas("ERROR: Game state document is missing at /gameStateV2/android"));

    // The document turning up ends the wait, however long it took.
    SeedServer();
    // The app of the last case has already waited 60 s by now, so the tight limit shows that the
    // gate reacts to the document's arrival.
    EXPECT_TRUE(RunUntilScene(Scene::Login, 1));
}

TEST_F(StartupGateTest, TheFeedbackButtonStaysHiddenOnceThePlayerLeftTheStartScreen)
{
    StartApp();
    ASSERT_TRUE(RunUntilScene(Scene::Login));
    // 25 s is well past the 20 s at which a held start screen shows the button, so a timer that
    // kept running after the scene change would be caught here.
    app->Advance(25);
    EXPECT_FALSE(quillora::InitHandler::Instance()->GoBtnSendFeedback);
    EXPECT_FALSE(IsShown("BtnSendFeedback"));
}

TEST_F(StartupGateTest, AnEnabledAnnouncementHoldsTheGateUntilItIsClosed)
{
    // The game state asks for neither maintenance nor an update, which leaves the announcement as
    // the one thing that can hold the gate.
    SeedServer(Json{{"isUnderMaintenance", false}, {"currentVersion", 1}},
               Json{{"isEnabled", true}, {"title", "News"}, {"message", "Party mode is here"}});
    StartApp();
    app->Advance(3);
    EXPECT_EQ(ActiveScene(), Scene::Init);
    ASSERT_TRUE(IsShown("ContainerAnnouncement"));
    EXPECT_EQ(app->TextOf("TextTitle"), "News");
    EXPECT_EQ(app->TextOf("TextMessage"), "Party mode is here");
    app->Click("BtnCloseAnnouncement");
    EXPECT_TRUE(RunUntilScene(Scene::Login, 1));
}

TEST_F(StartupGateTest, AMissingOrFaultedAnnouncementDoesNotHoldTheGate)
{
    // Unlike the game state and the metadata, a missing announcement is logged as an error and
    // then counts as nothing to show.
    ASSERT_TRUE(Core().AdminRemove("/announcement").ok());
    StartApp();
    EXPECT_TRUE(RunUntilScene(Scene::Login));
    EXPECT_TRUE(AppLogHas("Error: announcement message key not found"));
}

TEST_F(StartupGateTest, MaintenanceAsksWithOneButtonAndNoCloseAndCheckNowGoesOnOnceItIsLifted)
{
    SeedServer(Json{{"isUnderMaintenance", true}, {"currentVersion", 1}});
    StartApp();
    ASSERT_TRUE(app->RunUntil([&] { return IsShown("PopupQuestion"); }, 5, "the maintenance question"));
    app->Advance(1);  // the popup has scaled in
    EXPECT_EQ(app->TextOf("TextTitle"), "Maintenance");
    EXPECT_EQ(app->TextOf("TextMessage"), quillora::Constants::Messages::MaintenanceGoingOn);
    EXPECT_EQ(app->TextOf("TextPrimaryButton"), "Check Now");
    // With no second button and no close button the player cannot dismiss the question, so
    // checking again is the only way on.
    EXPECT_FALSE(IsShown("BtnSecondary"));
    EXPECT_FALSE(IsShown("BtnClose"));

    // Still under maintenance: the question comes back.
    app->Click("BtnPrimary");
    app->Advance(1);
    EXPECT_EQ(ActiveScene(), Scene::Init);
    EXPECT_TRUE(IsShown("PopupQuestion"));

    // Only this one value is written, so currentVersion stays at 1 and lifting the maintenance
    // does not run into the update notice instead.
    ASSERT_TRUE(Core().AdminSet("/gameStateV2/android/isUnderMaintenance", Json(false)).ok());
    // The listener hears of the new value on a later frame; pressing at once could still check
    // against the old one.
    app->RunFrames(2);
    app->Click("BtnPrimary");
    EXPECT_FALSE(IsShown("PopupQuestion"));
    EXPECT_TRUE(IsShown("LoadingSpinner"));
    EXPECT_TRUE(RunUntilScene(Scene::Login, 1));
}

TEST_F(StartupGateTest, ARecheckOutsideTheStartScreenOnlyHidesTheSpinner)
{
    StartApp();
    ASSERT_TRUE(RunUntilScene(Scene::Login));
    app->LoadScene(Scene::Profile);
    // The start screen is long gone here. A recheck that acted as it does there would pull the
    // player out of Profile and into Login.
    quillora::GameState::Instance()->RecheckGameState();
    app->Advance(0.5);
    EXPECT_EQ(ActiveScene(), Scene::Profile);
    EXPECT_FALSE(IsShown("LoadingSpinner"));
}

TEST_F(StartupGateTest, TheServersNewestVersionAgainstTheAppsVersion)
{
    struct Case {
        double currentVersion;
        const char* appVersion;
        bool updateNotice;
        bool checkFailed;
    };
    // Versions compare as decimal numbers: "1.10" reads as 1.1, and 1.9 is greater, so the notice
    // appears; compared part by part, 10 would beat 9 and there would be none. Equal versions
    // pass, and spaces around the number do not matter. "1.2.3" is not a number: the failed check
    // is logged and reported, but the player still reaches Login.
    const Case cases[] = {
        {1.6, "1.5", true, false},
        {1.5, "1.5", false, false},
        {1.5, "1.2.3", false, true},
        {1.9, "1.10", true, false},  // decimal numbers, not parts
        {2, " 2.0 ", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.currentVersion) + " against " + c.appVersion);
        FreshApp(false);
        SeedServer(Json{{"isUnderMaintenance", false}, {"currentVersion", c.currentVersion}});
        engine::App::SetVersion(c.appVersion);
        StartApp();
        app->Advance(2);
        EXPECT_EQ(ActiveScene(), c.updateNotice ? Scene::Init : Scene::Login);
        EXPECT_EQ(IsShown("PrefabUpdateAvailable"), c.updateNotice);
        EXPECT_EQ(app->Analytics().EventsNamed("GameStateCheckFailed").size(), c.checkFailed ? 1u : 0u);
        // Comparing the search result with the flag checks both directions, so the rows with a
        // readable version must not log this error.
        EXPECT_EQ(AppLogHas("ERROR: Failed to check gamestate. error: App version \"" + std::string(c.appVersion) +
                            "\" is not a number"),
                  c.checkFailed);
    }
}

TEST_F(StartupGateTest, TheUpdateNoticeOpensTheStoreAndHintsAtAManualInstall)
{
    SeedServer(Json{{"isUnderMaintenance", false}, {"currentVersion", 9}});
    StartApp();
    ASSERT_TRUE(app->RunUntil([&] { return IsShown("PrefabUpdateAvailable"); }, 5, "the update notice"));
    EXPECT_EQ(app->TextOf("TextInstallManually"), "");
    // The hint about a manual install is not there when the notice opens; it has to have been
    // filled in 5.1 s later.
    app->Advance(5.1);
    EXPECT_EQ(app->TextOf("TextInstallManually"),
              "If the store page isn't opening,\nplease install manually from\nGoogle Play Store");
    app->Click("BtnOpenStore");
    auto& device = dynamic_cast<services::device::LocalDevice&>(services::Services::Device());
    // The list is indexed on the next line, so a wrong size must end the test here. Exactly one
    // address also means that the notice opened nothing before the press.
    ASSERT_EQ(device.OpenedUrls().size(), 1u);
    EXPECT_NE(device.OpenedUrls()[0].find("com.quillora.game"), std::string::npos);
}

TEST_F(StartupGateTest, TheScreenAspectPicksTheTabletLayout)
{
    // 1440 by 1920 is a ratio of 0.75 and counts as a tablet; 1080 by 1920 is 0.5625 and does not.
    const struct {
        int width, height;
        bool tablet;
    } cases[] = {{1440, 1920, true}, {1080, 1920, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        FreshApp(false);
        SeedServer();
        // The size is set before StartApp, because the start-up fills in both globals from the
        // screen it finds.
        engine::Screen::SetSize(c.width, c.height);
        StartApp();
        app->RunFrames(2);
        EXPECT_EQ(Globals::IsCanvasToBeScaledForTablet, c.tablet);
        EXPECT_FLOAT_EQ(Globals::OrigCanvasScaleFactor, engine::Screen::CanvasScale());
    }
}

TEST_F(StartupGateTest, LoadingTheStartScreenAgainMakesNoSecondSetOfKeptObjects)
{
    StartApp();
    ASSERT_TRUE(RunUntilScene(Scene::Login));
    quillora::InitHandler* first = quillora::InitHandler::Instance();
    // The scene is built again with start-up objects of its own, yet the instance must remain the
    // first one, and the event count of 1 shows that the start-up was not reported again.
    app->LoadScene(Scene::Init);
    app->Advance(1);
    EXPECT_EQ(quillora::InitHandler::Instance(), first);
    EXPECT_EQ(app->Analytics().EventsNamed("InitSceneLoaded").size(), 1u);
    // Objects are found by name but counted only if they carry the component, so a bare object
    // called InitHandler does not add to the sum.
    int handlers = 0;
    for (auto* object : engine::GameObject::FindAll([](const engine::GameObject& o) { return o.name == "InitHandler"; }))
        handlers += object->GetComponent<quillora::InitHandler>() ? 1 : 0;
    EXPECT_EQ(handlers, 1);
}

} // namespace accounttest
