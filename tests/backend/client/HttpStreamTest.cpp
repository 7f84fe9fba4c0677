/*
 * Runs a real HTTP server on a local port and reads its event stream through the client, then
 * tests the event parser alone. Bytes travel from the route handler on the server's strand over
 * the connection to the client, which gives them to the request's callback inside Poll on the test
 * thread; the reader turns them into events and the fixture collects these as strings. The server
 * side of the stream is stored by the handler, so a test has to see the first event before it
 * sends or closes through that pointer.
 */
#include "backend/server/HttpServer.h"
#include "services/http/Client.h"
#include "services/http/EventStreamReader.h"
#include "tests/backend/StrandCall.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using backendtest::OnStrandOf;
using backend::EventStream;
using backend::HttpRequest;
using backend::HttpServer;
using services::http::Client;
using services::http::EventStreamReader;
using services::http::Request;
using services::http::Response;
using services::http::ResultKind;

// Streamed replies on the client: pieces handed over in the poll, streams left out of the transfer wait.
class HttpStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.RouteStream("/s", [this](const HttpRequest& r, std::shared_ptr<EventStream> s) {
            // A refusal returns before the stream is stored, so such a request leaves the stored
            // pointer as it was.
            if (r.Query("refuse")) {
                s->Refuse(404, "Unknown stream");
                return;
            }
            // Stored before the first event is sent: a test that has seen one event knows the
            // pointer is set.
            stream = s;
            s->Send("put", R"({"path":"/","data":1})");
        });
        // Port 0 lets the system pick a free port, which Open then reads back from the server.
        ASSERT_TRUE(server.Start("127.0.0.1", 0));
    }
    void TearDown() override { server.Stop(); }

    // Polls until pred holds, bounded by a real-time deadline.
    bool PollUntil(const std::function<bool()>& pred)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the first poll, so one that already holds returns true
        // without delivering anything.
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    services::http::Operation Open(const std::string& query = {})
    {
        Request request;
        request.url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/s" + query;
        request.headers = {{"Accept", "text/event-stream"}};
        // A piece may end in the middle of an event. The shared reader keeps the rest between
        // calls, so one piece can add no event or several.
        request.onData = [this](std::string_view bytes) {
            for (auto& e : reader.Feed(bytes))
                events.push_back(e.event + " " + e.data);
        };
        return client.Send(std::move(request), owner);
    }

    HttpServer server;
    std::shared_ptr<EventStream> stream;  // on the strand
    Client client;
    EventStreamReader reader;
    std::vector<std::string> events;
    engine::Lifetime owner;
};

TEST_F(HttpStreamTest, PiecesArriveInOrderOnlyInThePollAndTheEndGivesTheResponse)
{
    auto op = Open();
    ASSERT_TRUE(PollUntil([&] { return events.size() == 1; }));
    EXPECT_EQ(events[0], R"(put {"path":"/","data":1})");
    // This returns true while the stream is still open, so an endless reply cannot hold up code
    // that waits for ordinary transfers.
    EXPECT_TRUE(client.WaitForTransfers(1)) << "a stream is not waited for";

    OnStrandOf(server, [&] {
        stream->Send("patch", R"({"path":"/a","data":2})");
        stream->Send("keep-alive", "null");
    });
    // Whatever arrives during the wait stays until the poll hands it over.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The result does not matter here. The call shows that waiting by itself delivers nothing: the
    // count stays 1 until PollUntil polls.
    client.WaitForTransfers(1);
    EXPECT_EQ(events.size(), 1u);
    ASSERT_TRUE(PollUntil([&] { return events.size() == 3; }));
    EXPECT_EQ(events[1], R"(patch {"path":"/a","data":2})");
    EXPECT_EQ(events[2], "keep-alive null");

    OnStrandOf(server, [&] { stream->Close(); });
    ASSERT_TRUE(PollUntil([&] { return op.IsDone(); }));
    EXPECT_EQ(op.GetResponse().kind, ResultKind::Success);
    EXPECT_EQ(op.GetResponse().body, "") << "streamed bytes are not kept for the response";
}

TEST_F(HttpStreamTest, ARefusedStreamKeepsItsErrorBodyAndAnAbortOrAGoneOwnerStopsThePieces)
{
    auto refused = Open("?refuse=1");
    ASSERT_TRUE(PollUntil([&] { return refused.IsDone(); }));
    EXPECT_EQ(refused.GetResponse().status, 404);
    EXPECT_NE(refused.GetResponse().body.find("Unknown stream"), std::string::npos);
    EXPECT_TRUE(events.empty());

    auto op = Open();
    ASSERT_TRUE(PollUntil([&] { return events.size() == 1; }));
    // The owner goes before the server sends, so the bytes of the second event have no living
    // receiver when the polls run.
    owner.Kill();
    OnStrandOf(server, [&] { stream->Send("put", "2"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int i = 0; i < 5; ++i)
        client.Poll();
    EXPECT_EQ(events.size(), 1u) << "nothing reaches a gone owner";
    op.Abort();
    client.Poll();
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST(EventStreamReaderTest, SplitsEventsWhereverThePiecesEnd)
{
    // Mixes both line endings, a comment, a repeated data field, an event without a name, id and
    // retry fields, and empty data.
    const std::string text = "event: put\ndata: {\"a\":1}\n\n: a comment\r\nevent: patch\r\ndata: x\r\ndata: y\r\n\r\n"
                             "data: plain\n\nid: 7\nretry: 5\nevent: cancel\ndata:\n\n";
    // Two data lines join with a line feed, giving "x\ny". A missing name becomes "message", and
    // empty data leaves just the space that the test puts after "cancel".
    const std::vector<std::string> expected = {"put {\"a\":1}", "patch x\ny", "message plain", "cancel "};
    // Sizes run from single bytes to the whole text, so cuts also fall inside field names and
    // between a carriage return and its line feed.
    for (size_t cut = 1; cut <= text.size(); ++cut) {
        EventStreamReader reader;
        std::vector<std::string> got;
        for (size_t at = 0; at < text.size(); at += cut)
            for (auto& e : reader.Feed(std::string_view(text).substr(at, cut)))
                got.push_back(e.event + " " + e.data);
        EXPECT_EQ(got, expected) << "pieces of " << cut;
    }
    EventStreamReader reader;
    EXPECT_TRUE(reader.Feed("event: put\ndata: half").empty());
    reader.Reset();
    // Without the reset the leading blank line would complete the "half" event, and the result
    // would be two events instead of one.
    EXPECT_EQ(reader.Feed("\n\ndata: whole\n\n").size(), 1u) << "a reset drops the half event";
}

} // namespace
