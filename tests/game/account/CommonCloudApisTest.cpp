/*
 * Calls CommonCloudApis against a test server and checks the POST requests it sends and what its
 * callbacks receive. The first test walks a table: each row starts from reset globals, sets the
 * state it needs, makes one call, waits for it to settle and compares the newest request on that
 * path. The second test serves a reply without "success" and two failing ones, to show how they
 * reach the caller and when they count as failures.
 */
#include "UserFixture.h"

#include "engine/json/JsonView.h"

#include <functional>
#include <string>

using namespace quillora;
using accounttest::UserTest;

namespace {

class CommonCloudApisTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        if (HasFatalFailure())
            return;
        // Restoring posts under the new uid, so this path needs a reply of its own outside
        // /user/uid-7.
        server.On("/api/user/new-B/restoreAccount", testsupport::Reply{200, kOk, "application/json", {}});
        LoadLogin();
        ASSERT_TRUE(CommonCloudApis::Instance());
    }
};

TEST_F(CommonCloudApisTest, EachCallPostsItsBodyToItsPath)
{
    struct Case {
        const char* name;
        // Null when the request doesn't depend on the game mode or a room.
        std::function<void()> state;
        std::function<void(CommonCloudApis&, ApiCallback)> call;
        std::string path;
        // A function rather than a text, so the device id is read when the row is checked and not
        // while the table is built.
        std::function<std::string()> body;
        // Tells whether the row hands the recorder on to the API. When false, no reply may be
        // recorded.
        bool hasCallback;
    };
    // Returns a setter to run later. The mode is captured by value because the parameter is gone
    // by then.
    const auto mode = [](int gameMode) { return [gameMode] { Globals::CurrentGameMode = gameMode; }; };
    const auto body = [](std::string text) { return [text] { return text; }; };
    // The game mode picks both the name sent and the room the id is taken from: solo sends
    // "async", party "party" and multiplayer "sync". A mode outside these sends an empty room id,
    // while a solo room without an id sends null.
    const Case cases[] = {
        {"coin action in a solo room",
         [] {
             Globals::CurrentGameMode = Constants::GameMode::Solo;
             Globals::SoloRoomDetails.RoomId = "solo-1";
         },
         [](CommonCloudApis& a, ApiCallback cb) { a.CallCoinActionApi(Constants::CoinAction::RevealLetter, cb); },
         "/user/uid-7/coinAction", body(R"({"action":"revealLetter","gameMode":"async","roomId":"solo-1"})"), true},
        {"coin action outside the modes, no callback", mode(Constants::GameMode::Unknown),
         [](CommonCloudApis& a, ApiCallback) { a.CallCoinActionApi("revealLetter", nullptr); },
         "/user/uid-7/coinAction", body(R"({"action":"revealLetter","gameMode":"unknown","roomId":""})"), false},
        {"coin action in a solo room without an id", mode(Constants::GameMode::Solo),
         [](CommonCloudApis& a, ApiCallback cb) { a.CallCoinActionApi("revealLetter", cb); },
         "/user/uid-7/coinAction", body(R"({"action":"revealLetter","gameMode":"async","roomId":null})"), true},
        {"power-up in a party room",
         [] {
             Globals::CurrentGameMode = Constants::GameMode::Party;
             Globals::PartyRoomDetails.RoomId = "party-3";
         },
         [](CommonCloudApis& a, ApiCallback) { a.DebitPowerUp(Constants::PowerUp::Bomb); }, "/user/uid-7/powerUpUsed",
         body(R"({"powerUp":"bombs","roomId":"party-3","gameMode":"party"})"), false},
        {"power-up in a multiplayer room",
         [] {
             Globals::CurrentGameMode = Constants::GameMode::Multiplayer;
             Globals::RoomDetails.RoomId = "room-9";
         },
         [](CommonCloudApis& a, ApiCallback) { a.DebitPowerUp(Constants::PowerUp::ChangeGuess); },
         "/user/uid-7/powerUpUsed", body(R"({"powerUp":"changeGuesses","roomId":"room-9","gameMode":"sync"})"), false},
        {"device id without an old one", nullptr,
         [](CommonCloudApis& a, ApiCallback) { a.UpdateDeviceId(std::nullopt); }, "/user/uid-7/updateDeviceId",
         [] { return R"({"newDeviceId":")" + Utils::GetDeviceIdentifier() + R"(","oldDeviceId":""})"; }, false},
        {"device id with an old one", nullptr,
         [](CommonCloudApis& a, ApiCallback) { a.UpdateDeviceId("old-phone"); }, "/user/uid-7/updateDeviceId",
         [] { return R"({"newDeviceId":")" + Utils::GetDeviceIdentifier() + R"(","oldDeviceId":"old-phone"})"; },
         false},
        {"invite link", nullptr, [](CommonCloudApis& a, ApiCallback) { a.GetFriendsInviteLink(); },
         "/user/uid-7/getInviteLink", body(""), false},
        {"all friends", nullptr, [](CommonCloudApis& a, ApiCallback cb) { a.GetAllFriends(cb); },
         "/user/uid-7/getAllFriends", body(""), true},
        {"add friend", nullptr, [](CommonCloudApis& a, ApiCallback cb) { a.AddFriend("friend-2", "inv-2", cb); },
         "/user/uid-7/addFriend", body(R"({"friendId":"friend-2","friendInviteId":"inv-2","source":"inviteLink"})"),
         true},
        {"content rating", nullptr,
         [](CommonCloudApis& a, ApiCallback cb) { a.UpdateContentRating(Constants::AdContentRating::T, cb); },
         "/user/uid-7/updateContentRating", body(R"({"rating":"T"})"), true},
        // The path carries the new uid, not the saved one.
        {"restore account", nullptr,
         [](CommonCloudApis& a, ApiCallback cb) { a.RestoreUserData("old-A", "new-B", cb); },
         "/user/new-B/restoreAccount", body(R"({"oldUid":"old-A"})"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the mode and room of the row before; otherwise "solo-1" would still be there for
        // the solo row that expects null. The sign-in token is set again afterwards, before the
        // call.
        Globals::Reset();
        Globals::SignInToken = firstToken;
        if (c.state)
            c.state();
        // Several rows share a path, so the check is for one more request than before. The third
        // coin action, for example, finds two and expects three.
        const size_t before = RequestsTo(c.path).size();
        replies.clear();
        c.call(Apis(), Recorder());
        Settle();
        auto sent = RequestsTo(c.path);
        // Has to stop on failure, since the next lines read the last request.
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().method, "POST");
        EXPECT_EQ(sent.back().body, c.body());
        if (c.hasCallback) {
            ASSERT_EQ(replies.size(), 1u);
            // A successful reply reaches the callback as the exact text the server sent.
            EXPECT_EQ(replies[0], kOk);
        } else {
            EXPECT_TRUE(replies.empty());
        }
    }
    // Checked once after the loop, so it covers every row of the table.
    EXPECT_TRUE(ApiFailedEvents().empty());
}

TEST_F(CommonCloudApisTest, RepliesReachTheCallersAsTheClientHandsThemOver)
{
    // This reply has no "success" field. The callback is expected to see 2000 there, with the data
    // unchanged.
    server.On("/api/user/uid-7/getAllFriends",
              testsupport::Reply{200, R"({"data":{"friends":[{"uid":"f1"}]}})", "application/json", {}});
    server.On("/api/user/uid-7/addFriend", testsupport::Reply{500, "down", "text/plain", {}});
    server.On("/api/user/uid-7/powerUpUsed", testsupport::Reply{500, "down", "text/plain", {}});

    Apis().GetAllFriends(Recorder());
    Settle();
    ASSERT_EQ(replies.size(), 1u);
    // Parsed instead of compared as text, because the client has added to what the server sent.
    auto friends = engine::Json::parse(replies[0]);
    EXPECT_EQ(friends["success"], 2000) << "a reply without \"success\"";
    EXPECT_EQ(friends["data"]["friends"][0]["uid"], "f1");

    Apis().AddFriend("friend-2", "inv-2", Recorder());
    Settle();
    ASSERT_EQ(replies.size(), 2u);
    auto failed = engine::Json::parse(replies[1]);
    // The plain text "down" is not JSON, yet the callback gets a JSON object: "success" holds the
    // client's own failure code and "errorCode" the HTTP status.
    EXPECT_EQ(failed["success"], Constants::ErrorCodes::CloudApiCallFailed);
    EXPECT_EQ(failed["errorCode"], 500);
    // Compares the whole line, so the address and the parameters must match exactly.
    EXPECT_TRUE(std::any_of(app->LogLines().begin(), app->LogLines().end(), [this](const std::string& line) {
        return line == R"(info: Calling api: )" + Api("/user/uid-7/addFriend") +
                           R"(, params: {"friendId":"friend-2","friendInviteId":"inv-2","source":"inviteLink"})";
    })) << "the engine log line before the request";

    // A call without a callback drops its reply; the failure still counts.
    const size_t failuresBefore = ApiFailedEvents().size();
    Apis().DebitPowerUp(Constants::PowerUp::Bomb);
    Settle();
    // Still the two replies from GetAllFriends and AddFriend; the power-up call added none.
    EXPECT_EQ(replies.size(), 2u);
    EXPECT_EQ(ApiFailedEvents().size(), failuresBefore + 1);
}

} // namespace
