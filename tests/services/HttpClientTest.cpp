/*
 * Runs the HTTP client against a fake server on the loopback address, covering what goes over the
 * wire and when results come back. Send starts a transfer, WaitForTransfers gives it real time to
 * finish, and Poll then delivers responses to operations, callbacks and coroutines. Most tests
 * join the last two steps through Pump, while those about delivery order or stopping call them
 * apart. Holding a path on the server keeps a transfer in flight for as long as a test needs, and
 * request time-outs follow engine time, which tests advance by hand.
 */
#include "engine/core/FrameHooks.h"
#include "engine/core/Owner.h"
#include "engine/core/Time.h"
#include "services/http/Client.h"
#include "tests/support/FakeRestServer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <atomic>
#include <coroutine>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace http = services::http;
using http::ResultKind;
using testsupport::FakeRestServer;
using testsupport::HeaderList;
using testsupport::Reply;

namespace {

engine::Bytes ToBytes(std::string_view s) { return engine::Bytes(s.begin(), s.end()); }

http::Request Post(std::string url, std::string_view body = {}, http::Headers headers = {})
{
    http::Request r;
    r.method = http::Method::Post;
    r.url = std::move(url);
    r.body = ToBytes(body);
    r.headers = std::move(headers);
    return r;
}

// Leaves the method alone, so these requests rely on GET being the default of a new Request.
http::Request Get(std::string url)
{
    http::Request r;
    r.url = std::move(url);
    return r;
}

// A port on which nothing listens: bound once to learn a free number, then closed.
uint16_t UnusedPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system to choose a free port; getsockname below reads back which one it
    // chose.
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// The smallest routine that honours the stop rule: once stopped it is never resumed.
struct TestRoutine {
    // Ties the routine's life to its TestRoutine object: the body starts at once, and the frame is
    // kept after the body ends until Stop destroys it.
    struct promise_type {
        // Shared because it must outlive the coroutine frame: a resumer may still be held, and
        // called, after the frame is gone.
        std::shared_ptr<bool> running = std::make_shared<bool>(true);
        TestRoutine get_return_object()
        {
            return TestRoutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // The body runs straight to its first co_await, so the wait is already in place when the
        // caller gets the routine back.
        std::suspend_never initial_suspend() noexcept { return {}; }
        // Suspending at the end keeps the frame alive. If it freed itself here, the destroy in
        // Stop would free it a second time.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        // The callable holds its own share of the flag and checks it before touching the handle,
        // which dangles once Stop has destroyed the frame.
        std::function<void()> MakeResumer()
        {
            auto handle = std::coroutine_handle<promise_type>::from_promise(*this);
            return [handle, running = running] {
                if (*running)
                    handle.resume();
            };
        }
    };

    // Takes a share of the promise's flag, since the promise itself disappears with the frame.
    explicit TestRoutine(std::coroutine_handle<promise_type> h) : handle(h), running(h.promise().running) {}
    // Nulls the source handle, so the moved-from object's destructor finds nothing to stop and the
    // frame is destroyed once.
    TestRoutine(TestRoutine&& other) noexcept
        : handle(std::exchange(other.handle, nullptr)), running(std::move(other.running))
    {
    }
    ~TestRoutine() { Stop(); }

    // May be called repeatedly, and the destructor calls it as well: after the first call the
    // handle is null and the rest is skipped.
    void Stop()
    {
        if (!handle)
            return;
        *running = false;
        // The flag is already false here, so a resumer that is still held does nothing from now
        // on.
        handle.destroy();
        handle = nullptr;
    }

    std::coroutine_handle<promise_type> handle;
    std::shared_ptr<bool> running;
};

// The operation is taken by value and so lives in the coroutine frame. out is a reference, so the
// caller's variable must outlive the routine.
TestRoutine AwaitReply(http::Operation op, std::optional<http::Response>& out)
{
    http::Response response = co_await op;
    out = response;
}

class HttpClientTest : public ::testing::Test {
protected:
    // Engine time is static and some tests move it far ahead, so each test starts and leaves it at
    // its reset state.
    void SetUp() override { engine::Time::Reset(); }
    void TearDown() override { engine::Time::Reset(); }

    // Lets every transfer the server does not hold finish in real time, then runs one network phase.
    void Pump()
    {
        // The 5 seconds are a real-time limit, separate from engine time. On failure the assertion
        // returns from Pump before the poll, but the calling test carries on.
        ASSERT_TRUE(client.WaitForTransfers(5.0, Held()));
        client.Poll();
    }

    // Tells the wait that it may stop once the URLs it asks about are all held by the server.
    // Without this, a held path would use up the whole time limit.
    http::Client::HeldPredicate Held()
    {
        return [this](const std::vector<std::string>& urls) { return server.HoldsAll(urls); };
    }

    // For one request that is expected to finish: the operation must be done after a single pump.
    // The response is returned by value, so it doesn't depend on the local operation.
    http::Response SendAndPump(http::Request request)
    {
        http::Operation op = client.Send(std::move(request));
        Pump();
        EXPECT_TRUE(op.IsDone());
        return op.GetResponse();
    }

    // Creates the directory on first use, named after the process and the running test so that
    // parallel runs don't collide. Content is written in binary mode, byte for byte, including
    // zero bytes.
    std::filesystem::path TempFile(const std::string& name, std::string_view content)
    {
        if (dir.empty()) {
            dir = std::filesystem::temp_directory_path() /
                  ("quillora-http-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::create_directories(dir);
        }
        auto path = dir / name;
        std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
        return path;
    }

    ~HttpClientTest() override
    {
        if (!dir.empty()) {
            std::error_code ec;
            // The error_code overload reports a failed removal through ec instead of throwing,
            // which would end the program from inside a destructor.
            std::filesystem::remove_all(dir, ec);
        }
    }

    // Stays empty until TempFile is first called, which is how the destructor knows whether there
    // is anything to remove.
    std::filesystem::path dir;
    FakeRestServer server;
    http::Client client;  // declared last: cut before the server stops
};

TEST_F(HttpClientTest, HeadersGoOutInTheOrderSet)
{
    server.On("/api/echo", Reply{200, "{}", "application/json", {}});
    const std::string body = R"({"a":1})";
    http::Headers headers = {
        {"X-Client-Version", "3.4.1"},
        {"Authorization", "Bearer token-123"},
        {"Content-Type", "application/json"},
        {"X-Device-Id", "device-9"},
        {"X-Locale", "en_GB"},
        {"X-Request-Id", "77"},
    };
    auto response = SendAndPump(Post(server.Url("/api/echo"), body, headers));
    ASSERT_EQ(response.kind, ResultKind::Success) << response.error;

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // Host comes first and Content-Length last, with the caller's headers between them in the
    // order given.
    HeaderList expected = {{"Host", "127.0.0.1:" + std::to_string(server.port())}};
    expected.insert(expected.end(), headers.begin(), headers.end());
    expected.emplace_back("Content-Length", std::to_string(body.size()));
    // Compares the whole list, so a header added by the client on its own would fail the test as
    // surely as a wrong order.
    EXPECT_EQ(requests[0].headers, expected);
}

TEST_F(HttpClientTest, RawPostBodyArrivesByteForByteWithItsLength)
{
    struct Case {
        const char* name;
        std::string body;
        http::Headers headers;
        std::string contentType;  // as received; none added when the caller set none
    };
    // The binary body gives its length of 6 explicitly, because it begins with a zero byte and
    // would otherwise be read as an empty string.
    const Case cases[] = {
        {"json", R"({"name":"Zo\u00eb","n":[1,2]})", {{"Content-Type", "application/json"}}, "application/json"},
        {"empty", "", {{"Content-Type", "application/json"}}, "application/json"},
        {"binary", std::string("\0\x01\xff\r\n\x7f", 6), {{"Content-Type", "application/octet-stream"}},
         "application/octet-stream"},
        {"none", "plain", {}, ""},
    };
    // The returned operations are discarded; a transfer goes ahead without anyone keeping its
    // handle.
    for (const auto& c : cases)
        client.Send(Post(server.Url(std::string("/raw/") + c.name), c.body, c.headers));
    Pump();

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The four requests are in flight together and may arrive in any order, so each is found
        // by its path instead of its position.
        auto it = std::find_if(requests.begin(), requests.end(),
                               [&](const auto& r) { return r.path == std::string("/raw/") + c.name; });
        ASSERT_NE(it, requests.end());
        EXPECT_EQ(it->method, "POST");
        EXPECT_EQ(it->body, c.body);
        EXPECT_EQ(it->Header("Content-Length"), std::to_string(c.body.size()));
        EXPECT_EQ(it->Header("Content-Type"), c.contentType);
        // Header gives an empty string for a header that was not received, so this and the next
        // check mean that the client added neither.
        EXPECT_EQ(it->Header("Expect"), "");
        EXPECT_EQ(it->Header("Accept"), "");
    }
}

TEST_F(HttpClientTest, MultipartFormKeepsFieldOrderNamesFileNamesAndBytes)
{
    server.On("/upload", Reply{201, "stored", "text/plain", {}});
    const std::string json = R"({"title":"Zo\u00eb","caption":"caf)" "\xc3\xa9" R"("})";
    // The length of 11 is explicit because of the zero bytes; the line breaks, zeros and 0xff
    // would expose any text conversion.
    const std::string drawing = std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11);
    auto drawingFile = TempFile("upload.bin", drawing);

    http::Request request;
    request.method = http::Method::Post;
    request.url = server.Url("/upload");
    request.headers = {{"X-Client-Version", "3.4.1"}, {"Authorization", "Bearer t"}};
    // Text and file fields alternate so that grouping them by kind would show. One file is sent
    // twice, and in the last field the field name and file name differ, so mixing them up would
    // fail.
    request.form = {
        {.name = "data", .text = json},
        {.name = "drawing.png", .fileName = "drawing.png", .file = drawingFile},
        {.name = "notes", .text = "second text"},
        {.name = "thumb", .fileName = "thumb.png", .file = drawingFile},
    };
    auto response = SendAndPump(request);
    EXPECT_EQ(response.kind, ResultKind::Success) << response.error;
    EXPECT_EQ(response.status, 201);

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& rec = requests[0];
    struct Part {
        std::string name, fileName, contentType, content;
        bool operator==(const Part&) const = default;
    };
    std::vector<Part> parts;
    for (const auto& p : rec.parts)
        parts.push_back({p.name, p.fileName, p.contentType, p.content});
    // Text parts carry no content type of their own, while file parts get a generic binary one
    // whatever their extension.
    std::vector<Part> expected = {
        {"data", "", "", json},
        {"drawing.png", "drawing.png", "application/octet-stream", drawing},
        {"notes", "", "", "second text"},
        {"thumb", "thumb.png", "application/octet-stream", drawing},
    };
    EXPECT_EQ(parts, expected);

    ASSERT_GE(rec.headers.size(), 3u);
    // Index 0 is left to Host, so the caller's first header is expected at 1.
    EXPECT_EQ(rec.headers[1], (std::pair<std::string, std::string>{"X-Client-Version", "3.4.1"}));
    EXPECT_EQ(rec.headers[2], (std::pair<std::string, std::string>{"Authorization", "Bearer t"}));
    EXPECT_TRUE(rec.Header("Content-Type").starts_with("multipart/form-data; boundary=")) << rec.Header("Content-Type");
    // The length counts the whole encoded body, boundaries and part headers included, not just the
    // field contents.
    EXPECT_EQ(rec.Header("Content-Length"), std::to_string(rec.body.size()));
    EXPECT_EQ(rec.Header("Expect"), "");
    EXPECT_EQ(rec.Header("Accept"), "");
}

TEST_F(HttpClientTest, StatusCodesMapToResultKinds)
{
    struct Case {
        std::string path;
        Reply reply;
        ResultKind kind;
        long status;
        std::string body;
    };
    // A 4xx or 5xx reply is a ProtocolError that keeps its status and body. /moved is followed, so
    // it reports the 200 and body of /ok, not 302. /loop redirects to itself until the client
    // gives up, which counts as a ConnectionError with status 0.
    const Case cases[] = {
        {"/ok", {200, R"({"ok":true})", "application/json", {}}, ResultKind::Success, 200, R"({"ok":true})"},
        {"/created", {201, "made", "text/plain", {}}, ResultKind::Success, 201, "made"},
        {"/moved", {302, "", "text/plain", {{"Location", "/ok"}}}, ResultKind::Success, 200, R"({"ok":true})"},
        {"/bad", {400, "bad input", "text/plain", {}}, ResultKind::ProtocolError, 400, "bad input"},
        {"/denied", {401, R"({"error":"expired"})", "application/json", {}}, ResultKind::ProtocolError, 401,
         R"({"error":"expired"})"},
        {"/broken", {500, "oops", "text/plain", {}}, ResultKind::ProtocolError, 500, "oops"},
        {"/unscripted", {}, ResultKind::ProtocolError, 404, "not scripted"},
        {"/loop", {302, "", "text/plain", {{"Location", "/loop"}}}, ResultKind::ConnectionError, 0, ""},
    };
    std::vector<http::Operation> ops;
    for (const auto& c : cases) {
        // This path is left unregistered on purpose, so its empty Reply in the table is unused and
        // the server's own 404 answers.
        if (c.path != "/unscripted")
            server.On(c.path, c.reply);
        ops.push_back(client.Send(Post(server.Url(c.path), "{}", {{"Content-Type", "application/json"}})));
    }
    Pump();
    // Operations were added in table order, so ops[i] belongs to cases[i].
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(ops[i].IsDone());
        const auto& r = ops[i].GetResponse();
        EXPECT_EQ(r.kind, c.kind) << ToString(r.kind) << " " << r.error;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        // The error text is empty exactly when the kind is Success.
        EXPECT_EQ(r.error.empty(), c.kind == ResultKind::Success) << r.error;
    }
    // Only the final reply's headers are kept when a redirect was followed.
    const auto& moved = ops[2].GetResponse().headers;
    // ops[2] is /moved and ops[3] below is /bad, picked by position, so inserting a case before
    // them shifts these indexes.
    EXPECT_TRUE(std::none_of(moved.begin(), moved.end(), [](const auto& h) { return h.first == "Location"; }));
    EXPECT_TRUE(std::any_of(moved.begin(), moved.end(),
                            [](const auto& h) { return h.first == "Content-Type" && h.second == "application/json"; }));
    // For a protocol error the message is the reply's status line, not its body.
    EXPECT_EQ(ops[3].GetResponse().error, "HTTP/1.1 400 Bad Request");
}

TEST_F(HttpClientTest, RefusedConnectionIsAConnectionErrorWithStatusZero)
{
    // No server listens on this port, so the failure comes from the connection itself and there is
    // no HTTP status to report.
    auto r = SendAndPump(Get("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/api"));
    EXPECT_EQ(r.kind, ResultKind::ConnectionError);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpClientTest, TimeOutRunsOnEngineTimeAgainstAHeldPath)
{
    server.Hold("/slow");
    // Two requests go to the same held path and differ just in their time-out, so what happens to
    // one but not the other is due to it.
    auto timed = Post(server.Url("/slow"), "{}");
    timed.timeoutSeconds = 2;
    http::Operation withTimeout = client.Send(timed);
    http::Operation withoutTimeout = client.Send(Post(server.Url("/slow"), "{}"));
    // Returns although neither request has finished, because the server holds both.
    Pump();
    EXPECT_EQ(server.HeldCount(), 2u);

    // Moves engine time to 1.5 of the 2 seconds, so this poll must leave the request open.
    engine::Time::BeginFrame(1.5);
    client.Poll();
    EXPECT_FALSE(withTimeout.IsDone());

    // 1.5 + 0.5 = 2.0, exactly the limit, so reaching it is enough and it need not be exceeded.
    engine::Time::BeginFrame(0.5);
    client.Poll();
    ASSERT_TRUE(withTimeout.IsDone());
    EXPECT_EQ(withTimeout.GetResponse().kind, ResultKind::ConnectionError);
    EXPECT_EQ(withTimeout.GetResponse().error, "Request timeout");
    EXPECT_EQ(withTimeout.GetResponse().status, 0);

    // No time-out means none: a held request stays in flight however long the engine runs.
    engine::Time::BeginFrame(10000);
    client.Poll();
    EXPECT_FALSE(withoutTimeout.IsDone());
    // The timed-out transfer has left the count, so the 1 is the request without a time-out.
    EXPECT_EQ(client.InFlight(), 1u);
}

TEST_F(HttpClientTest, AbortCutsTheTransferAndDeliversOnTheNextPoll)
{
    server.Hold("/slow");
    http::Operation op = client.Send(Post(server.Url("/slow"), "{}"));
    Pump();
    ASSERT_EQ(server.HeldCount(), 1u);

    // Abort just asks for the end; the operation stays open until the next poll, so callbacks
    // don't run inside the Abort call.
    op.Abort();
    EXPECT_FALSE(op.IsDone());
    client.Poll();
    ASSERT_TRUE(op.IsDone());
    EXPECT_EQ(op.GetResponse().kind, ResultKind::ConnectionError);
    EXPECT_EQ(op.GetResponse().error, "Request aborted");
    EXPECT_EQ(op.GetResponse().status, 0);
    EXPECT_EQ(client.InFlight(), 0u);

    // Once delivered, aborting changes nothing.
    server.On("/fast", Reply{200, "done", "text/plain", {}});
    http::Operation finished = client.Send(Get(server.Url("/fast")));
    Pump();
    finished.Abort();
    client.Poll();
    // The first result stands: a late abort doesn't replace it with a ConnectionError.
    EXPECT_EQ(finished.GetResponse().kind, ResultKind::Success);
    EXPECT_EQ(finished.GetResponse().body, "done");
}

TEST_F(HttpClientTest, GoneOwnerGetsNothingButTheTransferRunsToItsEnd)
{
    // Shared and captured by value because the server outlives this function's locals, and atomic
    // because the handler need not run on the test's thread.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    server.On("/score", [answered](const testsupport::RecordedRequest&) {
        *answered = true;
        return Reply{200, "saved", "text/plain", {}};
    });
    // Held so that the owner can die while its request is certain to be in flight.
    server.Hold("/score");
    engine::Lifetime owner;
    bool delivered = false;
    client.Send(Post(server.Url("/score"), R"({"score":5})"), owner).Then([&](const http::Response&) {
        delivered = true;
    });
    Pump();
    // Killed before the release: the reply then arrives for an owner that is already gone.
    owner.Kill();
    server.Release("/score");
    Pump();

    EXPECT_FALSE(delivered);
    // The server did handle the request, so losing the owner silences the callback without cutting
    // the transfer.
    EXPECT_TRUE(*answered);
    EXPECT_EQ(client.InFlight(), 0u);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, R"({"score":5})");
}

TEST_F(HttpClientTest, StoppedRoutineIsNotResumedWhileALiveOneResumesInsidePoll)
{
    server.On("/profile", Reply{200, "me", "text/plain", {}});
    std::optional<http::Response> liveResult;
    std::optional<http::Response> stoppedResult;
    TestRoutine live = AwaitReply(client.Send(Get(server.Url("/profile"))), liveResult);
    TestRoutine stopped = AwaitReply(client.Send(Get(server.Url("/profile"))), stoppedResult);

    // Waits without polling, unlike Pump, because the stop has to fall between the end of the
    // transfers and their delivery.
    ASSERT_TRUE(client.WaitForTransfers(5.0, Held()));
    EXPECT_FALSE(liveResult.has_value());
    // Its reply has arrived but isn't delivered yet; resuming this routine in the poll would touch
    // a destroyed frame.
    stopped.Stop();
    client.Poll();

    ASSERT_TRUE(liveResult.has_value());
    EXPECT_EQ(liveResult->kind, ResultKind::Success);
    EXPECT_EQ(liveResult->body, "me");
    EXPECT_FALSE(stoppedResult.has_value());
    // Both requests reached the server, so stopping a routine gives up its wait and not the
    // request.
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(HttpClientTest, LocalFailuresAreDeliveredByPollAndSendNothing)
{
    server.On("/after", Reply{200, "", "text/plain", {}});
    http::Request missingUpload;
    missingUpload.method = http::Method::Post;
    missingUpload.url = server.Url("/upload");
    // TempFile creates the directory with another file in it, so the missing file itself is the
    // one thing wrong with this upload.
    auto missingFile = TempFile("present", "x").parent_path() / "missing";
    missingUpload.form = {{.name = "data", .text = "{}"}, {.name = "file", .fileName = "file", .file = missingFile}};
    http::Request unwritableDownload = Get(server.Url("/doc"));
    // The parent directory doesn't exist, so the target can't be opened for writing.
    unwritableDownload.downloadTo = std::filesystem::path("/nonexistent-dir/for/sure/doc.json");

    int calls = 0;
    http::Operation upload = client.Send(missingUpload);
    upload.Then([&](const http::Response&) { ++calls; });
    http::Operation download = client.Send(unwritableDownload);
    download.Then([&](const http::Response&) { ++calls; });
    // Both failures can be known at once, yet they wait for a poll, so callers see the same timing
    // as for a network result.
    EXPECT_FALSE(upload.IsDone());
    EXPECT_FALSE(download.IsDone());
    EXPECT_EQ(calls, 0);

    // A later request that reaches the server proves the failed ones would have arrived first if sent.
    client.Send(Get(server.Url("/after")));
    Pump();
    // One call for each failed request; a callback run twice would push the count past 2.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(upload.GetResponse().kind, ResultKind::DataProcessingError);
    EXPECT_EQ(download.GetResponse().kind, ResultKind::DataProcessingError);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/after");
}

TEST_F(HttpClientTest, TransfersFinishedByOnePollAreDeliveredInSendOrder)
{
    server.On("/first", Reply{200, "1", "text/plain", {}});
    server.On("/second", Reply{200, "2", "text/plain", {}});
    // Keeps the first request back so that the finishing order is the reverse of the sending
    // order.
    server.Hold("/first");
    std::vector<std::string> order;
    client.Send(Get(server.Url("/first"))).Then([&](const http::Response& r) { order.push_back(r.body); });
    client.Send(Get(server.Url("/second"))).Then([&](const http::Response& r) { order.push_back(r.body); });

    // The second finishes first, but both are only delivered by the poll after the first has finished too.
    ASSERT_TRUE(client.WaitForTransfers(5.0, Held()));
    // Both have finished after the next wait, and as no poll has run yet, a single one delivers
    // them together.
    server.Release("/first");
    ASSERT_TRUE(client.WaitForTransfers(5.0, Held()));
    EXPECT_TRUE(order.empty());
    client.Poll();
    // Sorted by sending, not finishing: "2" was ready first but still comes second.
    EXPECT_EQ(order, (std::vector<std::string>{"1", "2"}));
}

TEST_F(HttpClientTest, AttachedClientDeliversInTheNetworkPhaseOnly)
{
    server.On("/ping", Reply{200, "pong", "text/plain", {}});
    // While this subscription is kept, the frame loop polls the client, so the test doesn't call
    // Poll itself.
    engine::Subscription attached = client.AttachToFrameLoop();
    http::Operation first = client.Send(Get(server.Url("/ping")));
    ASSERT_TRUE(client.WaitForTransfers(5.0, Held()));
    // The transfer has finished, but this is another phase, so nothing may be delivered yet.
    engine::FrameHooks::Run(engine::FramePhase::Posts);
    EXPECT_FALSE(first.IsDone());
    engine::FrameHooks::Run(engine::FramePhase::Network);
    ASSERT_TRUE(first.IsDone());
    EXPECT_EQ(first.GetResponse().body, "pong");

    // Detaches the client, so the network phase run below no longer polls it and the second
    // response stays undelivered although its transfer has finished.
    attached.Reset();
    http::Operation second = client.Send(Get(server.Url("/ping")));
    ASSERT_TRUE(client.WaitForTransfers(5.0, Held()));
    engine::FrameHooks::Run(engine::FramePhase::Network);
    EXPECT_FALSE(second.IsDone());
}

} // namespace
