/*
 * Tests HttpServer from the outside, through a library client for ordinary requests and a raw
 * socket client where exact bytes, streams or connection closing matter. StartServer builds a
 * server with the given limits and registers one set of routes: echoes, delayed, missing and
 * doubled replies, and an event stream. Handlers and timers run on the server's strand and leave
 * streams and a reply in the fixture, and tests reach these through OnStrandOf while the server
 * runs. Stopping the server comes before the fixture's members go away.
 */
#include "backend/server/HttpServer.h"

#include "tests/backend/support/DbFixture.h"
#include "tests/backend/support/RawClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace {

using backend::EventStream;
using backend::HttpRequest;
using backend::HttpResponse;
using backend::HttpServer;
using backendtest::OnStrandOf;
using backendtest::RawClient;
using backendtest::StreamRequest;

// Echoes what the handler saw, so the tests read the request as the server parsed it.
HttpServer::Handler Echo(std::string name)
{
    // The name is captured by value, since the handler outlives this call.
    return [name](const HttpRequest& r, HttpServer::Reply reply) {
        engine::Json body = engine::Json::object();
        body["route"] = name;
        body["method"] = r.method;
        body["path"] = r.path;
        // Reports the size, not the content, because the upload cases send up to 8 MiB.
        body["bodySize"] = r.body.size();
        engine::Json query = engine::Json::array();
        // Written as an array of "name=value" strings, so the order of the parameters can be
        // checked. A parameter without a value comes out as "flag=".
        for (auto& [k, v] : r.query)
            query.push_back(k + "=" + v);
        body["query"] = query;
        // Asked for in lower case while a test sends X-PROBE, so the lookup has to ignore case. A
        // null pointer means the header was not sent.
        const std::string* header = r.Header("x-probe");
        body["probe"] = header ? *header : std::string("(none)");
        reply(HttpResponse::Json(200, body));
    };
}

class HttpServerTest : public ::testing::Test {
protected:
    // Called by each test instead of SetUp, because the limits are fixed when the server is
    // constructed.
    void StartServer(HttpServer::Limits limits = {})
    {
        server = std::make_unique<HttpServer>(limits);
        // The prefixes overlap on purpose: /db with /db/users, and /api with /api/upload. That
        // gives the routing test a longer and a shorter match to choose between.
        server->Route("GET", "/db", Echo("db"));
        server->Route("GET", "/db/users", Echo("db-users"));
        server->Route("PUT", "/db", Echo("db-put"));
        // This route has its own body bound of 8 << 20, or 8388608 bytes, which replaces the
        // server-wide limit for it.
        server->Route("POST", "/api/upload", Echo("upload"), 8 << 20);
        server->Route("POST", "/api", Echo("api"));
        server->Route("GET", "/later", [this](const HttpRequest&, HttpServer::Reply reply) {
            // The timer keeps its own copy of the reply, so the request stays open after the
            // handler has returned.
            server->After(std::chrono::milliseconds(20), [reply] { reply(HttpResponse::Error(202, "later")); });
        });
        // Keeps the reply without calling it, which leaves the request pending until the time
        // bound or a stop ends it.
        server->Route("GET", "/never", [this](const HttpRequest&, HttpServer::Reply reply) { held = reply; });
        server->Route("GET", "/twice", [](const HttpRequest&, HttpServer::Reply reply) {
            reply(HttpResponse::Error(200, "first"));
            reply(HttpResponse::Error(500, "second"));
        });
        server->RouteStream("/stream", [this](const HttpRequest& r, std::shared_ptr<EventStream> s) {
            if (r.Query("refuse")) {
                s->Refuse(401, "No token");
                return;
            }
            if (r.Query("close")) {
                // Closes before anything was sent, which the client sees as a refusal with status
                // 403 and not as an empty stream.
                s->Close();
                return;
            }
            // Set before the first Send, so a stream that ends at any later point is counted.
            s->onClosed = [this] { ++closed; };
            s->Send("put", R"({"path":"/","data":null})");
            streams.push_back(s);
        });
        ASSERT_TRUE(server->Start("127.0.0.1", 0));
        client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
        client->set_read_timeout(10, 0);
    }
    void TearDown() override
    {
        // Needed before destruction: the handlers use streams, held and closed, which are declared
        // after the server and so are destroyed before it. The null check is for a test that has
        // already reset the server.
        if (server)
            server->Stop();
    }

    std::unique_ptr<HttpServer> server;
    std::unique_ptr<httplib::Client> client;
    std::vector<std::shared_ptr<EventStream>> streams;  // touched on the strand
    HttpServer::Reply held;
    // Atomic because onClosed adds to it on the strand while tests read it from their own thread.
    std::atomic<int> closed{0};
};

TEST_F(HttpServerTest, RoutesByMethodAndLongestWholeSegmentPrefix)
{
    StartServer();
    struct Case {
        const char* method;
        const char* target;
        int status;
        const char* route;  // null for a refusal
    };
    // /db/users/u1.json matches two prefixes and the longer one wins. /dbx/a.json begins with the
    // letters of /db but not with that whole segment, so it gets 404. A known path with an
    // unrouted method is a 404 as well.
    const Case cases[] = {
        {"GET", "/db/rooms/x.json", 200, "db"},
        {"GET", "/db/users/u1.json", 200, "db-users"},
        {"GET", "/db", 200, "db"},
        {"PUT", "/db/a.json", 200, "db-put"},
        {"POST", "/api/user/u/register", 200, "api"},
        {"POST", "/api/upload/x", 200, "upload"},
        {"GET", "/dbx/a.json", 404, nullptr},
        {"DELETE", "/db/a.json", 404, nullptr},
        {"GET", "/nothing", 404, nullptr},
        {"GET", "/", 404, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.target);
        httplib::Request req;
        req.method = c.method;
        req.path = c.target;
        if (std::string(c.method) != "GET")
            req.body = "{}";
        // Sends a prepared request, so the method can come from the table instead of needing a
        // separate call for each verb.
        auto res = client->send(req);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << res->body;
        auto body = engine::ParseJson(res->body);
        ASSERT_TRUE(body.ok()) << res->body;
        if (c.route)
            EXPECT_EQ((*body)["route"], c.route);
        else
            EXPECT_TRUE(body->contains("error"));
    }
}

TEST_F(HttpServerTest, DecodesPathQueryAndHeaders)
{
    StartServer();
    // %20 must become a space in both path and query, and the quotes and dollar sign in orderBy
    // arrive decoded.
    auto res = client->Get("/db/a%20b/c.json?orderBy=%22%24key%22&limitToFirst=3&x=a%20b&flag",
        httplib::Headers{{"X-PROBE", "seen"}});
    ASSERT_TRUE(res);
    auto body = engine::ParseJson(res->body);
    ASSERT_TRUE(body.ok());
    EXPECT_EQ((*body)["path"], "/db/a b/c.json");
    EXPECT_EQ((*body)["query"], engine::Json::parse(R"(["orderBy=\"$key\"","limitToFirst=3","x=a b","flag="])"));
    EXPECT_EQ((*body)["probe"], "seen");

    // Written by hand so the plus signs go out exactly as they stand. A plus means a space in the
    // query but stays a plus in the path.
    RawClient plus(server->Port());
    ASSERT_TRUE(plus.Write("GET /db/a+b.json?x=a+b HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_TRUE(plus.ReadUntil(R"("query":["x=a b"])")) << plus.Received();
    EXPECT_NE(plus.Received().find(R"("path":"/db/a+b.json")"), std::string::npos);

    RawClient raw(server->Port());
    // %zz is not a hexadecimal escape, so the request is answered with 400 and reaches no handler.
    ASSERT_TRUE(raw.Write("GET /db/%zz.json HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_TRUE(raw.ReadUntil("\r\n\r\n"));
    // rfind with position 0 can match only at the very start, so this asks whether the reply
    // begins with the status line.
    EXPECT_EQ(raw.Received().rfind("HTTP/1.1 400", 0), 0u) << raw.Received();
}

TEST_F(HttpServerTest, BoundsBodiesAndHeaders)
{
    HttpServer::Limits limits;
    limits.maxBodyBytes = 1024;
    StartServer(limits);
    struct Case {
        const char* target;
        size_t bodyBytes;
        int status;
    };
    // Each bound is tried at its exact value and one byte over: 1024 passes and 1025 gets 413 on
    // the general route, and likewise around 8 MiB on the upload route. The 100 MiB body checks
    // that a sender far over the bound still gets its answer.
    const Case cases[] = {
        {"/api/user/x", 1024, 200},
        {"/api/user/x", 1025, 413},
        {"/api/upload/x", 8 << 20, 200},
        {"/api/upload/x", (8 << 20) + 1, 413},
        {"/api/user/x", 100u << 20, 413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + std::to_string(c.bodyBytes));
        auto res = client->Post(c.target, std::string(c.bodyBytes, 'x'), "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        if (c.status == 200) {
            EXPECT_EQ(engine::ParseJson(res->body).value()["bodySize"], c.bodyBytes);
        }
    }

    // A chunked body has no length up front: the bound applies as it arrives.
    RawClient chunked(server->Port());
    std::string chunk(2000, 'y');
    char size[16];
    // Chunk sizes are written in hexadecimal, so 2000 bytes are announced as 7d0. A decimal 2000
    // would announce 8192 bytes.
    std::snprintf(size, sizeof size, "%zx", chunk.size());
    ASSERT_TRUE(chunked.Write("POST /api/user/x HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" +
                              std::string(size) + "\r\n" + chunk + "\r\n0\r\n\r\n"));
    EXPECT_TRUE(chunked.ReadUntil("\r\n\r\n"));
    EXPECT_EQ(chunked.Received().rfind("HTTP/1.1 413", 0), 0u) << chunked.Received();

    // A header of 20 KiB is too large under the default limits and gets 413, the same status as an
    // oversized body.
    auto res = client->Get("/db/a.json", httplib::Headers{{"X-Probe", std::string(20 * 1024, 'h')}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);

    // Still serving after every refusal.
    res = client->Get("/db/a.json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

TEST_F(HttpServerTest, RepliesLaterOnceAndWithinTheTimeBound)
{
    HttpServer::Limits limits;
    // One second serves two checks below: the reply that is never given and the request head that
    // is never finished. It is also well above the 20 milliseconds that /later needs.
    limits.requestTimeout = std::chrono::seconds(1);
    StartServer(limits);

    auto res = client->Get("/later");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 202);

    res = client->Get("/twice");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // The first reply wins. The second call, with its 500, leaves no trace in the answer.
    EXPECT_EQ(res->body, R"({"error":"first"})");

    res = client->Get("/never");
    ASSERT_TRUE(res);
    // The server answers by itself once the bound has passed. By then the handler has run, so held
    // is set for the late reply below.
    EXPECT_EQ(res->status, 503);
    // The reply that comes after the bound goes nowhere and harms nothing.
    OnStrandOf(*server, [&] { held(HttpResponse::Error(200, "too late")); });
    res = client->Get("/db/a.json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);

    // A request that never completes its head is dropped.
    RawClient slow(server->Port());
    // The blank line that ends the headers is missing, so the server keeps waiting for more until
    // the time bound.
    ASSERT_TRUE(slow.Write("GET /db/a.json HTTP/1.1\r\n"));
    EXPECT_TRUE(slow.ReadToClose());
}

TEST_F(HttpServerTest, KeepsConnectionsAliveBetweenRequests)
{
    StartServer();
    RawClient raw(server->Port());
    // All three requests use one connection, so the second and third fail if the server closes it
    // after a reply.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(raw.Write("GET /db/k.json HTTP/1.1\r\nHost: x\r\n\r\n"));
        ASSERT_TRUE(raw.ReadUntil("\"route\":\"db\"")) << i;
        // Removes the matched text, otherwise the next wait would succeed on the reply already
        // received.
        raw.Consume("\"route\":\"db\"");
    }
}

TEST_F(HttpServerTest, StreamsEventsInOrderUntilThePeerLeaves)
{
    StartServer();
    RawClient raw(server->Port());
    ASSERT_TRUE(raw.Write(StreamRequest("/stream/a")));
    ASSERT_TRUE(raw.ReadUntil("event: put\ndata: {\"path\":\"/\",\"data\":null}\n\n"));
    EXPECT_EQ(raw.Received().rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_NE(raw.Received().find("Content-Type: text/event-stream"), std::string::npos);

    // All hundred events are sent in one go on the strand, so they queue up behind each other and
    // the order they are written in is tested.
    OnStrandOf(*server, [&] {
        for (int i = 0; i < 100; ++i)
            EXPECT_TRUE(streams[0]->Send("patch", std::to_string(i)));
    });
    ASSERT_TRUE(raw.ReadUntil("data: 99\n\n"));
    size_t last = 0;
    for (int i = 0; i < 100; ++i) {
        // Searching on from the previous hit turns this into a check of order as well as presence.
        size_t at = raw.Received().find("event: patch\ndata: " + std::to_string(i) + "\n\n", last);
        ASSERT_NE(at, std::string::npos) << i;
        last = at;
    }

    raw.Close();
    // The server notices the closed socket in its own time, so the count is polled for up to ten
    // seconds.
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         closed == 0 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(closed, 1);
    // Asks IsOpen first and then tries to send: a stream whose peer has left must say no to both.
    EXPECT_FALSE(OnStrandOf(*server, [&] { return streams[0]->IsOpen() || streams[0]->Send("put", "1"); }));
}

TEST_F(HttpServerTest, ClosingFlushesAndRefusingAnswersAnError)
{
    StartServer();
    RawClient raw(server->Port());
    ASSERT_TRUE(raw.Write(StreamRequest("/stream/a")));
    ASSERT_TRUE(raw.ReadUntil("event: put"));
    OnStrandOf(*server, [&] {
        streams[0]->Send("cancel", "\"Permission denied\"");
        streams[0]->Close();
        // The stream counts as closed at once, even though the cancel event may still be on its
        // way to the peer.
        EXPECT_FALSE(streams[0]->IsOpen());
    });
    EXPECT_TRUE(raw.ReadToClose());
    EXPECT_NE(raw.Received().find("event: cancel\ndata: \"Permission denied\"\n\n"), std::string::npos);
    EXPECT_EQ(closed, 1);

    struct Case {
        const char* target;
        const char* statusLine;
        const char* body;
    };
    // Asking for an event stream doesn't change how errors look: each case expects a plain status
    // line with a JSON body, followed by a closed connection.
    const Case cases[] = {
        {"/stream/a?refuse=1", "HTTP/1.1 401", R"({"error":"No token"})"},
        {"/stream/a?close=1", "HTTP/1.1 403", R"({"error":"Stream refused"})"},
        {"/unrouted", "HTTP/1.1 404", R"({"error":"Not found"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // A new connection for each case, since the server closes it after the refusal.
        RawClient refused(server->Port());
        ASSERT_TRUE(refused.Write(StreamRequest(c.target)));
        EXPECT_TRUE(refused.ReadToClose());
        EXPECT_EQ(refused.Received().rfind(c.statusLine, 0), 0u) << refused.Received();
        EXPECT_NE(refused.Received().find(c.body), std::string::npos);
    }
}

TEST_F(HttpServerTest, CutsOffAPeerThatDoesNotReadAndKeepsServing)
{
    HttpServer::Limits limits;
    // 256 KiB, which is what sixteen of the 16 KiB events below add up to before their framing.
    limits.maxQueuedStreamBytes = 256 * 1024;
    StartServer(limits);
    RawClient stuck(server->Port(), 4096);
    ASSERT_TRUE(stuck.Write(StreamRequest("/stream/a")));
    // Wait for the stream to open, then never read again.
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         OnStrandOf(*server, [&] { return streams.size(); }) == 0 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    std::string event(16 * 1024, 'e');
    int sent = 0;
    bool cut = false;
    // The socket buffers take some megabytes; the queue's bound takes the rest.
    for (int round = 0; round < 2000 && !cut; ++round) {
        // Each round is a separate piece of work on the strand, so socket writes and other
        // requests get their turn in between. A false from Send means the stream was cut off.
        cut = !OnStrandOf(*server, [&] {
            for (int i = 0; i < 16; ++i) {
                if (!streams[0]->Send("put", event))
                    return false;
                ++sent;
            }
            return true;
        });
        // A second connection must be answered in every round, which shows that the stuck peer
        // doesn't hold up the others.
        auto res = client->Get("/db/alive.json");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
    }
    EXPECT_TRUE(cut) << sent;
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(OnStrandOf(*server, [&] { return streams[0]->IsOpen(); }));
}

TEST_F(HttpServerTest, RefusesStreamsOverTheBound)
{
    HttpServer::Limits limits;
    limits.maxStreams = 2;
    StartServer(limits);
    RawClient a(server->Port()), b(server->Port()), c(server->Port());
    for (RawClient* s : {&a, &b}) {
        ASSERT_TRUE(s->Write(StreamRequest("/stream/x")));
        // Waiting for the first event makes sure both streams are counted before the third one
        // asks.
        ASSERT_TRUE(s->ReadUntil("event: put"));
    }
    ASSERT_TRUE(c.Write(StreamRequest("/stream/x")));
    EXPECT_TRUE(c.ReadToClose());
    // Over the bound the stream gets a 503 and a closed connection, and its handler's first event
    // is not waited for.
    EXPECT_EQ(c.Received().rfind("HTTP/1.1 503", 0), 0u);
}

TEST_F(HttpServerTest, TimersRunOnTheStrandUnlessCancelled)
{
    StartServer();
    std::promise<bool> fired;
    std::atomic<bool> cancelledRan{false};
    // Due at 10 milliseconds, well before the timer at 30. Once the later one has fired, this one
    // would have run too, so its flag can be checked without a further wait.
    auto cancelled = server->After(std::chrono::milliseconds(10), [&] { cancelledRan = true; });
    server->Cancel(cancelled);
    server->After(std::chrono::milliseconds(30), [&] { fired.set_value(server->OnStrand()); });
    // The timer may fire before or after this line. The promise keeps its value either way.
    auto f = fired.get_future();
    ASSERT_EQ(f.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(f.get());
    EXPECT_FALSE(cancelledRan);
    // The same question from the test's thread gives false, which shows that the true above came
    // from the strand.
    EXPECT_FALSE(server->OnStrand());
}

TEST_F(HttpServerTest, StopEndsStreamsAndPendingRequests)
{
    StartServer();
    RawClient stream(server->Port());
    ASSERT_TRUE(stream.Write(StreamRequest("/stream/a")));
    ASSERT_TRUE(stream.ReadUntil("event: put"));
    RawClient pending(server->Port());
    ASSERT_TRUE(pending.Write("GET /never HTTP/1.1\r\nHost: x\r\n\r\n"));
    // Writing the request doesn't mean it has been handled. The stop must find a reply that is
    // already held, so the test waits until the handler has stored it.
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !OnStrandOf(*server, [&] { return bool(held); }) && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server->Stop();
    // Checked without polling: onClosed must have run by the time Stop returns.
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(stream.ReadToClose());
    EXPECT_TRUE(pending.ReadToClose());
    // A reply held past the stop goes nowhere.
    held(HttpResponse::Error(200, "after stop"));
    // Lets go of the reply and the streams before the server is destroyed. With the server
    // stopped, they are handled from the test's thread directly. The reset also leaves a null
    // pointer, so TearDown skips its Stop.
    held = nullptr;
    streams.clear();
    server.reset();
}

TEST(HttpServerStart, RefusesABadAddressOrABusyPort)
{
    HttpServer first;
    ASSERT_TRUE(first.Start("127.0.0.1", 0));
    HttpServer second;
    // The first server still listens on that port, so Start must return false instead of sharing
    // it or throwing.
    EXPECT_FALSE(second.Start("127.0.0.1", first.Port()));
    HttpServer third;
    EXPECT_FALSE(third.Start("not an address", 0));
}

} // namespace
