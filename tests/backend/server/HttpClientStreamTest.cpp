/*
 * Runs the HTTP client against the backend's HttpServer on a local port. One test sends PUT, PATCH
 * and DELETE to an echo route; the others open an event stream, whose pieces are appended to one
 * string through onData. The test thread drives the client by polling, while it reaches the
 * server's end of the stream through OnStrandOf. Stream tests wait for the first event before they
 * touch that end, because the handler stores it only after sending.
 */
#include "backend/server/HttpServer.h"
#include "services/http/Client.h"
#include "tests/backend/support/DbFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

namespace http = services::http;
using backend::EventStream;
using backend::HttpRequest;
using backend::HttpResponse;
using backend::HttpServer;
using backendtest::OnStrandOf;

// The HTTP client's database verbs and streamed replies against the backend's own server.
class HttpClientStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* method : {"PUT", "PATCH", "DELETE"})
            server.Route(method, "/echo", [](const HttpRequest& r, HttpServer::Reply reply) {
                // Error with status 200 serves as a short way to wrap text in JSON, which is why
                // the expected echoes have an "error" key.
                reply(HttpResponse::Error(200, r.method + " " + r.body));
            });
        server.RouteStream("/events", [this](const HttpRequest& r, std::shared_ptr<EventStream> s) {
            if (r.Query("refuse")) {
                s->Refuse(401, "No token");
                return;
            }
            s->Send("put", "0");
            // Stored after the first Send, yet a test that has seen "data: 0" can use it:
            // OnStrandOf runs its work after this handler has finished.
            stream = s;
        });
        ASSERT_TRUE(server.Start("127.0.0.1", 0));
        base = "http://127.0.0.1:" + std::to_string(server.Port());
    }
    // Stops the server while the members its handlers use still exist. The server is declared
    // first, so it would otherwise be destroyed after them.
    void TearDown() override { server.Stop(); }

    // Polls until pred holds or the deadline passes.
    bool PollUntil(const std::function<bool()>& pred)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pred() && std::chrono::steady_clock::now() < end) {
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asks once more, so a condition met by the last poll before the deadline still counts.
        return pred();
    }
    http::Request Stream(std::string target)
    {
        http::Request r;
        r.url = base + target;
        r.headers.emplace_back("Accept", "text/event-stream");
        // Pieces may break in the middle of an event, so tests search the joined text. Nothing
        // clears it between requests of one test.
        r.onData = [this](std::string_view piece) { received += piece; };
        return r;
    }

    HttpServer server;
    std::shared_ptr<EventStream> stream;  // on the strand
    std::string base;
    http::Client client;
    std::string received;
};

TEST_F(HttpClientStreamTest, SendsTheDatabaseVerbsWithTheirBodies)
{
    struct Case {
        http::Method method;
        const char* body;
        const char* echoed;
    };
    // The echo is JSON text, so quotes in a sent body come back escaped. The empty DELETE body
    // leaves the space after the method at the end of the string.
    const Case cases[] = {
        {http::Method::Put, "true", R"({"error":"PUT true"})"},
        {http::Method::Patch, R"({"a/b":1})", R"({"error":"PATCH {\"a/b\":1}"})"},
        {http::Method::Delete, "", R"({"error":"DELETE "})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.echoed);
        http::Request r;
        r.method = c.method;
        r.url = base + "/echo";
        // The body is raw bytes without the terminating zero; an empty literal gives an empty
        // range.
        r.body = engine::Bytes(c.body, c.body + std::strlen(c.body));
        auto op = client.Send(std::move(r));
        ASSERT_TRUE(PollUntil([&] { return op.IsDone(); }));
        EXPECT_EQ(op.GetResponse().kind, http::ResultKind::Success);
        EXPECT_EQ(op.GetResponse().body, c.echoed);
    }
}

TEST_F(HttpClientStreamTest, HandsOnStreamedPiecesInOrderUntilTheEnd)
{
    auto op = client.Send(Stream("/events"));
    ASSERT_TRUE(PollUntil([&] { return received.find("data: 0\n\n") != std::string::npos; }));
    // A held stream does not keep the harness's wait from returning.
    EXPECT_TRUE(client.WaitForTransfers(5));
    EXPECT_FALSE(op.IsDone());

    OnStrandOf(server, [&] {
        for (int i = 1; i <= 50; ++i)
            stream->Send("patch", std::to_string(i));
    });
    ASSERT_TRUE(PollUntil([&] { return received.find("data: 50\n\n") != std::string::npos; }));
    size_t last = 0;
    for (int i = 1; i <= 50; ++i) {
        // Each search starts at the previous hit, so a piece out of order is not found. The
        // trailing blank line keeps "data: 1" from matching "data: 10".
        size_t at = received.find("data: " + std::to_string(i) + "\n\n", last);
        ASSERT_NE(at, std::string::npos) << i;
        last = at;
    }

    // Close directly follows Send, so this also checks that a queued event still goes out before
    // the stream ends.
    OnStrandOf(server, [&] {
        stream->Send("cancel", "\"bye\"");
        stream->Close();
    });
    ASSERT_TRUE(PollUntil([&] { return op.IsDone(); }));
    EXPECT_NE(received.find("event: cancel\ndata: \"bye\"\n\n"), std::string::npos);
    EXPECT_EQ(op.GetResponse().kind, http::ResultKind::Success);
    EXPECT_EQ(op.GetResponse().body, "");  // the pieces went to onData
}

TEST_F(HttpClientStreamTest, ARefusedStreamKeepsItsBodyAndAnAbortEndsIt)
{
    auto refused = client.Send(Stream("/events?refuse=1"));
    ASSERT_TRUE(PollUntil([&] { return refused.IsDone(); }));
    EXPECT_EQ(refused.GetResponse().kind, http::ResultKind::ProtocolError);
    EXPECT_EQ(refused.GetResponse().status, 401);
    EXPECT_EQ(refused.GetResponse().body, R"({"error":"No token"})");
    // The error body stays in the response and doesn't go to onData. The wait for non-empty text
    // below relies on this.
    EXPECT_EQ(received, "");

    auto open = client.Send(Stream("/events"));
    ASSERT_TRUE(PollUntil([&] { return !received.empty(); }));
    open.Abort();
    ASSERT_TRUE(PollUntil([&] { return open.IsDone(); }));
    // An aborted stream counts as a connection error, unlike one the server closes, which ends in
    // Success.
    EXPECT_EQ(open.GetResponse().kind, http::ResultKind::ConnectionError);
    EXPECT_EQ(open.GetResponse().error, "Request aborted");
}

} // namespace
