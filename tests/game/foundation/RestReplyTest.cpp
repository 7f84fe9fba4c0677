/*
 * Follows a reply of the REST client from the server to the caller's callback, along with its side
 * effects: the ApiFailed event, the toast and the log upload. A table runs through the kinds of
 * reply a server can give. The other tests cover a refused connection, a file that cannot be read,
 * a caller destroyed while waiting and a callback that throws. Most tests record through the
 * fixture's callback, let the frames settle and then compare the recorded text, so the key order
 * counts.
 */
#include "RestFixture.h"

#include "game/foundation/UtilsRest.h"

#include "engine/io/Prefs.h"

#include <string>
#include <vector>

using namespace quillora;
using namespace foundationtest;
using testsupport::Reply;

namespace {

using RestReplyTest = RestTest;

// The reply the client makes up itself: success is 3000, and the HTTP status and the reason stand
// both at the top and inside data.
const std::string kFailed500 =
    R"({"success":3000,"errorCode":500,"reason":"Something went wrong. Please try again",)"
    R"("data":{"reason":"Something went wrong. Please try again","errorCode":500}})";

TEST_F(RestReplyTest, TheClientMadeFailureReplyKeepsItsKeyOrder)
{
    EXPECT_EQ(Utils::MakeApiFailedReply(500), kFailed500);
    // Status 0 stands for a request that got no HTTP answer, as the connection and file tests
    // below use it.
    EXPECT_EQ(Utils::MakeApiFailedReply(0),
              R"({"success":3000,"errorCode":0,"reason":"Something went wrong. Please try again",)"
              R"("data":{"reason":"Something went wrong. Please try again","errorCode":0}})");
}

// Each reply the server can give, and what the caller, the player, analytics and the log upload see of it.
TEST_F(RestReplyTest, EveryReplyReachesTheCallbackOnceInTheEnvelope)
{
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string callback;     // what the callback receives
        std::string eventData;    // "ApiFailed" data; empty: no event
        bool uploads;             // the log upload follows
    };
    // Three outcomes. An object with a success value passes unchanged, even a refusal such as 12.
    // An object whose success is missing, empty or null gets 2000, in the key's old place or at
    // the end if there was none, and the event carries the original body. Anything else becomes
    // the client's own failure reply with the status, an event and an upload; a 500 fails even if
    // its body says success 0.
    const Case cases[] = {
        {"done", 200, R"({"success":0,"data":{"roomId":"r9"}})", R"({"success":0,"data":{"roomId":"r9"}})", "", false},
        {"refused by the server", 200, R"({"success":12,"data":{"reason":"Not enough coins"}})",
         R"({"success":12,"data":{"reason":"Not enough coins"}})", "", false},
        {"no success", 200, R"({"data":{"roomId":"r9"}})", R"({"data":{"roomId":"r9"},"success":2000})",
         R"({"data":{"roomId":"r9"}})", false},
        {"success empty", 200, R"({"success":"","data":{}})", R"({"success":2000,"data":{}})",
         R"({"success":"","data":{}})", false},
        {"success null", 200, R"({"data":{},"success":null})", R"({"data":{},"success":2000})",
         R"({"data":{},"success":null})", false},
        {"not JSON", 200, "<html>Bad gateway</html>", Utils::MakeApiFailedReply(200), "200", true},
        {"JSON but no object", 200, "[1,2]", Utils::MakeApiFailedReply(200), "200", true},
        {"empty 200", 200, "", Utils::MakeApiFailedReply(200), "200", true},
        {"server error", 500, R"({"success":0})", kFailed500, "500", true},
        {"not found", 404, "nope", Utils::MakeApiFailedReply(404), "404", true},
        {"no content", 204, "", Utils::MakeApiFailedReply(204), "204", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replies.clear();
        Analytics().Clear();
        // Without this the twelve-hour rule would let only the first failing case upload.
        engine::Prefs::DeleteKey(Utils::LastLogsUploadedTimeKey);
        const size_t uploadsBefore = Uploads().size();
        // The row's index gives each case a path of its own, so "not JSON", the sixth row, is
        // case5.
        const std::string path = std::string("/rooms/case") + std::to_string(&c - cases);
        server.On("/api" + path, Reply{c.status, c.body, "application/json", {}});

        Post(Api(path), engine::Json::object({{"k", "v"}}));
        Settle();

        EXPECT_EQ(replies, std::vector<std::string>{c.callback});
        // Never cleared between cases: no answer from a server, however bad, may show the
        // connection toast.
        EXPECT_TRUE(toasts.empty());
        auto events = ApiFailedEvents();
        if (c.eventData.empty()) {
            EXPECT_TRUE(events.empty());
        } else {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].parameters[4], (std::pair<std::string, std::string>{"url", Api(path)}));
            EXPECT_EQ(events[0].parameters[5], (std::pair<std::string, std::string>{"data", c.eventData}));
        }
        EXPECT_EQ(Uploads().size() - uploadsBefore, c.uploads ? 1u : 0u);
    }
    // A reply without "success" is also logged as debug data.
    EXPECT_TRUE(LogHas(R"(: INFO: Sending debug data: {"data":{"roomId":"r9"}})"));
    // Tied to the row's position, so a row added above "not JSON" changes this text.
    EXPECT_TRUE(LogHas(": ERROR: Api case5 replied 200 without a JSON object"));
}

TEST_F(RestReplyTest, NoConnectionShowsTheToastAndAnswersWithStatusZero)
{
    // Nothing listens on this port, so the connection fails before there is any HTTP status.
    const std::string url = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/api/user/uid-7/claim";
    Post(url, engine::Json::object({{"k", "v"}}));
    Settle();

    EXPECT_EQ(replies, std::vector<std::string>{Utils::MakeApiFailedReply(0)});
    EXPECT_EQ(toasts, std::vector<std::string>{"Please check your internet connection"});
    auto events = ApiFailedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].parameters[4].second, url);
    EXPECT_EQ(events[0].parameters[5].second, "0");
    // The logs still go to the server that can be reached.
    ASSERT_EQ(Uploads().size(), 1u);
    EXPECT_TRUE(LogHas(": INFO: response: \n"));
}

TEST_F(RestReplyTest, AFilePartThatCannotBeReadAnswersThroughTheFailurePath)
{
    // The server would accept the report, so the missing request at the end shows that the client
    // held it back.
    server.On("/api/user/uid-7/reportUser", Reply{200, R"({"success":0})", "application/json", {}});
    // A readable first file makes the second case fail on its second file.
    const std::string present = WriteFile("present.png", "png");
    struct Case {
        const char* name;
        std::vector<std::string> names;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"screenshot never written", {"image"}, {(app->DataDir() / "1767225600000.png").string()}},
        {"second file missing", {"image", "drawing"}, {present, (app->DataDir() / "gone.json").string()}},
        {"more names than files", {"image", "drawing"}, {present}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replies.clear();
        Analytics().Clear();
        PostWithFiles(Api("/user/uid-7/reportUser"), engine::Json::object({{"reason", "r"}}), c.names, c.paths);
        // Even a failure known at once is answered in a later frame, so the callback never runs
        // while its caller is still starting the request.
        EXPECT_TRUE(replies.empty()) << "answered inside the start";
        Settle();
        EXPECT_EQ(replies, std::vector<std::string>{Utils::MakeApiFailedReply(0)});
        ASSERT_EQ(ApiFailedEvents().size(), 1u);
        EXPECT_EQ(ApiFailedEvents()[0].parameters[5].second, "0");
    }
    EXPECT_TRUE(RequestsTo("/user/uid-7/reportUser").empty());
    // The status is 0 here too, but the toast belongs to a lost connection and not to every 0.
    EXPECT_TRUE(toasts.empty());
    EXPECT_TRUE(LogHas(": ERROR: Api reportUser: 2 file names for 1 files"));
}

TEST_F(RestReplyTest, ACallerGoneBeforeTheReplyGetsNoCallback)
{
    server.On("/api/rooms/join", Reply{500, "down", "text/plain", {}});
    // Holding the reply makes sure the scene changes after the request arrived and before its
    // answer.
    server.Hold("/api/rooms/join");
    Post(Api("/rooms/join"), engine::Json::object({{"roomId", "r1"}}));
    app->RunUntil([&] { return server.HeldCount() == 1; }, 2, "the request waits on the server");
    app->LoadScene("RestOther");
    // Loading the other scene destroyed the caller, and the reference reads as null from then on.
    ASSERT_FALSE(caller);
    server.Release("/api/rooms/join");
    Settle();

    // Proves that the request did reach the server, so the empty lists below come from dropping
    // its reply.
    EXPECT_EQ(RequestsTo("/rooms/join").size(), 1u);
    EXPECT_TRUE(replies.empty());
    // The reply was dropped whole: no event and no upload for a caller that is gone.
    EXPECT_TRUE(ApiFailedEvents().empty());
    EXPECT_TRUE(Uploads().empty());
}

TEST_F(RestReplyTest, ACallbackThatThrowsStillLeavesTheEventAndTheUpload)
{
    server.On("/api/rooms/join", Reply{500, "down", "text/plain", {}});
    int calls = 0;
    caller->StartRoutine(Utils::SendPostRequest(
        Api("/rooms/join"), nullptr,
        [&](const std::string&) {
            ++calls;
            // The client catches and logs this. If it escaped, the event and the upload of the
            // failed request could be lost with it.
            throw std::runtime_error("caller bug");
        },
        1));
    Settle();
    // The throw must not lead to a second call of the callback.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ApiFailedEvents().size(), 1u);
    EXPECT_EQ(Uploads().size(), 1u);
    EXPECT_TRUE(LogHas(": ERROR: Api callback failed: caller bug"));
}

} // namespace
