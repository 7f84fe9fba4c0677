#include "tests/backend/ApiFixture.h"

#include <string>

namespace backendtest {
namespace {

using ApiRouterTest = ApiFixture;

// Every check before a handler runs: what reaches the handler is a verified caller on its own path.
TEST_F(ApiRouterTest, RefusesCallsThatFailTheEnvelopeChecks)
{
    Register("alice");
    struct Case {
        const char* what;
        Request request;
        int status;
    };
    const Case cases[] = {
        {"no token", MakeRequest("/user/alice/coinAction", "alice", {{"action", "revealLetter"}}, {{"Authorization-Token", ""}}), 401},
        {"forged token", MakeRequest("/user/alice/coinAction", "alice", nullptr, {{"Authorization-Token", "forged"}}), 401},
        {"token of another uid than User-ID", MakeRequest("/user/alice/coinAction", "alice", nullptr, {{"User-ID", "bob"}}), 403},
        {"no User-ID", MakeRequest("/user/alice/coinAction", "alice", nullptr, {{"User-ID", ""}}), 403},
        {"another uid in the path", MakeRequest("/user/bob/coinAction", "alice"), 403},
        {"another uid in register's body",
         MakeRequest("/user/register", "alice", {{"uid", "bob"}, {"displayName", "B"}}), 403},
        {"another uid on a helpers path", MakeRequest("/helpers/bob/getPrivateRoomGameMode", "alice"), 403},
        {"unknown operation", MakeRequest("/user/alice/stealCoins", "alice"), 404},
        {"unknown family", MakeRequest("/shop/alice/coinAction", "alice"), 404},
        {"register with an id", MakeRequest("/user/alice/register", "alice"), 404},
        {"an id-less path of a uid route", MakeRequest("/user/coinAction", "alice"), 404},
        {"extra segments", MakeRequest("/user/alice/coinAction/more", "alice"), 404},
        {"a JSON body over 1 MiB", MakeRequest("/user/alice/coinAction", "alice", nullptr, {}, {}, std::string((1 << 20) + 1, ' ')), 413},
        {"a form over 8 MiB", MakeRequest("/user/alice/sendFeedback", "alice", {{"type", "apiFailed"}}, {},
                                           {{"logs", std::string((8 << 20) + 1, 'x')}}), 413},
    };
    const Tree before = Read("");
    for (const auto& c : cases) {
        const Answer answer = Send(c.request);
        EXPECT_EQ(answer.status, c.status) << c.what;
        ASSERT_TRUE(answer.body.is_object()) << c.what;
        EXPECT_TRUE(answer.body.contains("error") && answer.body["error"].is_string()) << c.what;
        EXPECT_FALSE(answer.body.contains("success")) << c.what;
    }
    EXPECT_EQ(Read(""), before);
}

// Bodies the client never sends are refused inside the envelope, changing nothing.
TEST_F(ApiRouterTest, AnswersMalformedBodiesWithCodeTwo)
{
    Register("alice");
    const char* bodies[] = {"{not json", "[1, 2]", "\"text\"", "12", "{\"action\": "};
    const Tree before = Read("");
    for (const char* body : bodies) {
        const Request request = MakeRequest("/user/alice/coinAction", "alice", nullptr, {}, {}, body);
        const Answer answer = Send(request);
        EXPECT_EQ(answer.status, 200) << body;
        EXPECT_EQ(answer.success(), 2) << body;
        EXPECT_TRUE(answer.data()["reason"].is_string()) << body;
    }
    EXPECT_EQ(Read(""), before);
}

// The reply is always {"success": int, "data": object}, also for a handler that returns no data.
TEST_F(ApiRouterTest, RepliesWithTheEnvelope)
{
    Register("alice");
    const Answer answer = Call("alice", "getInviteLink");  // an empty POST
    EXPECT_EQ(answer.status, 200);
    ASSERT_TRUE(answer.body.is_object());
    EXPECT_EQ(answer.body.size(), 2u);
    EXPECT_TRUE(answer.body["success"].is_number_integer());
    EXPECT_TRUE(answer.body["data"].is_object());
}

} // namespace
} // namespace backendtest

namespace backendtest {
namespace {

// With the identity service's own tokens: a signed-in guest registers; once its tokens expire, the same call is
// 401 and changes nothing.
TEST_F(ApiRouterTest, AcceptsTheIdentityServiceTokensUntilTheyExpire)
{
    const engine::Json session = PostJson("/auth/v1/accounts:signUp", {{"returnSecureToken", true}});
    const std::string uid = session["localId"].get<std::string>();
    const std::string idToken = session["idToken"].get<std::string>();
    const engine::Json body = {{"uid", uid},          {"displayName", "G"}, {"avatarUrl", "10"},
                               {"signInMode", "guest"}, {"socialLoginId", ""}, {"deviceId", TestDeviceId}};
    Answer answer = Send(MakeRequest("/user/register", uid, body, {{"Authorization-Token", idToken}}));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.success(), 0) << answer.body;

    OnStrand([&] { auth->ExpireTokens(uid); });
    const Tree before = Read("");
    answer = Send(MakeRequest("/user/" + uid + "/getInviteLink", uid, nullptr, {{"Authorization-Token", idToken}}));
    EXPECT_EQ(answer.status, 401);
    EXPECT_TRUE(answer.body["error"].is_string());
    EXPECT_EQ(Read(""), before);
}

} // namespace
} // namespace backendtest

namespace backendtest {
namespace {

using ApiWritesTest = ApiFixture;

// A request's changes are one multi-path update, so a listener never sees half of one; a refusal writes nothing.
TEST_F(ApiWritesTest, EachRequestIsOneUpdateOrNone)
{
    Register("ann");
    Register("bob");
    Write("users/ann/coins", 2000);
    Write("users/ann/turns/count", 1);
    Write("users/ann/inactiveVipPasses", 1);
    struct Case {
        const char* operation;
        engine::Json body;
        size_t writes;
    };
    const Case cases[] = {
        {"itemPurchased", {{"item", "colors"}, {"pack", "pack9"}, {"extra", ""}}, 1},
        {"itemPurchased", {{"item", "colors"}, {"pack", "pack9"}, {"extra", ""}}, 0},
        {"buyTurn", {{"paymentMode", "coins"}, {"pack", "pack3"}, {"extra", ""}, {"gameMode", "unknown"}}, 1},
        {"activateVipPass", nullptr, 1},
        {"activateVipPass", nullptr, 0},
        {"adWatched", nullptr, 1},
        {"coinAction", {{"action", "revealLetter"}, {"gameMode", "sync"}, {"roomId", nullptr}}, 1},
        {"addFriend", {{"friendId", "bob"}, {"friendInviteId", ""}, {"source", "inviteLink"}}, 1},
        {"updateContentRating", {{"rating", "PG"}}, 1},
        {"getInviteLink", nullptr, 0},
        {"accountLinked", {{"signInMode", "google"}, {"socialLoginId", "g"}}, 1},
    };
    for (const auto& c : cases) {
        OnStrand([&] { db->Core().ClearWriteLog(); });
        const Answer answer = Call("ann", c.operation, c.body);
        const auto log = OnStrand([&] { return db->Core().WriteLog(); });
        ASSERT_EQ(log.size(), c.writes) << c.operation << " " << answer.body;
        if (c.writes == 1) {
            EXPECT_EQ(log[0].operation, "update") << c.operation;
            EXPECT_EQ(answer.success(), 0) << c.operation;
        }
    }
}

} // namespace
} // namespace backendtest

namespace backendtest {
namespace {

// A room-id route checks the caller and the id's form; whether the caller plays the room is the handler's call.
TEST_F(ApiRouterTest, RoomRoutesHandTheRoomIdToTheHandler)
{
    OnStrand([&] {
        router->Add("testRooms", "peek", backend::ApiRouter::IdIs::Room, [](const backend::ApiCall& call) {
            backend::ApiResult result;
            result.data["room"] = call.id;
            result.data["uid"] = call.uid;
            return result;
        });
    });
    const Answer answer = Send(MakeRequest("/testRooms/Room42/peek", "ann"));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.data(), (engine::Json{{"room", "Room42"}, {"uid", "ann"}}));
    struct Case {
        const char* what;
        Request request;
        int status;
    };
    const Case cases[] = {
        {"a room id with a dot", MakeRequest("/testRooms/a.b/peek", "ann"), 404},
        {"an empty room id", MakeRequest("/testRooms//peek", "ann"), 404},
        {"an encoded slash", MakeRequest("/testRooms/a%2Fb/peek", "ann"), 404},
        {"no token", MakeRequest("/testRooms/Room42/peek", "ann", nullptr, {{"Authorization-Token", ""}}), 401},
        {"another User-ID", MakeRequest("/testRooms/Room42/peek", "ann", nullptr, {{"User-ID", "bob"}}), 403},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Send(c.request).status, c.status) << c.what;
}

} // namespace
} // namespace backendtest
