/*
 * Checks the database server's REST interface over real HTTP, against the running server that
 * DbFixture sets up. A test seeds the tree with AdminSet, sends a request whose Target carries the
 * path, token and query, then checks the reply and reads the stored state back through Admin,
 * which passes no token. Tokens come from the fixture's issuer, so a case can choose the user and
 * the expiry. The last test leaves HTTP out and calls the server's own write methods, which go
 * through the HTTP server's strand while it is serving.
 */
#include "tests/backend/support/DbFixture.h"

namespace {

using backendtest::DbFixture;
using backendtest::OnStrandOf;
using engine::Json;

// A body that does not parse becomes a JSON string rather than a crash, so a comparison with
// stored data fails normally and contains("error") gives false.
Json Body(const httplib::Result& r) { return engine::ParseJson(r->body).value_or(Json("<not json>")); }

using DbServerRestTest = DbFixture;

TEST_F(DbServerRestTest, WritesAndReadsOwnRecordFields)
{
    std::string t = tokens.Issue("u1");
    auto put = Send("PUT", Target("/users/u1/isNotificationEnabled", t), "true");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 200);
    EXPECT_EQ(put->body, "true");  // the written data

    // The patch flips the value the PUT stored and adds a second field. Comparing the whole record
    // afterwards also shows that nothing else was written beside the two.
    auto patch = Send("PATCH", Target("/users/u1", t), R"({"isNewGameRequestsEnabled":false,"isNotificationEnabled":false})");
    ASSERT_TRUE(patch);
    EXPECT_EQ(patch->status, 200);
    EXPECT_EQ(Admin("/users/u1"), Json::parse(R"({"isNewGameRequestsEnabled":false,"isNotificationEnabled":false})"));

    auto get = client->Get(Target("/users/u1", t));
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 200);
    EXPECT_EQ(Body(get), Admin("/users/u1"));

    // The heartbeat's server time stamp is the server clock's.
    auto beat = Send("PUT", Target("/presence/u1/lastSeenAt", t), R"({".sv":"timestamp"})");
    ASSERT_TRUE(beat);
    EXPECT_EQ(beat->status, 200);
    // The reply holds the number the placeholder was resolved to, not the ".sv" object that was
    // sent, and the same number must be stored.
    EXPECT_EQ(beat->body, "1700000000000");
    EXPECT_EQ(Admin("/presence/u1/lastSeenAt"), 1700000000000);

    AdminSet("/asyncPlay/rooms/r1/roomInfo", Json::parse(R"({"uids":["u1","u2"],"guessFailed":{"word":"CAT","uid":"u1"}})"));
    auto del = Send("DELETE", Target("/asyncPlay/rooms/r1/roomInfo/guessFailed", t));
    ASSERT_TRUE(del);
    EXPECT_EQ(del->status, 200);
    EXPECT_EQ(del->body, "null");
    EXPECT_TRUE(Admin("/asyncPlay/rooms/r1/roomInfo/guessFailed").is_null());

    // Absent reads answer null.
    auto absent = client->Get(Target("/users/u1/nothing", t));
    ASSERT_TRUE(absent);
    EXPECT_EQ(absent->body, "null");
}

TEST_F(DbServerRestTest, AnswersQueriesWithTheirWindow)
{
    // The three orders differ on purpose. By key, numbers sort as numbers before text: 5, 10, 11,
    // 12, 90, a. By n, the child without one comes first: a, 10 (1), 12 (2), 11 (3), 90 (4), 5
    // (5). By uid: 5 (e), 10 (j), 11 (k), 12 (l), a (s), 90 (x).
    AdminSet("/asyncPlay/recentUsers/users", Json::parse(R"({"5":{"uid":"e","n":5},"10":{"uid":"j","n":1},
        "11":{"uid":"k","n":3},"12":{"uid":"l","n":2},"90":{"uid":"x","n":4},"a":{"uid":"s"}})"));
    std::string t = tokens.Issue("u1");
    struct Case {
        const char* query;
        const char* keys;  // the window's keys in reply order; "400" for a refusal
    };
    // %22 is a double quote and %24 a dollar sign, so values in the query are JSON. The bounds
    // apply before the limit: by key, endAt "11" leaves 5, 10 and 11, and limitToLast=2 keeps 10
    // and 11. startAt and endAt include their bound, while startAfter=3 skips child 11 and starts
    // at 90. A bare n, a number as a key bound, a zero or text limit, and both limits together are
    // refused.
    const Case cases[] = {
        {"orderBy=%22%24key%22&startAt=%2211%22&limitToFirst=2", "11,12"},
        {"orderBy=%22%24key%22&endAt=%2211%22&limitToLast=2", "10,11"},
        {"orderBy=%22n%22&limitToFirst=3", "a,10,12"},
        {"orderBy=%22n%22&startAt=3", "11,90,5"},
        {"orderBy=%22n%22&equalTo=2", "12"},
        {"orderBy=%22n%22&startAfter=3&limitToFirst=1", "90"},
        {"orderBy=%22uid%22&startAt=%22k%22&endAt=%22s%22", "11,12,a"},
        {"orderBy=%22%24key%22&startAt=5", "400"},
        {"orderBy=n", "400"},
        {"limitToFirst=0", "400"},
        {"limitToFirst=%22two%22", "400"},
        {"orderBy=%22n%22&orderBy=%22m%22&limitToFirst=1&limitToLast=1", "400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        auto r = client->Get(Target("/asyncPlay/recentUsers/users", t, c.query));
        ASSERT_TRUE(r);
        if (std::string(c.keys) == "400") {
            EXPECT_EQ(r->status, 400);
            EXPECT_TRUE(Body(r).contains("error"));
            continue;
        }
        EXPECT_EQ(r->status, 200);
        std::string keys;
        Json window = Body(r);
        // Joins the keys in the order of the reply, so the order is tested as well as the set:
        // "11,90,5" follows n, where sorting the keys as text would give "11,5,90".
        for (auto& [k, v] : window.items())
            keys += (keys.empty() ? "" : ",") + k;
        EXPECT_EQ(keys, c.keys);
    }
}

TEST_F(DbServerRestTest, RefusesBadInputAndChangesNothing)
{
    std::string own = tokens.Issue("u1");
    // This expiry lies before the fixture's server clock of 1700000000, so the token is expired
    // from the start.
    std::string expired = tokens.Issue("u1", 1600000000);
    // The stored flag is true, so a write of false that got through with a bad token would show up
    // in the final comparison.
    AdminSet("/users/u1", Json::parse(R"({"coins":5,"isNotificationEnabled":true})"));
    AdminSet("/users/u2", Json::parse(R"({"coins":7})"));
    // Takes the whole tree, so a stray write at a place no case names would be noticed too.
    Json before = Admin("/");
    struct Case {
        const char* name;
        const char* method;
        std::string target;
        std::string body;
        int status;
    };
    // The status tells which check refuses: 400 for a malformed path, body or patch, 401 for the
    // token, 403 for the rules, 413 for the size and 404 for the method. A bad key in the path
    // gives 400, but the same kind of key inside a patched value gives 403. A forged token is
    // refused even on /announcement, which can be read with no token at all.
    const Case cases[] = {
        {"malformed JSON", "PUT", Target("/users/u1/isNotificationEnabled", own), "tru", 400},
        {"trailing garbage", "PUT", Target("/users/u1/isNotificationEnabled", own), "true false", 400},
        {"wrong type", "PUT", Target("/users/u1/isNotificationEnabled", own), "\"yes\"", 403},
        {"a number for the time stamp", "PUT", Target("/presence/u1/lastSeenAt", own), "1700000000000", 403},
        {"a server-written field", "PUT", Target("/users/u1/coins", own), "1000000", 403},
        {"a whole record", "PUT", Target("/users/u1", own), R"({"coins":1})", 403},
        {"a patch with one bad entry", "PATCH", Target("/users/u1", own), R"({"isNotificationEnabled":false,"coins":9})", 403},
        {"a patch that is not an object", "PATCH", Target("/users/u1", own), "[1]", 400},
        {"a dot in the path", "PUT", Target("/users/u1/a.b", own), "true", 400},
        {"a hash in the path", "PUT", Target("/users/u1/a%23b", own), "true", 400},
        {"a dollar in the path", "PUT", Target("/users/u1/$x", own), "true", 400},
        {"brackets in the path", "PUT", Target("/users/u1/a%5B0%5D", own), "true", 400},
        {"an empty segment", "PUT", Target("/users//isNotificationEnabled", own), "true", 400},
        {"no .json", "PUT", "/db/users/u1/isNotificationEnabled?auth=" + own, "true", 400},
        {"a bad key inside the value", "PATCH", Target("/users/u1", own), R"({"isNotificationEnabled":{"a.b":1}})", 403},
        {"an unknown server value", "PUT", Target("/presence/u1/lastSeenAt", own), R"({".sv":"increment"})", 403},
        {"a deeply nested value", "PUT", Target("/users/u1/isNotificationEnabled", own), std::string(5000, '[') + std::string(5000, ']'), 400},
        {"a forged token", "PUT", Target("/users/u1/isNotificationEnabled", "forged"), "false", 401},
        {"an expired token", "PUT", Target("/users/u1/isNotificationEnabled", expired), "false", 401},
        {"no token", "PUT", Target("/users/u1/isNotificationEnabled"), "false", 401},
        {"another user's uid", "PUT", Target("/users/u2/isNotificationEnabled", own), "false", 403},
        {"another user's record read", "GET", Target("/users/u2", own), "", 403},
        {"a read without a token", "GET", Target("/users/u1"), "", 401},
        {"a read with a forged token", "GET", Target("/announcement", "forged"), "", 401},
        {"a 100 MB body", "PUT", Target("/users/u1/isNotificationEnabled", own), std::string(100u << 20, ' '), 413},
        {"an unknown method", "POST", Target("/users/u1", own), "{}", 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Send(c.method, c.target, c.body);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << r->body;
        EXPECT_TRUE(Body(r).contains("error")) << r->body;
    }
    // One comparison covers all the cases. It also shows that the patch with one bad entry is
    // refused as a whole: its permitted entry would have turned isNotificationEnabled to false.
    EXPECT_EQ(Admin("/"), before);
}

TEST_F(DbServerRestTest, ServesTheStartUpDocumentsWithoutAToken)
{
    AdminSet("/announcement", Json::parse(R"({"isEnabled":false})"));
    AdminSet("/metadata/version", 3);
    AdminSet("/metadata/3", Json::parse(R"({"users":{"heartbeatSecs":30}})"));
    AdminSet("/gameStateV2/android", Json::parse(R"({"currentVersion":1})"));
    for (const char* path : {"/announcement", "/metadata/version", "/metadata/3", "/gameStateV2/android"}) {
        SCOPED_TRACE(path);
        auto r = client->Get(Target(path));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(Body(r), Admin(path));
    }
    // Being able to read a document does not open its parent: /metadata/version is served without
    // a token, yet /metadata answers 401.
    for (const char* path : {"/metadata", "/", "/gameStateV2"}) {
        auto r = client->Get(Target(path));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 401) << path;
    }
}

TEST_F(DbServerRestTest, ServerWritesApplyUpdatesAtTheRootAndRefuseBadPaths)
{
    EXPECT_TRUE(OnStrandOf(*http, [&] {
        // The keys of the update are paths from the root without a leading slash, and parents that
        // do not exist yet, such as turns, are created on the way.
        return db->ServerUpdate(Json::parse(R"({"users/u1/coins":3,"users/u1/turns/count":5,"announcement/isEnabled":true})")).ok();
    }));
    EXPECT_EQ(Admin("/users/u1"), Json::parse(R"({"coins":3,"turns":{"count":5}})"));
    EXPECT_FALSE(OnStrandOf(*http, [&] { return db->ServerSet("/users/a.b", 1).ok(); }));
    // The first entry is valid by itself, but the empty segment in the second refuses the whole
    // update, so coins must still be 3 and not 4.
    EXPECT_FALSE(OnStrandOf(*http, [&] { return db->ServerUpdate(Json::parse(R"({"users/u1/coins":4,"bad//path":1})")).ok(); }));
    EXPECT_EQ(Admin("/users/u1/coins"), 3);
    EXPECT_TRUE(OnStrandOf(*http, [&] { return db->ServerRemove("/users/u1/turns").ok(); }));
    EXPECT_EQ(Admin("/users/u1"), Json::parse(R"({"coins":3})"));
}

} // namespace
