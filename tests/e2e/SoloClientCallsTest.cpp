#include "tests/support/RoadTest.h"

#include "backend/auth/AuthServer.h"
#include "engine/core/Component.h"
#include "engine/json/JsonView.h"
#include "game/account/FirebaseLogin.h"
#include "game/account/UserDetails.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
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

// The solo client's own calls and lobby queries against the backend: what it sends is taken, and what the server
// writes is found by the client's queries.
class SoloClientCallsTest : public testsupport::RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        LoadStartScene("E2eSolo", [](engine::Scene& scene, engine::GameObject&) {
            scene.CreateRoot("Solo").AddComponent<quillora::SoloCloudApis>();
        });
    }

    void SignInAndRegister()
    {
        uid = NewRegisteredGuest("Guest 7");
        ASSERT_FALSE(uid.empty());
    }

    static quillora::SoloCloudApis& Cloud() { return *quillora::SoloCloudApis::Instance(); }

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
