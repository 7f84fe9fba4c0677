#pragma once

#include "game/account/FirebaseLogin.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/DeploymentSettings.h"
#include "game/foundation/Globals.h"
#include "game/foundation/Logger.h"
#include "game/foundation/RestHooks.h"
#include "game/foundation/UtilsDevice.h"
#include "game/foundation/UtilsRest.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/Assets.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/json/Json.h"
#include "services/Services.h"
#include "services/analytics/LocalAnalytics.h"
#include "services/auth/LocalAuth.h"
#include "tests/support/FakeRestServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace foundationtest {

// Secrets that tests put into bodies and replies; none of them may ever reach a log line.
inline const std::string kPushToken = "push-9f8e7d6c5b4a39281706";
inline const std::string kVoiceToken = "voice-e1d2c3b4a5968778695a";

// The component a scene's controller would start its requests on.
class Caller : public engine::Component {};

// The REST client against a loopback server: the app's harness with the manual clock, the environment "local"
// whose REST base the deployment settings point at the server ("<server>/api"), the app's log file open, a
// persistent FirebaseLogin, a caller in the active scene, a signed-in guest and a fixed uid and app version.
// Every test ends by checking that no token reached the log files or the engine log.
class RestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The automatic log upload succeeds unless a test says otherwise.
        server.On("/api/user/uid-7/sendFeedback", testsupport::Reply{200, R"({"success":0})", "application/json", {}});
        savedAssets_ = engine::Assets::Root();
        assets_ = std::make_unique<testsupport::TempFolder>("quillora-rest-assets");
        std::filesystem::create_directories(assets_->path() / "settings");
        std::ofstream(assets_->path() / "settings" / "deployment.json")
            << R"({"localCloudUrl": ")" << server.Url("/api") << R"("})";
        engine::Assets::SetRoot(assets_->path());
        quillora::DeploymentSettings::Reload();
        quillora::Constants::Environment::CurrentEnv = quillora::Constants::Environment::LocalEnv;
        quillora::Globals::Reset();
        quillora::Logger::Reset();
        quillora::RestHooks::Reset();
        quillora::Utils::ResetCachedDeviceIdentifier();

        app = std::make_unique<testsupport::TestApp>();
        app->heldTransfers = [this](const std::vector<std::string>& urls) { return server.HoldsAll(urls); };
        quillora::Logger::Init();
        quillora::RestHooks::ShowToast = [this](const std::string& text) { toasts.push_back(text); };
        quillora::Config::SetUid("uid-7");
        quillora::Globals::AppVersion = "1.4.2";

        engine::SceneManager::Register("RestGame", [this](engine::Scene& scene) {
            scene.CreateRoot("FirebaseLogin").AddComponent<quillora::FirebaseLogin>();
            caller = &scene.CreateRoot("Caller").AddComponent<Caller>();
        });
        engine::SceneManager::Register("RestOther", [](engine::Scene& scene) { scene.CreateRoot("Other"); });
        app->LoadScene("RestGame");
        ASSERT_TRUE(quillora::FirebaseLogin::Instance());
        (void)Auth().SignInAnonymously({});
        app->RunUntil([] { return !quillora::Globals::SignInToken.empty(); }, 1, "the first id token");
        firstToken = quillora::Globals::SignInToken;
    }

    void TearDown() override
    {
        ExpectNoSecretsLogged();
        app.reset();
        quillora::RestHooks::Reset();
        quillora::Logger::Reset();
        quillora::Globals::Reset();
        quillora::Constants::Environment::CurrentEnv = quillora::Constants::Environment::ProdEnv;
        engine::Assets::SetRoot(savedAssets_);
        quillora::DeploymentSettings::Reload();
        engine::Files::SetPersistentDataPath({});
    }

    static services::auth::LocalAuth& Auth()
    {
        return dynamic_cast<services::auth::LocalAuth&>(services::Services::Auth());
    }
    services::analytics::LocalAnalytics& Analytics() { return app->Analytics(); }

    // The address of an API path on the server ("/user/uid-7/claim" -> "<server>/api/user/uid-7/claim").
    std::string Api(const std::string& path) const { return server.Url("/api" + path); }

    // Records every reply the callback gets.
    quillora::ApiCallback Recorder()
    {
        return [this](const std::string& reply) { replies.push_back(reply); };
    }

    void Post(const std::string& url, engine::Json data, int retryCount = 1)
    {
        caller->StartRoutine(quillora::Utils::SendPostRequest(url, std::move(data), Recorder(), retryCount));
    }
    void PostWithFiles(const std::string& url, engine::Json data, quillora::OptionalTexts names,
                       quillora::OptionalTexts paths, int retryCount = 1)
    {
        caller->StartRoutine(quillora::Utils::SendPostRequestWithFile(url, std::move(data), Recorder(),
                                                                      std::move(names), std::move(paths), retryCount));
    }

    // Enough frames for a reply, a token refresh, the re-send and the log upload to land.
    void Settle() { app->RunFrames(8); }

    std::vector<testsupport::RecordedRequest> RequestsTo(const std::string& path) const
    {
        std::vector<testsupport::RecordedRequest> found;
        for (auto& r : server.Requests())
            if (r.path == "/api" + path)
                found.push_back(r);
        return found;
    }
    std::vector<testsupport::RecordedRequest> Uploads() const { return RequestsTo("/user/uid-7/sendFeedback"); }

    std::vector<services::analytics::LocalAnalytics::Event> ApiFailedEvents()
    {
        return Analytics().EventsNamed("ApiFailed");
    }

    // Every log file written so far, one text.
    static std::string AllLogFiles()
    {
        std::string all;
        std::error_code ec;
        for (auto& entry : std::filesystem::directory_iterator(quillora::Logger::LogsDir(), ec)) {
            auto text = engine::Files::ReadAllText(entry.path());
            if (text.ok())
                all += *text;
        }
        return all;
    }
    static bool LogHas(const std::string& part) { return AllLogFiles().find(part) != std::string::npos; }
    static size_t LogCount(const std::string& part)
    {
        const std::string all = AllLogFiles();
        size_t count = 0;
        for (size_t at = all.find(part); at != std::string::npos; at = all.find(part, at + part.size()))
            ++count;
        return count;
    }

    // A port on which nothing listens: bound once to learn a free number, then closed.
    static uint16_t UnusedPort()
    {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd);
        return ntohs(addr.sin_port);
    }

    std::string WriteFile(const std::string& name, const std::string& content) const
    {
        auto path = app->DataDir() / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    testsupport::FakeRestServer server;
    std::unique_ptr<testsupport::TestApp> app;
    engine::Ref<Caller> caller;
    std::vector<std::string> replies;
    std::vector<std::string> toasts;
    std::string firstToken;

private:
    // The id tokens are the ones the server received; the others are the tests' own.
    void ExpectNoSecretsLogged()
    {
        std::set<std::string> secrets{kPushToken, kVoiceToken, firstToken, quillora::Globals::SignInToken};
        for (auto& r : server.Requests())
            if (auto token = r.Header("Authorization-Token"); !token.empty())
                secrets.insert(token);
        secrets.erase("");
        const std::string files = AllLogFiles();
        for (const std::string& secret : secrets) {
            EXPECT_EQ(files.find(secret), std::string::npos) << "a token in the log files: " << secret;
            for (const std::string& line : app->LogLines())
                EXPECT_EQ(line.find(secret), std::string::npos) << "a token in the engine log: " << line;
        }
    }

    std::unique_ptr<testsupport::TempFolder> assets_;
    std::filesystem::path savedAssets_;
};

} // namespace foundationtest
