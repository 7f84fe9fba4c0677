#include "tests/support/BackendApp.h"

#include "app/RemoteBackend.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameHooks.h"

#include <gtest/gtest.h>

namespace testsupport {

BackendApp::BackendApp() : BackendApp(Options{}) {}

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
    options.app.installServices = [urls](const std::filesystem::path& dataDir) { quillora::UseBackend(dataDir, urls); };
    app_ = std::make_unique<TestApp>(std::move(options.app));
    // Each frame the server's clock catches up with the client's.
    clockHook_ = engine::FrameHooks::Add(engine::FramePhase::Platform,
                                         [this] { clock_ = engine::Clock::NowUnixMillis(); });
}

BackendApp::~BackendApp()
{
    clockHook_.Reset();
    app_.reset();
    quillora::StopUsingBackend();
    backend_.Stop();
}

bool BackendApp::RunUntil(const std::function<bool()>& pred, double maxRealSeconds, std::string_view message)
{
    return app_->RunUntilRealTime(pred, maxRealSeconds, message);
}

} // namespace testsupport
