/*
 * Checks the event streams of the database server by reading the raw bytes a listener receives on
 * its socket. A test seeds the tree, opens a stream, changes data through the server's own write
 * methods on the HTTP strand, and compares the exact event text. The first event carries the whole
 * value and later ones only changes, with paths relative to the streamed location. The other tests
 * cover the ways a stream is refused or ended: by the rules, by its token, or by a reader that
 * falls too far behind.
 */
#include "tests/backend/support/DbFixture.h"

namespace {

using backendtest::DbFixture;
using backendtest::OnStrandOf;
using backendtest::RawClient;
using backendtest::StreamRequest;
using engine::Json;

// Adds a helper for streams that are expected to open; refused streams use a RawClient directly,
// because no event would arrive to wait for.
class DbServerStreamTest : public DbFixture {
protected:
    // Opens a stream and waits for its first put.
    std::unique_ptr<RawClient> Listen(const std::string& target)
    {
        // The client is returned even when a check fails, since a fatal ASSERT cannot be used in a
        // function that returns a value. A blank line ends an event, so reading up to it gets the
        // first event complete.
        auto c = std::make_unique<RawClient>(http->Port());
        EXPECT_TRUE(c->Write(StreamRequest(target)));
        EXPECT_TRUE(c->ReadUntil("\n\n", std::chrono::seconds(10))) << c->Received();
        return c;
    }
};

TEST_F(DbServerStreamTest, SendsTheWholeValueFirstThenChangesRelativeToTheLocation)
{
    AdminSet("/users/u1", Json::parse(R"({"coins":1,"turns":{"count":3}})"));
    auto s = Listen(Target("/users/u1", tokens.Issue("u1")));
    EXPECT_NE(s->Received().find("event: put\ndata: {\"path\":\"/\",\"data\":{\"coins\":1,\"turns\":{\"count\":3}}}\n\n"),
        std::string::npos)
        << s->Received();

    struct Step {
        const char* write;  // a root update as JSON
        const char* event;  // the event it gives
    };
    // The steps build on each other. A single changed path gives a put at that path, while several
    // give one patch at "/" whose keys keep the rest of the path: users/u1/turns/count becomes
    // turns/count. The patch lists bombs before turns/count although the update named them the
    // other way round. Removing the location itself is a put of null at "/".
    const Step steps[] = {
        {R"({"users/u1/coins":2})", "event: put\ndata: {\"path\":\"/coins\",\"data\":2}\n\n"},
        {R"({"users/u1/turns/count":4,"users/u1/bombs":1})",
            "event: patch\ndata: {\"path\":\"/\",\"data\":{\"bombs\":1,\"turns/count\":4}}\n\n"},
        {R"({"users/u1/turns":null})", "event: put\ndata: {\"path\":\"/turns\",\"data\":null}\n\n"},
        {R"({"users/u1":null})", "event: put\ndata: {\"path\":\"/\",\"data\":null}\n\n"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.write);
        // A write elsewhere sends nothing on this stream.
        ASSERT_TRUE(OnStrandOf(*http, [&] { return db->ServerSet("/users/u2/coins", 9).ok(); }));
        ASSERT_TRUE(OnStrandOf(*http, [&] { return db->ServerUpdate(Json::parse(step.write)).ok(); }));
        ASSERT_TRUE(s->ReadUntil(step.event)) << s->Received();
        s->Consume(step.event);
        EXPECT_EQ(s->Received(), "");
    }
}

TEST_F(DbServerStreamTest, StreamsAQueryWindow)
{
    // With limitToFirst=2 the window holds 10 and 11, and 12 stays outside.
    AdminSet("/asyncPlay/recentUsers/users", Json::parse(R"({"10":{"n":1},"11":{"n":2},"12":{"n":3}})"));
    auto s = Listen(Target("/asyncPlay/recentUsers/users", tokens.Issue("u1"), "orderBy=%22%24key%22&limitToFirst=2"));
    EXPECT_NE(s->Received().find(R"({"path":"/","data":{"10":{"n":1},"11":{"n":2}}})"), std::string::npos);
    s->Consume("\n\n");
    // A child outside the window changes: nothing. One enters, pushing another out: one event.
    ASSERT_TRUE(OnStrandOf(*http, [&] { return db->ServerSet("/asyncPlay/recentUsers/users/12/n", 4).ok(); }));
    // Key 5 sorts before 10, so the window becomes 5 and 10, and 11 drops out. The patch reports
    // both sides of that at once, with null for the child that left though it is still stored.
    ASSERT_TRUE(OnStrandOf(*http, [&] { return db->ServerSet("/asyncPlay/recentUsers/users/5", Json::parse(R"({"n":0})")).ok(); }));
    const std::string expected = "event: patch\ndata: {\"path\":\"/\",\"data\":{\"5\":{\"n\":0},\"11\":null}}\n\n";
    ASSERT_TRUE(s->ReadUntil(expected)) << s->Received();
    // The write to 12 came first, so an event for it would have arrived ahead of the expected one.
    EXPECT_EQ(s->Received().find("12"), std::string::npos);
}

TEST_F(DbServerStreamTest, RefusesStreamsTheRulesDoNotAllow)
{
    std::string expired = tokens.Issue("u1", 1600000000);
    struct Case {
        std::string target;
        const char* status;
    };
    const Case cases[] = {
        {Target("/users/u1"), "HTTP/1.1 401"},
        {Target("/users/u1", "forged"), "HTTP/1.1 401"},
        {Target("/users/u1", expired), "HTTP/1.1 401"},
        {Target("/users/u2", tokens.Issue("u1")), "HTTP/1.1 403"},
        {Target("/users/a$b", tokens.Issue("u1")), "HTTP/1.1 400"},
    };
    // A refusal is an ordinary HTTP error reply: it comes as the status line, before any event,
    // and the connection then closes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        RawClient raw(http->Port());
        ASSERT_TRUE(raw.Write(StreamRequest(c.target)));
        EXPECT_TRUE(raw.ReadToClose());
        // rfind with position 0 can match only at the very start, so this is a starts-with check.
        EXPECT_EQ(raw.Received().rfind(c.status, 0), 0u) << raw.Received();
    }
    // The start-up documents stream without a token.
    auto open = Listen(Target("/announcement"));
    EXPECT_NE(open->Received().find("event: put"), std::string::npos);
}

TEST_F(DbServerStreamTest, CancelsWhenThePlayerLeavesTheRoom)
{
    AdminSet("/asyncPlay/rooms/r1/roomInfo", Json::parse(R"({"uids":["u1","u2"],"state":"open"})"));
    auto s = Listen(Target("/asyncPlay/rooms/r1", tokens.Issue("u2")));
    // u2 was allowed to listen as a member of the room. This write takes u2 out of uids, so the
    // permission must be looked at again when data changes, not just when the stream opens.
    ASSERT_TRUE(OnStrandOf(*http, [&] { return db->ServerSet("/asyncPlay/rooms/r1/roomInfo/uids", Json::parse(R"(["u1"])")).ok(); }));
    EXPECT_TRUE(s->ReadToClose());
    EXPECT_NE(s->Received().find("event: cancel\ndata: \"Permission denied\"\n\n"), std::string::npos) << s->Received();
    EXPECT_EQ(OnStrandOf(*http, [&] { return db->OpenStreams(); }), 0u);
}

TEST_F(DbServerStreamTest, RevokesWhenTheTokenEndsAndKeepsAlive)
{
    // The fixture has already booted with default bounds, so the server is shut down first and
    // booted again with a keep-alive short enough to wait for.
    Shutdown();
    backend::DbServer::Bounds bounds;
    bounds.keepAlive = std::chrono::seconds(1);
    Boot({}, bounds);
    std::string token = tokens.Issue("u1");
    auto kept = Listen(Target("/users/u1", token));
    EXPECT_TRUE(kept->ReadUntil("event: keep-alive\ndata: null\n\n"));

    // A token the issuer no longer accepts ends the stream at the next event.
    tokens.Revoke(token);
    ASSERT_TRUE(OnStrandOf(*http, [&] { return db->ServerSet("/users/u1/coins", 1).ok(); }));
    EXPECT_TRUE(kept->ReadToClose());
    EXPECT_NE(kept->Received().find("event: auth_revoked\n"), std::string::npos);
    // The change that uncovered the revoked token must not reach the listener.
    EXPECT_EQ(kept->Received().find("\"coins\""), std::string::npos);

    // A token that reaches its expiry ends the stream by itself (the server clock stands at 1700000000 s).
    auto soon = Listen(Target("/users/u1", tokens.Issue("u1", 1700000001)));
    EXPECT_TRUE(soon->ReadToClose(std::chrono::seconds(15)));
    EXPECT_NE(soon->Received().find("event: auth_revoked\n"), std::string::npos);
}

TEST_F(DbServerStreamTest, CutsOffAStreamThatNeverReadsAndStaysResponsive)
{
    Shutdown();
    backend::HttpServer::Limits limits;
    // The queue holds 262144 bytes, which about nine values of 30000 characters overfill once the
    // socket's own buffers are full.
    limits.maxQueuedStreamBytes = 256 * 1024;
    Boot(limits);
    std::string token = tokens.Issue("u1");
    RawClient stuck(http->Port(), 4096);
    ASSERT_TRUE(stuck.Write(StreamRequest(Target("/users/u1", token))));
    // Write returns before the server has handled the request, so the stream is polled for until
    // it counts as open. Otherwise the loop below could see 0 and end at once.
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         OnStrandOf(*http, [&] { return db->OpenStreams(); }) == 0 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(OnStrandOf(*http, [&] { return db->OpenStreams(); }), 1u);
    std::string word(30000, 'w');
    // Stops as soon as the server drops the stream; 2000 rounds, about 60 MB, is only the upper
    // limit. The number at the end makes each value differ from the last, so each write is a real
    // change to send.
    for (int i = 0; i < 2000 && OnStrandOf(*http, [&] { return db->OpenStreams(); }) == 1; ++i) {
        ASSERT_TRUE(OnStrandOf(*http, [&] { return db->ServerSet("/users/u1/name", word + std::to_string(i)).ok(); }));
        // An ordinary read between the writes shows that the stuck stream does not hold up other
        // clients. The field does not exist, so only the status counts.
        auto r = client->Get(Target("/users/u1/coins", token));
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200);
    }
    EXPECT_EQ(OnStrandOf(*http, [&] { return db->OpenStreams(); }), 0u);
}

} // namespace
