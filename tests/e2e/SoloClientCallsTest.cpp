#include "tests/support/BackendApp.h"

#include "backend/auth/AuthServer.h"
#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "engine/json/JsonView.h"
#include "game/account/FirebaseLogin.h"
#include "game/account/UserDetails.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsDevice.h"
#include "game/foundation/UtilsRest.h"
#include "game/modes/solo/SoloCloudApis.h"
#include "services/Services.h"
#include "services/auth/Auth.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using quillora::Config;
using quillora::Globals;

using testsupport::Caller;

// The solo client's own calls and lobby queries against the backend: what it sends is taken, and what the server
// writes is found by the client's queries.
class SoloClientCallsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::internal::CaptureStderr();  // the backend's log
        Globals::Reset();
        quillora::Utils::ResetCachedDeviceIdentifier();
        harness = std::make_unique<testsupport::BackendApp>();
        engine::SceneManager::Register("E2eSolo", [this](engine::Scene& scene) {
            testsupport::BackendApp::AddAccount(scene);
            caller = &scene.CreateRoot("Caller").AddComponent<Caller>();
            scene.CreateRoot("Solo").AddComponent<quillora::SoloCloudApis>();
        });
        harness->App().LoadScene("E2eSolo");
    }
    void TearDown() override
    {
        harness.reset();
        testing::internal::GetCapturedStderr();
        Globals::Reset();
    }

    // A guest signed in and registered, its record arrived.
    void SignInAndRegister()
    {
        uid = harness->RegisterGuest(*caller, "Guest 7");
        ASSERT_FALSE(uid.empty());
        ASSERT_TRUE(harness->AwaitUserRecord());
    }

    // The reply of one call, parsed.
    engine::Json Await(const std::function<void(quillora::ApiCallback)>& call, const char* what)
    {
        std::optional<std::string> reply;
        call([&](const std::string& text) { reply = text; });
        EXPECT_TRUE(harness->RunUntil([&] { return reply.has_value(); }, 10, what));
        auto parsed = engine::ParseJson(reply.value_or(""));
        return parsed ? parsed.value() : engine::Json();
    }

    static quillora::SoloCloudApis& Cloud() { return *quillora::SoloCloudApis::Instance(); }

    std::unique_ptr<testsupport::BackendApp> harness;
    Caller* caller = nullptr;
    std::string uid;
};

TEST_F(SoloClientCallsTest, ANewPublicGameReachesTheLobbyQueryAndTheWordIsTaken)
{
    SignInAndRegister();
    const engine::Json created = Await([](quillora::ApiCallback done) { Cloud().JoinPublicRoom(std::move(done)); }, "the new public game");
    ASSERT_EQ(created.value("success", -1), 0) << created;
    const std::string room = created["data"]["roomId"].get<std::string>();
    Globals::SoloRoomDetails.RoomId = room;

    // The lobby's first page of rooms whose turn is the player's, from the sort key 0.
    std::optional<engine::Json> rooms;
    bool answered = false;
    Cloud().GetActiveRooms(0, 0, "public", "MyTurn", [&](int, std::optional<engine::Json> found) {
        rooms = std::move(found);
        answered = true;
    });
    ASSERT_TRUE(harness->RunUntil([&] { return answered; }, 10, "the lobby query"));
    ASSERT_TRUE(rooms.has_value());
    EXPECT_TRUE(rooms->contains(room)) << *rooms;

    // The recent players' row: ten from a random start, never empty on a fresh backend.
    std::optional<engine::Json> players;
    answered = false;
    Cloud().GetOnlinePlayers([&](std::optional<engine::Json> found) {
        players = std::move(found);
        answered = true;
    });
    ASSERT_TRUE(harness->RunUntil([&] { return answered; }, 10, "the recent players"));
    ASSERT_TRUE(players.has_value());
    EXPECT_EQ(players->size(), 10u) << *players;

    // The first offered word, as the word screen sends it.
    const engine::Json words = created["data"]["roomInfo"]["words"];
    const std::string word = words.is_array() ? words[0].get<std::string>() : words["0"].get<std::string>();
    const engine::Json selected =
        Await([&](quillora::ApiCallback done) { Cloud().SetSelectedWord(word, 0, std::move(done), false); }, "the selected word");
    EXPECT_EQ(selected.value("success", -1), 0) << selected;
}

} // namespace
