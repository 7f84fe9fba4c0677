#pragma once

#include "tests/game/foundation/RestFixture.h"

#include "game/account/CommonCloudApis.h"
#include "game/account/TurnsMetadata.h"
#include "game/account/UserDetails.h"
#include "game/drawing/UtilsColors.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsDevice.h"

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/SpriteLibrary.h"
#include "engine/json/Json.h"
#include "services/db/Client.h"
#include "services/db/Core.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace accounttest {

// The REST harness (a loopback server as the REST API, a signed-in guest "uid-7" with an id token, no token in
// any log at the end) plus the account components on one object of the Login scene, the way the game keeps
// them: UserDetails lives for the run, CommonCloudApis beside it. The other scenes are empty, so that tests can
// see where the banned-device rules move the player. Metadata: three free colours, a maximum of 5 turns.
class UserTest : public foundationtest::RestTest {
protected:
    void SetUp() override
    {
        RestTest::SetUp();
        if (HasFatalFailure())
            return;
        quillora::Utils::freeColors.reset();
        quillora::TurnsMetadata::Reset();
        quillora::TurnsMetadata::MaxCount = 5;
        SetMetadata(R"({"users": {"freeColors": ["#000000", "#e53935", "#FFFFFF"]}})");
        Core().SetClock([] { return engine::Clock::NowUnixMillis(); });
        for (const char* endpoint : {"coinAction", "powerUpUsed", "updateDeviceId", "getInviteLink", "getAllFriends",
                                     "addFriend", "updateContentRating"})
            server.On(std::string("/api/user/uid-7/") + endpoint, testsupport::Reply{200, kOk, "application/json", {}});

        engine::SceneManager::Register(quillora::Constants::SceneName::Login, [](engine::Scene& scene) {
            auto& account = scene.CreateRoot("Account");
            account.AddComponent<quillora::UserDetails>();
            account.AddComponent<quillora::CommonCloudApis>();
        });
        for (const std::string* name : {&quillora::Constants::SceneName::MainMenu,
                                        &quillora::Constants::SceneName::GamePlay,
                                        &quillora::Constants::SceneName::BannedDevice})
            engine::SceneManager::Register(*name, [](engine::Scene& scene) { scene.CreateRoot("Screen"); });
    }

    void TearDown() override
    {
        engine::SpriteLibrary::Shared().Clear();
        quillora::Utils::freeColors.reset();
        quillora::TurnsMetadata::Reset();
        RestTest::TearDown();
    }

    static constexpr const char* kOk = R"({"success":0,"data":{}})";
    static constexpr const char* kUid = "uid-7";
    static constexpr const char* kRecordPath = "/users/uid-7";

    services::db::Client& Db() { return dynamic_cast<services::db::Client&>(app->Db()); }
    services::db::Core& Core() { return Db().GetCore(); }

    static void SetMetadata(std::string_view json)
    {
        quillora::Globals::Metadata = std::make_shared<const engine::Json>(engine::Json::parse(json));
    }

    // The Login scene with the account components; with a registered player they start listening at once.
    void LoadLogin()
    {
        app->LoadScene(quillora::Constants::SceneName::Login);
        app->RunFrames(2);
    }
    void SignInAndListen()
    {
        quillora::Config::SetIsRegisteredUser(true);
        LoadLogin();
    }
    void GoTo(const std::string& scene) { app->LoadScene(scene); }
    static std::string Scene() { return engine::SceneManager::GetActiveScene().name(); }

    // The server writes; the listeners hear of it on the next frames.
    void ServerSet(std::string_view path, const engine::Json& value)
    {
        ASSERT_TRUE(Core().AdminSet(path, value).ok());
        app->RunFrames(2);
    }
    void ServerSetJson(std::string_view path, std::string_view json) { ServerSet(path, engine::Json::parse(json)); }
    void ServerRemove(std::string_view path)
    {
        ASSERT_TRUE(Core().AdminRemove(path).ok());
        app->RunFrames(2);
    }
    void ServerSetRecord(std::string_view json) { ServerSetJson(kRecordPath, json); }

    // The game's log files so far.
    static std::string AppLog() { return AllLogFiles(); }
    static bool AppLogHas(const std::string& part) { return LogHas(part); }

    // The presence beats written so far to that uid.
    std::vector<services::db::Core::WriteRecord> Beats(const std::string& uid = kUid)
    {
        std::vector<services::db::Core::WriteRecord> beats;
        for (auto& record : Core().WriteLog())
            if (record.path == "/presence/" + uid + "/lastSeenAt")
                beats.push_back(record);
        return beats;
    }
    // Every presence write, whatever the path.
    size_t PresenceWrites()
    {
        size_t count = 0;
        for (auto& record : Core().WriteLog())
            if (record.path.starts_with("/presence"))
                ++count;
        return count;
    }

    static quillora::UserDetails& Details() { return *quillora::UserDetails::Instance(); }
    static quillora::CommonCloudApis& Apis() { return *quillora::CommonCloudApis::Instance(); }
    static quillora::User& Me() { return quillora::Globals::MyUser; }
};

} // namespace accounttest
