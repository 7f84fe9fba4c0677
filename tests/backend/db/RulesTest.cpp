/*
 * Checks the database's read and write rules by calling Rules::CanWrite and Rules::CanRead
 * directly, with no server running. Each test hands them a path, a uid and, for writes, a JSON
 * value, and compares the verdict with the expected one. Both calls also take a lookup callback,
 * which answers from one fixed JSON tree, so questions of room membership have known answers. The
 * tree never changes, so table rows don't affect each other and can stand in any order. An empty
 * uid stands for a caller without a token.
 */
#include "backend/db/Rules.h"

#include <gtest/gtest.h>

namespace {

using backend::Rules;
using engine::Json;
using services::db::Path;
using V = Rules::Verdict;

// A solo room r1 played by u1 and u2, a party room p1 with u1 as its member.
Json Tree()
{
    // The two rooms store their members differently: r1 keeps uids as values under the indexes "0"
    // and "1", while p1 uses the uid itself as the key. The tables depend on who is left out: u3
    // is in no room, and u2 is in r1 but not in p1.
    return Json::parse(R"({
        "asyncPlay": {"rooms": {"r1": {"roomInfo": {"uids": {"0": "u1", "1": "u2"}}}}},
        "party": {"rooms": {"p1": {"roomInfo": {"users": {"u1": {"displayName": "A"}}}}}}
    })");
}

Rules::Reader Reader()
{
    // Parsed once and kept for the life of the program. The returned lambda uses it without
    // capturing it, so the lambda stays valid after this function returns.
    static const Json tree = Tree();
    return [](std::string_view path) {
        Path p = Path::Parse(path);
        const Json* at = &tree;
        for (auto& s : p.Segments()) {
            // A missing step gives null instead of an error: /asyncPlay/rooms/r9 stops at r9. The
            // check has to come before the lookup below, because a const object can't insert the
            // missing key.
            if (!at->is_object() || !at->contains(s))
                return Json();
            at = &(*at)[s];
        }
        // Hands out a copy, so the caller can't change the shared tree.
        return *at;
    };
}

struct WriteCase {
    const char* path;
    // Goes through Json::parse, so a JSON string carries its own quotes: "\"CAT\"" is a word, "7"
    // is a number and "null" is a removal.
    const char* value;  // JSON
    const char* uid;
    V verdict;
};

TEST(RulesTest, EachClientWriteRowAllowsItsWriterAndShapeOnly)
{
    // Many denied rows differ from an allowed one in a single respect, such as the value's type,
    // the uid in the path or the writer, so a failure points at one condition. Keep that pairing
    // when adding a row.
    const WriteCase cases[] = {
        // the two switches of the own record
        {"/users/u1/isNotificationEnabled", "true", "u1", V::Allowed},
        {"/users/u1/isNotificationEnabled", "1", "u1", V::Denied},
        {"/users/u2/isNotificationEnabled", "true", "u1", V::Denied},
        {"/users/u1/isNewGameRequestsEnabled", "false", "u1", V::Allowed},
        {"/users/u1/isNewGameRequestsEnabled", "null", "u1", V::Denied},
        // presence: the server time only
        {"/presence/u1/lastSeenAt", R"({".sv":"timestamp"})", "u1", V::Allowed},
        {"/presence/u1/lastSeenAt", "1700000000000", "u1", V::Denied},
        {"/presence/u2/lastSeenAt", R"({".sv":"timestamp"})", "u1", V::Denied},
        // the inbox marker: false only
        {"/adminMessages/u1/isUnread", "false", "u1", V::Allowed},
        {"/adminMessages/u1/isUnread", "true", "u1", V::Denied},
        {"/adminMessages/u2/isUnread", "false", "u1", V::Denied},
        // the drawing turn: own word and drawing in a room the writer plays
        {"/asyncPlay/rooms/r1/lastDrawingData/u1/word", "\"CAT\"", "u1", V::Allowed},
        {"/asyncPlay/rooms/r1/lastDrawingData/u1/word", "\"\"", "u1", V::Denied},
        {"/asyncPlay/rooms/r1/lastDrawingData/u1/word", "7", "u1", V::Denied},
        {"/asyncPlay/rooms/r1/lastDrawingData/u2/word", "\"CAT\"", "u1", V::Denied},
        {"/asyncPlay/rooms/r1/lastDrawingData/u3/word", "\"CAT\"", "u3", V::Denied},
        {"/asyncPlay/rooms/r9/lastDrawingData/u1/word", "\"CAT\"", "u1", V::Denied},
        {"/asyncPlay/rooms/r1/lastDrawingData/u1/drawing", R"({"_0":{"points":[1,2]}})", "u1", V::Allowed},
        {"/asyncPlay/rooms/r1/lastDrawingData/u1/drawing", "\"strokes\"", "u1", V::Denied},
        {"/asyncPlay/rooms/r1/lastDrawingData/u3/drawing", R"({"_0":1})", "u3", V::Denied},
        // the guess turn: the emoji goes under the other player's uid
        {"/asyncPlay/rooms/r1/lastDrawingData/u2/emoji", "3", "u1", V::Allowed},
        {"/asyncPlay/rooms/r1/lastDrawingData/u2/emoji", "-1", "u1", V::Allowed},
        {"/asyncPlay/rooms/r1/lastDrawingData/u2/emoji", "-2", "u1", V::Denied},
        {"/asyncPlay/rooms/r1/lastDrawingData/u2/emoji", "1.5", "u1", V::Denied},
        {"/asyncPlay/rooms/r1/lastDrawingData/u1/emoji", "3", "u1", V::Denied},
        {"/asyncPlay/rooms/r1/lastDrawingData/u2/emoji", "3", "u3", V::Denied},
        // the not-guessed "Continue": a removal by a player
        {"/asyncPlay/rooms/r1/roomInfo/guessFailed", "null", "u2", V::Allowed},
        {"/asyncPlay/rooms/r1/roomInfo/guessFailed", R"({"word":"X"})", "u2", V::Denied},
        {"/asyncPlay/rooms/r1/roomInfo/guessFailed", "null", "u3", V::Denied},
        // party emojis and likes
        {"/party/rooms/p1/currentRound/emojis/1700000000000", "4", "u1", V::Allowed},
        {"/party/rooms/p1/currentRound/emojis/abc", "4", "u1", V::Denied},
        {"/party/rooms/p1/currentRound/emojis/1700000000000", "-1", "u1", V::Denied},
        {"/party/rooms/p1/currentRound/emojis/1700000000000", "4", "u2", V::Denied},
        {"/party/rooms/p1/currentRound/likes/u1", "true", "u1", V::Allowed},
        {"/party/rooms/p1/currentRound/likes/u1", "false", "u1", V::Denied},
        {"/party/rooms/p1/currentRound/likes/u2", "true", "u2", V::Denied},
        // everything else is the server's
        {"/users/u1/coins", "5", "u1", V::Denied},
        {"/users/u1", R"({"isNotificationEnabled":true})", "u1", V::Denied},
        {"/asyncPlay/rooms/r1/roomInfo/currentPlayer", "\"u1\"", "u1", V::Denied},
        {"/asyncPlay/rooms/r1/lastDrawingData/u1/drawingId", "\"1\"", "u1", V::Denied},
        {"/announcement/isEnabled", "true", "u1", V::Denied},
        {"/", "null", "u1", V::Denied},
        // and no write without a token
        {"/users/u1/isNotificationEnabled", "true", "", V::NeedsToken},
    };
    for (const WriteCase& c : cases) {
        // Names the row in a failure message, since the rows share one expectation line.
        SCOPED_TRACE(std::string(c.path) + " = " + c.value + " by " + c.uid);
        EXPECT_EQ(Rules::CanWrite(Path::Parse(c.path), Json::parse(c.value), c.uid, Reader()), c.verdict);
    }
}

TEST(RulesTest, BoundsTheDrawingAndTheWord)
{
    Json big = Json::object();
    // The string alone is as long as the bound. Written as JSON, the wrapper {"_0":"..."} adds
    // nine more characters, which takes the whole drawing over it.
    big["_0"] = std::string(Rules::kMaxDrawingBytes, 'x');
    EXPECT_EQ(Rules::CanWrite(Path::Parse("/asyncPlay/rooms/r1/lastDrawingData/u1/drawing"), big, "u1", Reader()),
        V::Denied);
    // Path, writer and type match the allowed "CAT" row above, so the one byte past the bound is
    // the sole reason left for a denial.
    EXPECT_EQ(Rules::CanWrite(Path::Parse("/asyncPlay/rooms/r1/lastDrawingData/u1/word"),
                  Json(std::string(Rules::kMaxWordBytes + 1, 'A')), "u1", Reader()),
        V::Denied);
}

struct ReadCase {
    const char* path;
    const char* uid;
    V verdict;
};

TEST(RulesTest, ReadsFollowTheTable)
{
    // Access to a child doesn't open its parent: /metadata/version is readable without a token,
    // yet /metadata is denied even to u1, and u1 may read /users/u2/vipPass but not /users/u2. A
    // missing token is reported ahead of a denial, so /metadata gives NeedsToken for an empty uid
    // and Denied for u1.
    const ReadCase cases[] = {
        {"/gameStateV2/android", "", V::Allowed},
        {"/gameStateV2/android/currentVersion", "", V::Allowed},
        {"/announcement", "", V::Allowed},
        {"/metadata/version", "", V::Allowed},
        {"/metadata/7", "", V::Allowed},
        {"/metadata", "", V::NeedsToken},
        {"/metadata", "u1", V::Denied},
        {"/gameStateV2", "u1", V::Denied},
        {"/users/u1", "", V::NeedsToken},
        {"/users/u1", "u1", V::Allowed},
        {"/users/u1/coins", "u1", V::Allowed},
        {"/users/u2", "u1", V::Denied},
        {"/users/u2/vipPass", "u1", V::Allowed},
        {"/users/u2/vipPass/expiry", "u1", V::Allowed},
        {"/users", "u1", V::Denied},
        {"/adminMessages/u1/isUnread", "u1", V::Allowed},
        {"/adminMessages/u2", "u1", V::Denied},
        {"/bannedDevices/abc", "u1", V::Allowed},
        {"/bannedDevices", "u1", V::Denied},
        {"/asyncPlay/rooms/r1", "u2", V::Allowed},
        {"/asyncPlay/rooms/r1/roomInfo/currentPlayer", "u1", V::Allowed},
        {"/asyncPlay/rooms/r1", "u3", V::Denied},
        {"/asyncPlay/rooms/gone", "u3", V::Allowed},  // absent: null, not a refusal
        {"/asyncPlay/rooms", "u1", V::Denied},
        {"/asyncPlay/activeRooms/u1/publicRooms", "u1", V::Allowed},
        {"/asyncPlay/activeRooms/u2", "u1", V::Denied},
        {"/asyncPlay/recentUsers/users", "u1", V::Allowed},
        {"/artBook/u1", "u1", V::Allowed},
        {"/artBook/u2", "u1", V::Denied},
        {"/party/rooms/p1", "u1", V::Allowed},
        {"/party/rooms/p1", "u2", V::Denied},
        {"/presence/u1", "u1", V::Denied},
        {"/server", "u1", V::Denied},
        {"/", "u1", V::Denied},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " by " + c.uid);
        // The lookup matters for the room rows: u2 may read r1 because the tree lists it there,
        // and u3 may not.
        EXPECT_EQ(Rules::CanRead(Path::Parse(c.path), c.uid, Reader()), c.verdict);
    }
}

} // namespace
