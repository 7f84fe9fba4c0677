/*
 * Drives the game's scenes from Init through Login to MainMenu by finding and clicking named
 * objects, with the backend running in the same process. The fixture owns one harness holding both
 * sides, and the tests wait with polled conditions because replies arrive over loopback at no
 * fixed frame. Logger, Globals and the cached device identifier are process-wide, so they are
 * reset around each test and also inside one test to imitate a new run. After each test the
 * teardown searches both sides' logs for the sign-in token.
 */
#include "tests/support/BackendApp.h"

#include "backend/db/DbServer.h"
#include "backend/server/HttpServer.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/io/Files.h"
#include "engine/json/JsonView.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/Logger.h"
#include "game/foundation/UtilsDevice.h"
#include "game/scenes/GameScenes.h"
#include "services/Services.h"
#include "services/auth/Auth.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using quillora::Config;
using quillora::Globals;
namespace Scene = quillora::Constants::SceneName;

// The start-up road of the game's own scenes against the backend over loopback.
class StartupRoadTest : public ::testing::Test {
protected:
    // Capturing starts before the harness is built, so that what the backend writes while starting
    // is caught too. The state is reset first as well, so the app does not start on values of an
    // earlier test.
    void SetUp() override
    {
        testing::internal::CaptureStderr();  // the backend's log
        ResetState();
        harness = std::make_unique<testsupport::BackendApp>();
        quillora::scenes::RegisterGameScenes();
    }
    // The token and the client's log text are copied while the harness and the globals still
    // stand. The captured stderr is taken only after the harness is gone, so it includes what is
    // written during shutdown.
    void TearDown() override
    {
        const std::string token = Globals::SignInToken;
        const std::string logs = ClientLogFiles();
        harness.reset();
        const std::string backendLog = testing::internal::GetCapturedStderr();
        // A piece from the middle also finds a log line that holds only that part of the token.
        // With 800 characters it is characters 400 to 415; with 17 it is the last 9, since substr
        // stops at the end. A test that ended before sign-in has an empty token and skips the
        // check.
        if (token.size() > 16) {
            const std::string part = token.substr(token.size() / 2, 16);
            EXPECT_EQ(logs.find(part), std::string::npos) << "the id token is in the client's log files";
            EXPECT_EQ(backendLog.find(part), std::string::npos) << "the id token is in the backend's log";
        }
        ResetState();
    }
    static void ResetState()
    {
        quillora::Logger::Reset();
        Globals::Reset();
        quillora::Utils::ResetCachedDeviceIdentifier();
    }

    testsupport::TestApp& App() { return harness->App(); }
    static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name(); }
    // A missing object counts as not shown, and so does one that is active itself but sits under
    // an inactive parent.
    static bool IsShown(std::string_view name)
    {
        engine::GameObject* object = engine::GameObject::Find(name);
        return object && object->ActiveInHierarchy();
    }
    bool RunUntilScene(const std::string& scene, double maxRealSeconds = 20)
    {
        return harness->RunUntil([&] { return ActiveScene() == scene; }, maxRealSeconds, "scene " + scene);
    }
    bool RunUntilShown(std::string_view name, double maxRealSeconds = 10)
    {
        return harness->RunUntil([&] { return IsShown(name); }, maxRealSeconds, std::string(name));
    }
    // The write is only posted to the HTTP server, so it may not have happened when this returns.
    // A caller that depends on it has to wait for its effect, as the maintenance test does after
    // lifting.
    void SetGameState(bool underMaintenance)
    {
        harness->Server().Context().http.Post([this, underMaintenance] {
            (void)harness->Server().Context().db.ServerSet("gameStateV2/android/isUnderMaintenance",
                                                           engine::Json(underMaintenance));
        });
    }
    // With the error code, a log folder that does not exist gives an empty string instead of an
    // exception. Entries that cannot be read are skipped.
    std::string ClientLogFiles() const
    {
        std::string all;
        std::error_code error;
        for (auto& entry : std::filesystem::recursive_directory_iterator(quillora::Logger::LogsDir(), error))
            if (auto text = engine::Files::ReadAllText(entry.path()))
                all += *text;
        return all;
    }

    // Held by pointer so that a test can replace it with one built from other options, and so that
    // TearDown can end it before reading the captured log.
    std::unique_ptr<testsupport::BackendApp> harness;
};

TEST_F(StartupRoadTest, AFreshGuestGoesFromTheStartScreenToTheMainMenuAndARestartGoesStraightThere)
{
    App().LoadScene(Scene::Init);
    ASSERT_TRUE(RunUntilScene(Scene::Login));
    ASSERT_TRUE(RunUntilShown("BtnSignInAsGuest"));
    App().Advance(2);  // the options have scaled in
    App().Click("BtnSignInAsGuest");
    ASSERT_TRUE(RunUntilShown("ContainerGuest"));
    App().Advance(1.5);
    App().Click("BtnRegisterGuest");
    ASSERT_TRUE(RunUntilScene(Scene::MainMenu));

    const std::string uid = Config::Uid();
    ASSERT_FALSE(uid.empty());
    EXPECT_TRUE(Config::IsRegisteredUser());
    EXPECT_EQ(Config::RegisteredUserGuid(), uid);
    engine::Json record;
    bool read = false;
    // The database is read in a job posted to the server. The flag is set after the record is
    // assigned, so once it is seen true the record is complete.
    harness->Server().Context().http.Post([&] {
        record = harness->Server().Context().db.Read("users/" + uid);
        read = true;
    });
    ASSERT_TRUE(harness->RunUntil([&] { return read; }, 5, "the server's record"));
    EXPECT_EQ(engine::JsonView(record)["displayName"].Text(), Globals::MyUser.DisplayName.value_or("?"));

    // The next run of the app on this device signs the player in again without a tap.
    ResetState();
    App().Restart();
    App().LoadScene(Scene::Init);
    bool sawOptions = false;
    ASSERT_TRUE(harness->RunUntil(
        [&] {
            // Checked on each poll and never cleared, so options that appear only briefly on the
            // way to the menu still fail the test.
            sawOptions = sawOptions || IsShown("ContainerLoginOptions") || IsShown("ContainerGuest");
            return ActiveScene() == Scene::MainMenu;
        },
        20, "the main menu after the restart"));
    EXPECT_FALSE(sawOptions);
    // The same uid as before shows that the old account was signed in again and no second guest
    // was created.
    EXPECT_EQ(services::Services::Auth().CurrentUser()->uid, uid);
    EXPECT_EQ(Config::RegisteredUserGuid(), uid);
}

TEST_F(StartupRoadTest, MaintenanceLiftedWhileCheckNowWaitsLetsThePlayerIn)
{
    SetGameState(true);
    App().LoadScene(Scene::Init);
    ASSERT_TRUE(RunUntilShown("PopupQuestion"));
    App().Advance(1);
    EXPECT_EQ(App().TextOf("TextTitle"), "Maintenance");
    App().Click("BtnPrimary");
    App().Advance(0.5);
    ASSERT_TRUE(RunUntilShown("PopupQuestion"));  // still closed: asked again
    App().Advance(1);

    SetGameState(false);
    // Waits for the client's own copy of the game state, not for the server's write. The scene
    // must still be Init afterwards: the new state alone does not let the player in, the tap on
    // the button does.
    ASSERT_TRUE(harness->RunUntil(
        [] { return Globals::GameState && !engine::JsonView(Globals::GameState)["isUnderMaintenance"].AsBool(); }, 10,
        "the lifted game state"));
    EXPECT_EQ(ActiveScene(), Scene::Init);
    App().Click("BtnPrimary");
    ASSERT_TRUE(RunUntilScene(Scene::Login));
}

TEST_F(StartupRoadTest, OnATabletEveryScreenAfterTheStartFollowsTheScreenHeight)
{
    // The harness from SetUp is ended first. Assigning the new one directly would build it while
    // the old one was still alive.
    harness.reset();
    testsupport::BackendApp::Options options;
    options.app.screenWidth = 1536;
    options.app.screenHeight = 2048;
    harness = std::make_unique<testsupport::BackendApp>(options);
    App().LoadScene(Scene::Init);
    ASSERT_TRUE(RunUntilScene(Scene::Login));
    EXPECT_TRUE(Globals::IsCanvasToBeScaledForTablet);
    EXPECT_EQ(engine::Screen::MatchWidthOrHeight(), 1);
    // A match of 1 scales by height alone, so the 1536 width plays no part: 2048 / 1920 is about
    // 1.067.
    EXPECT_FLOAT_EQ(engine::Screen::CanvasScale(), 2048.0f / 1920.0f);
    ASSERT_TRUE(RunUntilShown("BtnSignInAsGuest"));
    App().Advance(2);
    App().Click("BtnSignInAsGuest");
    ASSERT_TRUE(RunUntilShown("ContainerGuest"));
    App().Advance(1.5);
    App().Click("BtnRegisterGuest");
    ASSERT_TRUE(RunUntilScene(Scene::MainMenu));
    // Checked again here because two scenes have been loaded since the start, and each must keep
    // the tablet setting.
    EXPECT_EQ(engine::Screen::MatchWidthOrHeight(), 1);
    EXPECT_NE(ClientLogFiles().find("Scaling canvas for tablet mode"), std::string::npos);
}

} // namespace
