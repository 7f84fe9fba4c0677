/*
 * Drives client calls against an in-process backend by stepping the client's frames until each
 * reply lands. SetUp builds the harness that the other methods use. LoadStartScene fills in
 * caller, so it has to run before NewRegisteredGuest, which dereferences it.
 */
#include "tests/support/RoadTest.h"

#include "backend/db/DbServer.h"
#include "backend/server/HttpServer.h"
#include "engine/core/SceneManager.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsDevice.h"
#include "game/menus/VipUsers.h"

#include <optional>

namespace testsupport {

namespace {

void ResetGameState()
{
    quillora::Globals::Reset();
    quillora::VipUsers::Reset();
}

} // namespace

void RoadTest::SetUp()
{
    // Capture begins before the harness exists, so stderr output from its construction is caught
    // as well.
    testing::internal::CaptureStderr();
    ResetGameState();
    quillora::Utils::ResetCachedDeviceIdentifier();
    harness = std::make_unique<BackendApp>();
}

void RoadTest::TearDown()
{
    // The harness goes before the capture ends, so output from its destruction still reaches
    // backendLog.
    harness.reset();
    backendLog = testing::internal::GetCapturedStderr();
    ResetGameState();
}

void RoadTest::LoadStartScene(const std::string& name,
                              std::function<void(engine::Scene& scene, engine::GameObject& account)> addToScene)
{
    engine::SceneManager::Register(name, [this, addToScene](engine::Scene& scene) {
        engine::GameObject& account = BackendApp::AddAccount(scene);
        // The sign-in component keeps this object across scene loads.
        caller = &account.AddComponent<Caller>();
        if (addToScene)
            addToScene(scene, account);
    });
    App().LoadScene(name);
}

std::string RoadTest::NewRegisteredGuest(const std::string& displayName, const std::string& avatarUrl)
{
    const std::string uid = harness->RegisterGuest(*caller, displayName, avatarUrl);
    if (uid.empty() || !harness->AwaitUserRecord())
        return {};
    return uid;
}

engine::Json RoadTest::Await(const std::function<void(quillora::ApiCallback)>& call, const char* what)
{
    std::optional<std::string> reply;
    call([&](const std::string& text) { reply = text; });
    // A timeout marks the test failed but does not stop it; the empty reply then comes back as a
    // null Json.
    EXPECT_TRUE(harness->RunUntil([&] { return reply.has_value(); }, 10, what));
    auto parsed = engine::ParseJson(reply.value_or(""));
    return parsed ? parsed.value() : engine::Json();
}

void RoadTest::ServerSet(const std::string& path, engine::Json value)
{
    backend::Backend& server = harness->Server();
    // The lambda holds its own copies of path and value because it can run after this method has
    // returned.
    server.Context().http.Post([&server, path, value] { (void)server.Context().db.ServerSet(path, value); });
}

} // namespace testsupport
