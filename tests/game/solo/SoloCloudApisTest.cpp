/*
 * Exercises the solo cloud operations from both ends: what they send to the server or database,
 * and what they hand to their callbacks. A test prepares a reply or seeds a node, starts the
 * operation, calls Settle so the pending work finishes, and then inspects the recorded requests
 * and answers. The REST tests compare bodies as exact text, the drawing tests add a multipart
 * upload with two files, and the remaining ones cover database queries and their failures.
 * Operations read the current room from shared state, so the room has to be filled in before the
 * call.
 */
#include "tests/game/solo/SoloFixture.h"

#include "engine/core/Random.h"

#include <functional>

namespace solotest {
namespace {

using quillora::ApiCallback;

class SoloCloudApisTest : public SoloTest {
protected:
    // The base set-up and Open come first, then the room is filled. These values reappear in the
    // expected requests: CAT as the guessed word, public as the roomType and kOpponentUid as the
    // opponentId.
    void SetUp() override
    {
        SoloTest::SetUp();
        Open();
        Room().RoomId = "room1";
        Room().OpponentUid = kOpponentUid;
        Room().WordToGuess = "CAT";
        Room().RoomTypeCloudData = "public";
    }
    // Appends instead of overwriting, so a callback that runs twice shows up as two replies. It
    // captures the fixture, which outlives the requests settled within a test.
    ApiCallback Recorder()
    {
        return [this](const std::string& reply) { replies.push_back(reply); };
    }
    std::vector<std::string> replies;
};

struct RestCase {
    const char* name;
    std::function<void(quillora::SoloCloudApis&, ApiCallback)> call;
    std::string path;
    // Compared as text, not as parsed JSON, so the order of the keys is part of the expectation.
    // Empty means the request carries no body.
    std::string body;
};

TEST_F(SoloCloudApisTest, EveryOperationPostsItsBodyInKeyOrderAndHandsTheRawReplyOn)
{
    const std::string own = std::string("/api/asyncRooms/") + kOwnUid + "/";
    // Some rows pin a conversion. The own word is passed with position 4 but sent with -1, while
    // the listed word keeps its 2. Deleting and nudging address the room given as argument, room9
    // and room5, where the other room calls use the current room1.
    const std::vector<RestCase> cases = {
        {"public game", [](auto& c, ApiCallback cb) { c.JoinPublicRoom(cb); }, own + "createPublic",
         R"({"source":"newGamePopup","displayName":"Me","avatarUrl":"12","publicGamesPlayed":3})"},
        {"recent player",
         [](auto& c, ApiCallback cb) {
             // The keys go in as avatarUrl, uid, displayName and are expected as uid, displayName,
             // avatarUrl, so the operation has to rebuild the object instead of passing it
             // through.
             c.JoinPublicRoomWithOnlinePlayer(
                 *engine::ParseJson(R"({"avatarUrl":"5","uid":"uidRecent","displayName":"Rae"})"), cb);
         },
         own + "createPublic",
         R"({"opponentDetails":{"uid":"uidRecent","displayName":"Rae","avatarUrl":"5"},"source":"recentUsers",)"
         R"("displayName":"Me","avatarUrl":"12","publicGamesPlayed":3})"},
        {"private room", [](auto& c, ApiCallback cb) { c.CreatePrivateRoom(cb); }, own + "createPrivate",
         std::string(R"({"uid":")") + kOwnUid + R"(","displayName":"Me","avatarUrl":"12"})"},
        {"private room with a friend", [](auto& c, ApiCallback cb) { c.CreatePrivateRoom(cb, "uidFriend"); },
         own + "createPrivate",
         std::string(R"({"uid":")") + kOwnUid + R"(","displayName":"Me","avatarUrl":"12","opponentId":"uidFriend"})"},
        {"join by code", [](auto& c, ApiCallback cb) { c.JoinRoomWithCode("7ABCDE", cb); }, own + "joinPrivate",
         R"({"roomCode":"7ABCDE","displayName":"Me","avatarUrl":"12"})"},
        {"listed word", [](auto& c, ApiCallback cb) { c.SetSelectedWord("DOG", 2, cb, false); },
         "/api/asyncRooms/room1/selectWord", R"({"wordToGuess":"DOG","isCustomWord":false,"selectedWordPos":2})"},
        {"own word", [](auto& c, ApiCallback cb) { c.SetSelectedWord("Owl", 4, cb, true); },
         "/api/asyncRooms/room1/selectWord", R"({"wordToGuess":"Owl","isCustomWord":true,"selectedWordPos":-1})"},
        {"guess", [](auto& c, ApiCallback cb) { c.SubmitGuess(cb); }, "/api/asyncRooms/room1/guessDone",
         std::string(R"({"roomType":"public","opponentId":")") + kOpponentUid +
             R"(","wordGuessed":"CAT","displayName":"Me","avatarUrl":"12","isNewGameRequestsAllowed":true})"},
        {"give up", [](auto& c, ApiCallback cb) { c.GiveUpGuessing(cb); }, "/api/asyncRooms/room1/giveUpGuessing",
         std::string(R"({"roomType":"public","opponentId":")") + kOpponentUid +
             R"(","displayName":"Me","avatarUrl":"12","word":"CAT"})"},
        {"reward", [](auto& c, ApiCallback cb) { c.ClaimDrawingReward(true, cb); },
         "/api/asyncRooms/room1/processDrawReward", R"({"isRewardFromAd":true})"},
        {"delete another room", [](auto& c, ApiCallback cb) { c.DeleteRoom("room9", cb); },
         "/api/asyncRooms/room9/deleteRoom", ""},
        {"latest drawing id", [](auto& c, ApiCallback cb) { c.GetLatestDrawingIdForRoom("uidX", "CAT", cb); },
         "/api/asyncRooms/room1/getLatestDrawingIdInRoom", R"({"uid":"uidX","word":"CAT"})"},
        {"nudge", [](auto& c, ApiCallback cb) { c.Nudge(kOpponentUid, "room5", "guessing", cb); },
         "/api/asyncRooms/room5/nudgeUser",
         std::string(R"({"selfDisplayName":"Me","opponentId":")") + kOpponentUid +
             R"(","roomId":"room5","playerAction":"guessing"})"},
    };
    for (const RestCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name inside the reply makes it unique, so a reply left over from an earlier row
        // cannot satisfy the check below.
        const std::string reply = R"({"success":0,"data":{"marker":")" + std::string(c.name) + R"("}})";
        server.On(c.path, testsupport::Reply{200, reply, "application/json", {}});
        // Rows share paths: both public game rows post to createPublic, so the second starts from
        // a count of 1 and must end at 2. Comparing with a fixed 1 would fail there.
        const size_t before = PathRequests(c.path).size();
        replies.clear();
        c.call(Cloud(), Recorder());
        Settle();
        auto sent = PathRequests(c.path);
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().body, c.body);
        EXPECT_EQ(sent.back().Header("Content-Type"), "application/json");
        // Exactly one reply, byte for byte as the server sent it; the operation must not parse and
        // rewrite it.
        EXPECT_EQ(replies, std::vector<std::string>{reply});
    }
}

TEST_F(SoloCloudApisTest, AFailedRequestReachesTheCallbackAsTheClientsFailureReply)
{
    // The body "down" is not JSON and the status is 500, yet the callback must still get parsable
    // text, with 3000 as its success value. Callers can therefore treat failures like any other
    // reply.
    Api("room1", "guessDone", "down", 500);
    Cloud().SubmitGuess(Recorder());
    Settle();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(engine::JsonView(*engine::ParseJson(replies[0]))["success"].AsInt(), 3000);
}

// Adds the two drawing files that SubmitDrawing uploads, and helpers to send a drawing and look at
// its details.
class SoloSubmitDrawingTest : public SoloCloudApisTest {
protected:
    void SetUp() override
    {
        SoloCloudApisTest::SetUp();
        // The room id is part of both file names, so they match the room1 set by the base fixture.
        // Changing RoomId in a test would need files under the new name.
        WriteDataFile("drawing_room1.json", "[\"doc\"]");
        WriteDataFile("drawing_room1.png", "PNGBYTES");
    }
    // The "data" part of the last drawingDone request, parsed.
    engine::Json LastData()
    {
        auto sent = ApiRequests("room1", "drawingDone");
        // With no request sent the result is a null value, so a test that reads a field from it
        // does not pass by accident on old data.
        if (sent.empty())
            return engine::Json();
        for (auto& part : sent.back().parts)
            if (part.name == "data")
                return *engine::ParseJson(part.content);
        return engine::Json();
    }
    // The reply is registered before the call and settled after it, so on return the request is
    // recorded and any effect of the reply on the configuration can be checked.
    void Submit(const std::string& reply)
    {
        Api("room1", "drawingDone", reply);
        Cloud().SubmitDrawing(Recorder(), *engine::ParseJson(R"({"numStrokes":4,"colors":["#000000"]})"));
        Settle();
    }
};

TEST_F(SoloSubmitDrawingTest, SendsTheDetailsAsTextAndBothFilesUnderTheirPartNames)
{
    // Clearing the opponent shows that the key is still sent, as null, rather than being left out
    // of the details.
    Room().OpponentUid.reset();
    Room().RoomTypeCloudData = "private";
    Submit(R"({"success":0,"data":{"drawingId":"1767225600000"}})");
    auto sent = ApiRequests("room1", "drawingDone");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].parts.size(), 3u);
    EXPECT_EQ(sent[0].parts[0].name, "data");
    // The extra details are JSON inside a JSON string, hence the escaped quotes: the field holds
    // text that has to be parsed a second time.
    EXPECT_EQ(sent[0].parts[0].content,
              R"({"publicGamesPlayed":3,"roomType":"private","isFirstGame":false,"word":"CAT",)"
              R"("extra":"{\"numStrokes\":4,\"colors\":[\"#000000\"]}","displayName":"Me","avatarUrl":"12",)"
              R"("isNewGameRequestsAllowed":true,"opponentId":null})");
    EXPECT_EQ(sent[0].parts[1].name, "drawingJson");
    EXPECT_EQ(sent[0].parts[1].fileName, "drawingJson");
    EXPECT_EQ(sent[0].parts[1].content, "[\"doc\"]");
    EXPECT_EQ(sent[0].parts[2].name, "drawingImage");
    EXPECT_EQ(sent[0].parts[2].content, "PNGBYTES");
    EXPECT_EQ(replies.size(), 1u);
}

// The flag is cleared by a successful reply, not by sending. A reply of 3 leaves it set, so the
// retry still reports the first game; the reply of 0 clears it, and the third drawing reports
// false.
TEST_F(SoloSubmitDrawingTest, TheFirstPublicGameIsReportedUntilTheServerTakesADrawing)
{
    quillora::Config::SetIsSoloFirstPublicGame(true);
    Submit(R"({"success":3,"data":{"reason":"busy"}})");
    EXPECT_TRUE(LastData()["isFirstGame"].get<bool>());
    EXPECT_TRUE(quillora::Config::IsSoloFirstPublicGame());

    Submit(R"({"success":0,"data":{"drawingId":"1"}})");
    EXPECT_TRUE(LastData()["isFirstGame"].get<bool>());
    EXPECT_FALSE(quillora::Config::IsSoloFirstPublicGame());

    Submit(R"({"success":0,"data":{"drawingId":"2"}})");
    EXPECT_FALSE(LastData()["isFirstGame"].get<bool>());
}

TEST_F(SoloSubmitDrawingTest, TheRoomTypeIsTheEnteredRoomsNotTheLastJoins)
{
    // The last start was a public game, but the room shown now came from the lobby and is private.
    quillora::Config::SetIsSoloFirstPublicGame(true);
    // RoomType and RoomTypeCloudData disagree here deliberately, and the request has to follow the
    // second.
    Room().RoomType = quillora::Constants::SoloRoomType::PublicJoined;
    Room().RoomTypeCloudData = "private";
    Submit(R"({"success":0,"data":{"drawingId":"1"}})");
    EXPECT_EQ(LastData()["roomType"], "private");
    EXPECT_FALSE(LastData()["isFirstGame"].get<bool>());
    // A drawing for a private room neither reports the first public game nor uses it up, even
    // though the server accepted it.
    EXPECT_TRUE(quillora::Config::IsSoloFirstPublicGame());

    // Also shows that a null callback is allowed: the request is sent and its reply handled
    // without anyone to tell.
    Cloud().SubmitGuess(nullptr);
    Settle();
    auto guess = ApiRequests("room1", "guessDone");
    ASSERT_EQ(guess.size(), 1u);
    EXPECT_EQ(engine::JsonView(*engine::ParseJson(guess[0].body))["roomType"].Text(), "private");
}

// ---- Queries and one-shot reads.

using RoomsAnswer = std::optional<std::optional<engine::Json>>;

TEST_F(SoloCloudApisTest, ActiveRoomsComeOrderedBySortKeyFromTheCursorTenAtMost)
{
    // The list name comes from the "public" argument and the sort field from "MyTurn", giving
    // publicRooms and sortingKeyMyTurn.
    const std::string base = std::string("/asyncPlay/activeRooms/") + kOwnUid + "/publicRooms";
    engine::Json rooms = engine::Json::object();
    // The keys run downwards, from 100 for r0 to 89 for r11, so ascending order by sort key is the
    // reverse of the order of creation and cannot be mistaken for it.
    for (int i = 0; i < 12; ++i)
        rooms["r" + std::to_string(i)] = {{"sortingKeyMyTurn", 100 - i}, {"opponentId", "o" + std::to_string(i)}};
    // A room without the sort field orders before numbers and stays out of each result below. One
    // with text orders after them, so it turns up even behind cursor 1000.
    rooms["noKey"] = {{"opponentId", "x"}};
    rooms["textKey"] = {{"sortingKeyMyTurn", "abc"}};
    Seed(base, engine::Dump(rooms));

    struct Case {
        double cursor;
        std::vector<std::string> keys;
    };
    // Cursor 0 yields ten of the twelve numbered rooms, from r11 at 89 to r2 at 98. Cursor 97 is
    // inclusive: r3 has exactly 97 and comes first, followed by 98, 99, 100 and the text key.
    const std::vector<Case> cases = {
        {0, {"r11", "r10", "r9", "r8", "r7", "r6", "r5", "r4", "r3", "r2"}},
        {97, {"r3", "r2", "r1", "r0", "textKey"}},
        {1000, {"textKey"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        std::vector<std::pair<int, std::optional<engine::Json>>> answers;
        // The index 4 is not part of the query; it comes back unchanged so that a caller can match
        // the answer to its request.
        Cloud().GetActiveRooms(4, c.cursor, "public", "MyTurn",
                               [&](int index, std::optional<engine::Json> found) { answers.emplace_back(index, found); });
        Settle();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].first, 4);
        ASSERT_TRUE(answers[0].second);
        EXPECT_EQ(engine::JsonView(*answers[0].second).Keys(), c.keys);
    }
}

TEST_F(SoloCloudApisTest, AnEmptyOrFailedLobbyQueryStillAnswers)
{
    std::vector<std::optional<engine::Json>> answers;
    auto record = [&](int, std::optional<engine::Json> found) { answers.push_back(found); };
    Cloud().GetActiveRooms(0, 0, "private", "OpponentsTurn", record);
    Settle();
    // The failure is set on a parent path and applies to the query beneath it, once.
    Db().FailReads("/asyncPlay/activeRooms", "Permission denied", 1);
    Cloud().GetActiveRooms(1, 0, "private", "OpponentsTurn", record);
    Settle();
    // Both queries must answer, or a caller waiting for them would hang. Empty and failed look the
    // same in the callback; the log line is what tells them apart.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[0]);
    EXPECT_FALSE(answers[1]);
    EXPECT_TRUE(LogHas("GetActiveRoom task is faulted"));
}

TEST_F(SoloCloudApisTest, RecentPlayersStartAtARandomKeyAndReadAlikeFromArraysAndObjects)
{
    struct Case {
        const char* name;
        bool asArray;
    };
    for (const Case& c : {Case{"object", false}, Case{"array", true}}) {
        SCOPED_TRACE(c.name);
        engine::Json users = c.asArray ? engine::Json::array() : engine::Json::object();
        // Users 0 to 100 make 101 entries, enough for ten in a row from a high start: 91 still
        // gives 91 to 100.
        for (int i = 0; i <= 100; ++i) {
            engine::Json user = {{"uid", "u" + std::to_string(i)}, {"displayName", "P"}, {"avatarUrl", "1"}};
            if (c.asArray)
                users.push_back(user);
            else
                users[std::to_string(i)] = user;
        }
        Seed("/asyncPlay/recentUsers/users", engine::Dump(users));

        // Seeding, drawing and seeding again predicts the start the operation will draw. This
        // holds as long as it draws with the same bounds and takes no other random number first.
        engine::Random::Seed(77);
        const int start = engine::Random::Range(11, 92);
        engine::Random::Seed(77);
        std::optional<engine::Json> found;
        Cloud().GetOnlinePlayers([&](std::optional<engine::Json> node) { found = node; });
        Settle();
        ASSERT_TRUE(found);
        const engine::JsonView view(*found);
        ASSERT_EQ(view.Count(), 10u);
        for (size_t i = 0; i < 10; ++i)
            EXPECT_EQ(view[i]["uid"].Text(), "u" + std::to_string(start + static_cast<int>(i)));
    }
}

TEST_F(SoloCloudApisTest, AFailedRecentPlayersQueryAnswersNone)
{
    Db().FailReads("/asyncPlay/recentUsers", "Permission denied", 1);
    int calls = 0;
    // Starts out holding a value, so finding it empty at the end proves the callback passed none,
    // not merely that it was never set.
    std::optional<engine::Json> found = engine::Json();
    Cloud().GetOnlinePlayers([&](std::optional<engine::Json> node) {
        ++calls;
        found = node;
    });
    Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(found);
    EXPECT_TRUE(LogHas("GetOnlinePlayers task is faulted"));
}

TEST_F(SoloCloudApisTest, RoomDetailsAnswerOncePerReadWithTheEmptyTextForMissingOrFailed)
{
    // Only the code is stored, so the code and url reads take different branches: one returns
    // 7QWERT, the other falls back to the empty text. The currentPlayer field must not appear in
    // either answer.
    Seed("/asyncPlay/rooms/room7/roomInfo", R"({"roomCode":"7QWERT","currentPlayer":"x"})");
    std::vector<std::string> details;
    auto record = [&](const engine::Json& detail) { details.push_back(engine::Dump(detail)); };
    Cloud().GetRoomDetails("room7", record);
    Settle();
    // The two reads answer separately and their order is not part of the contract, so the answers
    // are sorted before comparing.
    std::sort(details.begin(), details.end());
    EXPECT_EQ(details, (std::vector<std::string>{R"({"roomCode":"7QWERT"})", R"({"roomUrl":""})"}));

    details.clear();
    // No count is given, because both reads have to fail; a limit of 1 would let the second one
    // through.
    Db().FailReads("/asyncPlay/rooms/room7", "Permission denied");
    Cloud().GetRoomDetails("room7", record);
    Settle();
    std::sort(details.begin(), details.end());
    EXPECT_EQ(details, (std::vector<std::string>{R"({"roomCode":""})", R"({"roomUrl":""})"}));
    EXPECT_TRUE(LogHas("GetRoomDetails task is faulted"));
}

TEST_F(SoloCloudApisTest, TheSentEmojiIsReadFromTheOwnNodeAndWrittenToTheOpponents)
{
    const std::string own = std::string("/asyncPlay/rooms/room1/lastDrawingData/") + kOwnUid + "/emoji";
    std::vector<int> read;
    auto record = [&](int id) { read.push_back(id); };
    Cloud().GetSentEmoji(record);
    Settle();
    Seed(own, "7");
    Cloud().GetSentEmoji(record);
    Settle();
    Db().FailReads(own, "Permission denied", 1);
    Cloud().GetSentEmoji(record);
    Settle();
    // Three reads give two answers: 0 for the missing node, 7 for the seeded one, and no callback
    // for the failed one. A caller must not wait for an answer here, unlike with the lobby
    // queries.
    EXPECT_EQ(read, (std::vector<int>{0, 7}));
    EXPECT_TRUE(LogHas("GetEmoji task is faulted. Ignoring."));

    // Writing goes to the node under the opponent's uid, where the opponent's own read looks. The
    // negative id must arrive unchanged.
    Cloud().SetSentEmoji(-1);
    Settle();
    EXPECT_EQ(DbValue(std::string("/asyncPlay/rooms/room1/lastDrawingData/") + kOpponentUid + "/emoji"), -1);
}

} // namespace
} // namespace solotest
