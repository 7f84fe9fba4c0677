#pragma once

#include "game/account/FirebaseLogin.h"
#include "game/account/InitHandler.h"
#include "game/account/LoginHandler.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/DeploymentSettings.h"
#include "game/foundation/Globals.h"
#include "game/foundation/Logger.h"
#include "game/foundation/RestHooks.h"
#include "game/foundation/UtilsDevice.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/SceneCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/Assets.h"
#include "engine/io/Files.h"
#include "engine/json/Json.h"
#include "engine/json/JsonView.h"
#include "services/Services.h"
#include "services/analytics/LocalAnalytics.h"
#include "services/auth/LocalAuth.h"
#include "services/db/Client.h"
#include "services/db/Core.h"
#include "services/links/LocalLinks.h"
#include "services/messaging/LocalMessaging.h"
#include "tests/support/FakeRestServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace accounttest {

namespace Scene = quillora::Constants::SceneName;

// The start-up road on the game's own scenes: the app's harness with the manual clock, the environment "local"
// whose REST base points at a loopback FakeRestServer ("<server>/api"), a database seeded as a fresh server's
// (game state open at version 1, announcement off, a small metadata document), and stand-in game scenes for the
// modes and menus that routing may load. The server's "user/register" writes the new player's record
// "/users/{uid}", as the real one does. Every test ends by checking that no token reached a log file.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept so that TearDown can give the next test the asset root this one found.
        savedAssets_ = engine::Assets::Root();
        assets_ = std::make_unique<testsupport::TempFolder>("quillora-startup-assets");
        std::filesystem::create_directories(assets_->path() / "settings");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before Reload reads it.
        std::ofstream(assets_->path() / "settings" / "deployment.json")
            << R"({"localCloudUrl": ")" << server.Url("/api") << R"("})";
        engine::Assets::SetRoot(assets_->path());
        // The settings must be read again after the root has changed, or the REST base would still
        // be the one loaded from the earlier root.
        quillora::DeploymentSettings::Reload();
        ResetState();
        // ResetState leaves the production environment selected, so the local one has to be chosen
        // after it. FreshApp does the same.
        quillora::Constants::Environment::CurrentEnv = quillora::Constants::Environment::LocalEnv;

        // Seeding waits until the end of SetUp, when the scenes and the server's handlers are in
        // place.
        FreshApp(false);
        for (const std::string* name : {&Scene::GamePlay, &Scene::GamePlaySolo, &Scene::GamePlayParty, &Scene::Profile,
                                        &Scene::VipPass, &Scene::ArtBook, &Scene::FourPlayerMenu})
            engine::SceneManager::Register(*name, [](engine::Scene& s) {
                quillora::scenes::AddSceneShell(quillora::scenes::BuildSceneCanvas(s));
            });
        server.On("/api/user/register", [this](const testsupport::RecordedRequest& request) {
            const auto body = engine::ParseJson(request.body);
            // A body that does not parse gives an empty uid. The check below then skips the
            // record, which also keeps it from reading a missing body.
            const std::string uid = body ? engine::JsonView(*body)["uid"].Text() : std::string();
            int code = 0;
            {
                // The handler may run on another thread than the test, so the code is copied under
                // the lock. The lock is released before the database write.
                std::lock_guard<std::mutex> lock(mutex_);
                code = registerReply;
            }
            // Codes 0 and 1 count as registered and get a record. A higher code leaves the
            // database as it was, so the game finds no player to go on with.
            if (code <= 1 && !uid.empty())
                (void)Core().AdminSet("/users/" + uid, UserRecord(engine::JsonView(*body)["displayName"].Text()));
            // The HTTP status stays 200 even for a refusal; the outcome is in the body. Code 3000
            // gives {"success":3000,"data":{}}.
            return testsupport::Reply{200, R"({"success":)" + std::to_string(code) + R"(,"data":{}})",
                                      "application/json", {}};
        });
        server.On("/api/user/uid-7/sendFeedback", testsupport::Reply{200, R"({"success":0})", "application/json", {}});
        SeedServer();
    }

public:
    // A new device: fresh run-time state and a new app on a new data folder, its server seeded (seed false
    // leaves the database empty).
    void FreshApp(bool seed = true)
    {
        // The old app goes before the shared state is reset, so that it is not running while its
        // globals are cleared.
        app.reset();
        ResetState();
        quillora::Constants::Environment::CurrentEnv = quillora::Constants::Environment::LocalEnv;
        app = std::make_unique<testsupport::TestApp>();
        app->heldTransfers = [this](const std::vector<std::string>& urls) { return server.HoldsAll(urls); };
        toasts.clear();
        // Has to follow ResetState, which resets the hooks. From here on toasts are collected in
        // order for the tests to read.
        quillora::RestHooks::ShowToast = [this](const std::string& text) { toasts.push_back(text); };
        quillora::scenes::RegisterGameScenes();
        if (seed)
            SeedServer();
    }

    void TearDown() override
    {
        // Comes first because it needs the running app and the current token, and the next two
        // lines remove both.
        ExpectNoTokenLogged();
        app.reset();
        ResetState();
        engine::Assets::SetRoot(savedAssets_);
        // Read again after the old root is back, so the temporary server address does not stay
        // behind for later tests.
        quillora::DeploymentSettings::Reload();
        engine::Files::SetPersistentDataPath({});
    }

public:
    using Json = engine::Json;

    // Clears what lives in statics and would otherwise carry over from one app or test to the
    // next. It ends in the production environment, so callers that go on to start an app must
    // select the local one afterwards.
    static void ResetState()
    {
        quillora::Logger::Reset();
        quillora::Globals::Reset();
        quillora::RestHooks::Reset();
        quillora::Utils::ResetCachedDeviceIdentifier();
        quillora::Constants::Environment::CurrentEnv = quillora::Constants::Environment::ProdEnv;
    }

    // Goes through the current app, so it needs one to exist and reaches the new database after a
    // FreshApp.
    services::db::Core& Core() { return dynamic_cast<services::db::Client&>(app->Db()).GetCore(); }
    static services::auth::LocalAuth& Auth()
    {
        return dynamic_cast<services::auth::LocalAuth&>(services::Services::Auth());
    }
    static services::links::LocalLinks& Links()
    {
        return dynamic_cast<services::links::LocalLinks&>(services::Services::Links());
    }
    static services::messaging::LocalMessaging& Messaging()
    {
        return dynamic_cast<services::messaging::LocalMessaging&>(services::Services::Messaging());
    }

    static Json UserRecord(const std::string& name)
    {
        return Json{{"displayName", name}, {"avatarUrl", "10"}, {"coins", 100}, {"deviceId", quillora::Utils::GetDeviceIdentifier()}};
    }

    // What a fresh server holds; the metadata document is small but has the sections the start-up reads.
    void SeedServer(Json gameState = Json{{"isUnderMaintenance", false}, {"currentVersion", 1}},
                    Json announcement = Json{{"isEnabled", false}, {"title", ""}, {"message", ""}})
    {
        // Later calls overwrite the same four paths, so a test can seed again with other values
        // before it starts the app. The metadata is written as the member stands at this moment.
        ASSERT_TRUE(Core().AdminSet("/gameStateV2/android", gameState).ok());
        ASSERT_TRUE(Core().AdminSet("/announcement", announcement).ok());
        ASSERT_TRUE(Core().AdminSet("/metadata/1", metadata).ok());
        // The version matches the number in the path of the document above, so the two must change
        // together.
        ASSERT_TRUE(Core().AdminSet("/metadata/version", Json(1)).ok());
    }

    // A player this device registered before, whose session the sign-in service kept, with a record on the
    // server; answers the uid.
    std::string MakeReturningGuest(const std::string& name = "Guest 77")
    {
        std::string uid;
        Auth().SignInAnonymously({}).Then(
            [&](const engine::Future<services::auth::UserInfo>& f) { uid = f.GetValue().uid; });
        // The sign-in completes on the app's clock, so the uid is empty until this has run.
        // Everything below depends on it.
        app->RunUntil([&] { return !uid.empty(); }, 1, "the anonymous sign-in");
        quillora::Config::SetUid(uid);
        quillora::Config::SetIsRegisteredUser(true);
        // Equal to the uid on purpose: a different value would make the start-up ask the server to
        // restore an old account.
        quillora::Config::SetRegisteredUserGuid(uid);
        // This is an EXPECT because a function that returns a value cannot use ASSERT, which
        // returns without one.
        EXPECT_TRUE(Core().AdminSet("/users/" + uid, UserRecord(name)).ok());
        return uid;
    }

    void SetRegisterReply(int code)
    {
        // Shares its lock with the register handler. The code stays in force until it is set
        // again, through any FreshApp in between.
        std::lock_guard<std::mutex> lock(mutex_);
        registerReply = code;
    }

    std::string ActiveScene() const { return engine::SceneManager::GetActiveScene().name(); }
    bool IsShown(std::string_view name) const
    {
        // Answers false for an object that does not exist as well as for one that is inactive or
        // sits under an inactive parent.
        engine::GameObject* object = engine::GameObject::Find(name);
        return object && object->ActiveInHierarchy();
    }
    // Only loads the first scene. The caller has to run the clock to get any further.
    void StartApp() { app->LoadScene(quillora::Constants::SceneName::Init); }
    bool RunUntilScene(const std::string& scene, double maxSeconds = 10)
    {
        // The limit is in seconds of the app's manual clock, and the scene name goes into the
        // description of what is awaited.
        return app->RunUntil([&] { return ActiveScene() == scene; }, maxSeconds, "scene " + scene);
    }

    std::vector<testsupport::RecordedRequest> RequestsTo(std::string_view path) const
    {
        std::vector<testsupport::RecordedRequest> found;
        for (auto& r : server.Requests())
            if (r.path == path)
                found.push_back(r);
        return found;
    }
    static Json BodyOf(const testsupport::RecordedRequest& request)
    {
        auto parsed = engine::ParseJson(request.body);
        // A body that is not valid JSON comes back as a default, null Json, which has no keys.
        return parsed ? *parsed : Json();
    }
    // Keeps the order in which the Json lists its members, so tests can check the order of a
    // request's fields too.
    static std::vector<std::string> KeysOf(const Json& body)
    {
        std::vector<std::string> keys;
        for (auto& [key, value] : body.items())
            keys.push_back(key);
        return keys;
    }

    std::string AppLog() const
    {
        std::string all;
        std::error_code error;
        // With the error code passed in, a log folder that does not exist yields an empty text
        // instead of an exception. The order of the files is not fixed, so a search should not
        // rely on text from two files being adjacent.
        for (auto& entry : std::filesystem::recursive_directory_iterator(quillora::Logger::LogsDir(), error)) {
            auto text = engine::Files::ReadAllText(entry.path());
            if (text)
                all += *text;
        }
        return all;
    }
    bool AppLogHas(std::string_view part) const { return AppLog().find(part) != std::string::npos; }

    // Neither the id token nor the push token appears in a log file or the engine log.
    void ExpectNoTokenLogged()
    {
        if (!app)
            return;
        std::vector<std::string> secrets{quillora::Globals::SignInToken, Messaging().CurrentToken()};
        const std::string log = AppLog();
        for (const std::string& secret : secrets) {
            // An empty token would be found at position 0 of any text and fail the check for a
            // test that never signed in. Values under eight characters are skipped for that
            // reason.
            if (secret.size() < 8)
                continue;
            EXPECT_EQ(log.find(secret), std::string::npos) << "a token is in the log files";
            for (const std::string& line : app->LogLines())
                EXPECT_EQ(line.find(secret), std::string::npos) << "a token is in the engine log: " << line;
        }
    }

    // The defaults allow guest login and the question after a lost session. A change reaches the
    // game only through a SeedServer call made after it.
    Json metadata = Json{{"featureControl", {{"isGuestLoginDisabled", false}, {"resetLoginOnAuthError", true}}},
                         {"users", {{"heartbeatSecs", 60}}}};
    std::vector<std::string> toasts;
    // Declared before the app, so it is destroyed after it. Handlers and recorded requests last
    // for the whole test.
    testsupport::FakeRestServer server;
    std::unique_ptr<testsupport::TestApp> app;

private:
    // Guards registerReply, which the test sets and the server's handler reads.
    std::mutex mutex_;
    int registerReply = 0;
    std::filesystem::path savedAssets_;
    // A member rather than a local of SetUp, because the asset root points into this folder until
    // TearDown.
    std::unique_ptr<testsupport::TempFolder> assets_;
};

} // namespace accounttest
