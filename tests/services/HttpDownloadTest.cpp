/*
 * Runs file downloads through the HTTP client against a fake local server and checks what each
 * outcome leaves on disk. A test prepares target files, sends requests that name them, then calls
 * Pump, which waits for the transfers and polls the client once. The tests read an operation's
 * response only after a poll. The fixture gives each test its own directory, server and client,
 * and deletes the directory afterwards.
 */
#include "engine/core/Time.h"
#include "services/http/Client.h"
#include "tests/support/FakeRestServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace http = services::http;
namespace fs = std::filesystem;
using http::ResultKind;
using testsupport::FakeRestServer;
using testsupport::Reply;

namespace {

// A file that can't be opened gives nullopt, while an empty file gives an empty string, so a test
// can compare against "must not exist" directly.
std::optional<std::string> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class HttpDownloadTest : public ::testing::Test {
protected:
    // The process id and test name keep the directory apart from those of other tests and of test
    // processes running at the same time.
    HttpDownloadTest()
        : dir(fs::temp_directory_path() /
              ("quillora-download-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        fs::create_directories(dir);
    }
    ~HttpDownloadTest() override
    {
        // The error_code overload reports a failed delete through ec. The throwing one could let
        // an exception out of a destructor, which ends the process.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void Pump()
    {
        // A failed ASSERT returns from Pump only; the calling test runs on, so it must still check
        // its operations.
        ASSERT_TRUE(client.WaitForTransfers(
            5.0, [this](const std::vector<std::string>& urls) { return server.HoldsAll(urls); }));
        client.Poll();
    }

    http::Request Download(std::string url, const fs::path& target)
    {
        http::Request r;
        r.url = std::move(url);
        r.downloadTo = target;
        return r;
    }

    fs::path dir;
    // Members are destroyed in reverse order, so the client goes before the server it talks to.
    FakeRestServer server;
    http::Client client;
};

TEST_F(HttpDownloadTest, OnlyASuccessReplacesTheTargetAndNoPartialFileRemains)
{
    // The length is explicit because the body holds a NUL: 3 + 1 + 8 = 12 bytes. Built from the
    // bare literal, the string would stop after "new".
    server.On("/doc", Reply{200, std::string("new\0document", 12), "application/octet-stream", {}});
    server.On("/gone", Reply{404, "no such drawing", "text/plain", {}});
    server.On("/fail", Reply{500, "server trouble", "text/plain", {}});
    const std::string refused = "http://127.0.0.1:1/doc";  // port 1: nothing listens there

    struct Case {
        const char* name;
        std::string url;
        // nullopt means the target does not exist before the request; in the after field it means
        // the target must not exist at the end.
        std::optional<std::string> before;
        ResultKind kind;
        std::optional<std::string> after;
        // A successful download leaves the response body empty because the bytes went to the file.
        // An HTTP error keeps its text here and out of the target.
        std::string body;
    };
    const std::string fresh("new\0document", 12);
    const Case cases[] = {
        {"success replaces", server.Url("/doc"), "old", ResultKind::Success, fresh, ""},
        {"success creates", server.Url("/doc"), std::nullopt, ResultKind::Success, fresh, ""},
        {"404 keeps", server.Url("/gone"), "old", ResultKind::ProtocolError, "old", "no such drawing"},
        {"404 creates nothing", server.Url("/gone"), std::nullopt, ResultKind::ProtocolError, std::nullopt,
         "no such drawing"},
        {"500 keeps", server.Url("/fail"), "old", ResultKind::ProtocolError, "old", "server trouble"},
        {"refused keeps", refused, "old", ResultKind::ConnectionError, "old", ""},
    };
    std::vector<http::Operation> ops;
    std::vector<fs::path> targets;
    for (size_t i = 0; i < std::size(cases); ++i) {
        fs::path target = dir / ("doc" + std::to_string(i) + ".json");
        // The temporary stream is flushed and closed at the end of this statement, so the old
        // content is on disk before the request is sent.
        if (cases[i].before)
            std::ofstream(target, std::ios::binary) << *cases[i].before;
        targets.push_back(target);
        ops.push_back(client.Send(Download(cases[i].url, target)));
    }
    Pump();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ops[i].IsDone());
        EXPECT_EQ(ops[i].GetResponse().kind, c.kind) << ops[i].GetResponse().error;
        EXPECT_EQ(ops[i].GetResponse().body, c.body);
        EXPECT_EQ(ReadFile(targets[i]), c.after);
        fs::path partial = targets[i];
        // += appends to the file name itself, giving "doc0.json.download" beside the target; /=
        // would name a child of it.
        partial += ".download";
        EXPECT_FALSE(fs::exists(partial));
    }
}

TEST_F(HttpDownloadTest, AbortedOrTimedOutDownloadLeavesTheTargetAlone)
{
    server.On("/slow", Reply{200, "late", "text/plain", {}});
    // With the reply held, neither request can complete normally, so one ends by Abort and the
    // other by its time limit.
    server.Hold("/slow");
    fs::path aborted = dir / "aborted.json";
    fs::path timedOut = dir / "timed-out.json";
    std::ofstream(aborted) << "kept";
    std::ofstream(timedOut) << "kept";

    http::Operation abortOp = client.Send(Download(server.Url("/slow"), aborted));
    auto timed = Download(server.Url("/slow"), timedOut);
    timed.timeoutSeconds = 1;
    http::Operation timeOp = client.Send(timed);
    Pump();

    abortOp.Abort();
    // Moves engine time on so that the one-second limit is reached by the next Poll.
    engine::Time::BeginFrame(1);
    client.Poll();
    EXPECT_EQ(abortOp.GetResponse().error, "Request aborted");
    EXPECT_EQ(timeOp.GetResponse().error, "Request timeout");
    for (const auto& target : {aborted, timedOut}) {
        SCOPED_TRACE(target.filename().string());
        EXPECT_EQ(ReadFile(target), "kept");
        fs::path partial = target;
        partial += ".download";
        EXPECT_FALSE(fs::exists(partial));
    }
    // Engine time is global to the process, so it is put back for the tests that follow.
    engine::Time::Reset();
}

} // namespace
