/*
 * Runs a game client and an in-process backend as one test fixture. The constructor starts the
 * backend first, because the client's services are installed from its URLs, and the destructor
 * takes the pair down in the opposite order. Both sides share clock_: a frame hook writes the
 * client's time into it and the backend reads it. The helpers start a piece of work and then step
 * frames through RunUntil until its result shows up.
 */
#include "tests/support/BackendApp.h"

#include "app/RemoteBackend.h"
#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/account/FirebaseLogin.h"
#include "game/account/UserDetails.h"
#include "engine/json/JsonView.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsDevice.h"
#include "game/foundation/UtilsRest.h"
#include "services/Services.h"
#include "services/auth/Auth.h"

#include <gtest/gtest.h>

namespace testsupport {

BackendApp::BackendApp() : BackendApp(Options{}) {}

// clock_ gets the start time here because the backend starts before there is a client whose clock
// it could follow.
BackendApp::BackendApp(Options options) : clock_(options.app.startUnixMillis)
{
    backend::Backend::Options server;
    server.dataDir = folder_.path();
    server.seed = options.seed;
    server.secret = "backend-app-test-secret";
    server.clock = [this] { return clock_.load(); };
    server.instantBots = true;
    if (!backend_.Start(server)) {
        ADD_FAILURE() << "the backend does not start";
        return;
    }
    auto urls = backend_.Urls();
    // The URLs are captured by value, since this callback leaves the constructor with the options.
    options.app.installServices = [urls](const std::filesystem::path& dataDir) { quillora::UseBackend(dataDir, urls); };
    // options.app is moved from here, so the start time has to be read before this line.
    app_ = std::make_unique<TestApp>(std::move(options.app));
    // Each frame the server's clock catches up with the client's.
    clockHook_ = engine::FrameHooks::Add(engine::FramePhase::Platform,
                                         [this] { clock_ = engine::Clock::NowUnixMillis(); });
}

BackendApp::~BackendApp()
{
    // The hook writes clock_ through this, so it goes first; the client goes before the backend it
    // talks to is stopped.
    clockHook_.Reset();
    app_.reset();
    quillora::StopUsingBackend();
    backend_.Stop();
}

bool BackendApp::RunUntil(const std::function<bool()>& pred, double maxRealSeconds, std::string_view message)
{
    return app_->RunUntilRealTime(pred, maxRealSeconds, message);
}

std::string BackendApp::RegisterGuest(engine::Component& caller, const std::string& displayName,
                                      const std::string& avatarUrl)
{
    using quillora::Globals;
    // With a second guest the first one's token is still set, so the wait below asks for a token
    // that is both non-empty and different from this one.
    const std::string previousToken = Globals::SignInToken;
    auto signedIn = services::Services::Auth().SignInAnonymously({});
    if (!RunUntil([&] { return signedIn.IsDone() && !Globals::SignInToken.empty() && Globals::SignInToken != previousToken; },
                  10, "the guest sign-in"))
        return {};
    if (!signedIn.IsCompleted()) {
        ADD_FAILURE() << "the guest sign-in failed: " << signedIn.Error();
        return {};
    }
    const std::string uid = signedIn.GetValue().uid;
    quillora::Config::SetUid(uid);
    engine::Json body = {{"uid", uid},
                         {"displayName", displayName},
                         {"avatarUrl", avatarUrl},
                         {"signInMode", "guest"},
                         {"socialLoginId", ""},
                         {"deviceId", quillora::Utils::GetDeviceIdentifier()}};
    // The callback fills this while RunUntil steps frames. A list tells "no reply yet" from a
    // reply with an empty body.
    std::vector<std::string> replies;
    caller.StartRoutine(quillora::Utils::SendPostRequest(
        quillora::Constants::Cloud::CloudUrl() + "/user/register", body,
        [&](const std::string& reply) { replies.push_back(reply); }, 1));
    if (!RunUntil([&] { return !replies.empty(); }, 10, "the register reply"))
        return {};
    auto reply = engine::ParseJson(replies.front());
    // A "success" of 0 means accepted; another number, or a reply that does not parse, fails the
    // test.
    if (!reply || engine::JsonView(*reply)["success"].AsInt() != 0) {
        ADD_FAILURE() << "register refused: " << replies.front();
        return {};
    }
    return uid;
}

bool BackendApp::AwaitUserRecord()
{
    // Set before the wait, so the frames stepped in RunUntil already see a registered player.
    quillora::Config::SetIsRegisteredUser(true);
    return RunUntil([] { return quillora::Globals::IsUserInfoAvailable; }, 10, "the user record");
}

engine::GameObject& BackendApp::AddAccount(engine::Scene& scene)
{
    engine::GameObject& account = scene.CreateRoot("Account");
    account.AddComponent<quillora::FirebaseLogin>();
    account.AddComponent<quillora::UserDetails>();
    return account;
}

} // namespace testsupport
