/*
 * Covers what happens when the server rejects the sign-in token with a 401. With a retry left, the
 * client forces one token refresh and sends the same request again; with none left, or when the
 * refresh fails, the callback gets a failure reply instead. Tests script the number of 401 answers
 * with ExpireFor before posting, then compare the requests received, the refreshes made, and the
 * replies, toasts, failure events and uploads that followed.
 */
#include "RestFixture.h"

#include "game/foundation/UtilsRest.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

using namespace quillora;
using namespace foundationtest;
using testsupport::RecordedRequest;
using testsupport::Reply;

namespace {

class RestTokenRefreshTest : public RestTest {
protected:
    // The path answers 401 to its first `unauthorized` requests and a done reply after that.
    void ExpireFor(const std::string& path, int unauthorized)
    {
        // The count is shared with the handler, which goes on using it after this method has
        // returned.
        auto hits = std::make_shared<std::atomic<int>>(0);
        server.On("/api" + path, [hits, unauthorized](const RecordedRequest&) {
            // The old count is compared, so unauthorized = 2 answers 401, 401 and then 200.
            if ((*hits)++ < unauthorized)
                return Reply{401, R"({"message":"token expired"})", "application/json", {}};
            return Reply{200, R"({"success":0,"data":{"ok":true}})", "application/json", {}};
        });
    }

    // Counts exact matches in the recorded auth calls, so a token request logged under any other
    // text is left out.
    int ForcedRefreshes() const
    {
        const auto& calls = Auth().Calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), "GetIdToken(force)"));
    }
};

// The retry has to be invisible to the caller: one reply, no toast, no failure event and no
// upload, even though two requests reached the server.
TEST_F(RestTokenRefreshTest, A401RefreshesTheTokenOnceAndSendsTheSameRequestAgain)
{
    ExpireFor("/user/uid-7/claim", 1);
    engine::Json body = engine::Json::object({{"item", "bombs"}, {"count", 2}});
    Post(Api("/user/uid-7/claim"), body);
    Settle();

    auto requests = RequestsTo("/user/uid-7/claim");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Header("Authorization-Token"), firstToken);
    // The second request must carry the new token, so its headers have to be built again after the
    // refresh and not reused from the first attempt.
    EXPECT_NE(requests[1].Header("Authorization-Token"), firstToken);
    EXPECT_EQ(requests[1].Header("Authorization-Token"), Globals::SignInToken);
    EXPECT_EQ(requests[1].body, requests[0].body);
    EXPECT_EQ(requests[1].Header("Content-Type"), "application/json");
    EXPECT_EQ(ForcedRefreshes(), 1);

    EXPECT_EQ(replies, std::vector<std::string>{R"({"success":0,"data":{"ok":true}})"});
    EXPECT_TRUE(toasts.empty());
    EXPECT_TRUE(ApiFailedEvents().empty());
    EXPECT_TRUE(Uploads().empty());
    EXPECT_TRUE(LogHas(": INFO: Auth token expired. Renewing now\n"));
    EXPECT_TRUE(LogHas(": INFO: ForceRefreshIdToken()\n"));
    EXPECT_TRUE(LogHas(": INFO: calling PostRequest after refreshing token\n"));
}

TEST_F(RestTokenRefreshTest, ASecond401ShowsTheRetryToastAndAnswersWith3000And401)
{
    // Two 401 answers use up the one retry. The refresh count stays at 1, which shows that the
    // second 401 does not start another round.
    ExpireFor("/user/uid-7/claim", 2);
    Post(Api("/user/uid-7/claim"), engine::Json::object({{"item", "bombs"}}));
    Settle();

    EXPECT_EQ(RequestsTo("/user/uid-7/claim").size(), 2u);
    EXPECT_EQ(ForcedRefreshes(), 1);
    EXPECT_EQ(replies,
              std::vector<std::string>{
                  R"({"success":3000,"errorCode":401,"reason":"Something went wrong. Please try again",)"
                  R"("data":{"reason":"Something went wrong. Please try again","errorCode":401}})"});
    EXPECT_EQ(toasts, std::vector<std::string>{"Something went wrong. Please try again"});
    auto events = ApiFailedEvents();
    ASSERT_EQ(events.size(), 1u);
    // For an HTTP failure the sixth event parameter is the status code as text.
    EXPECT_EQ(events[0].parameters[5].second, "401");
    EXPECT_EQ(Uploads().size(), 1u);
}

// The files have to be sent in full a second time. Names, file names and contents are compared
// part by part with the first attempt.
TEST_F(RestTokenRefreshTest, AMultipartRequestIsSentAgainAsTheSameFormWithTheSameFiles)
{
    ExpireFor("/asyncRooms/drawingDone", 1);
    std::string image = WriteFile("drawing.png", "PNG-BYTES");
    std::string doc = WriteFile("drawing.json", R"(["{}"])");
    PostWithFiles(Api("/asyncRooms/drawingDone"), engine::Json::object({{"roomId", "r1"}}),
                  std::vector<std::string>{"image", "drawing"}, std::vector<std::string>{image, doc});
    Settle();

    auto requests = RequestsTo("/asyncRooms/drawingDone");
    ASSERT_EQ(requests.size(), 2u);
    ASSERT_EQ(requests[1].parts.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[1].parts[i].name, requests[0].parts[i].name);
        EXPECT_EQ(requests[1].parts[i].fileName, requests[0].parts[i].fileName);
        EXPECT_EQ(requests[1].parts[i].content, requests[0].parts[i].content);
    }
    // The fixed texts are needed as well: two forms that were both empty would pass the comparison
    // above.
    EXPECT_EQ(requests[1].parts[0].content, R"({"roomId":"r1"})");
    EXPECT_EQ(requests[1].parts[2].content, R"(["{}"])");
    EXPECT_EQ(requests[1].Header("Authorization-Token"), Globals::SignInToken);
    EXPECT_NE(requests[1].Header("Authorization-Token"), firstToken);
    EXPECT_EQ(replies, std::vector<std::string>{R"({"success":0,"data":{"ok":true}})"});
    EXPECT_TRUE(LogHas(": INFO: calling PostRequestWithFile after refreshing token\n"));
}

TEST_F(RestTokenRefreshTest, AMultipartRequestWithoutFilesStaysAFormWhenSentAgain)
{
    ExpireFor("/user/uid-7/sendFeedback", 1);
    // With no file lists, the choice between form and JSON post cannot rest on whether files are
    // present, so the second attempt is checked for its form shape too.
    PostWithFiles(Api("/user/uid-7/sendFeedback"), engine::Json::object({{"feedback", "hi"}}), std::nullopt,
                  std::nullopt);
    Settle();

    auto requests = RequestsTo("/user/uid-7/sendFeedback");
    ASSERT_EQ(requests.size(), 2u);
    for (const RecordedRequest& request : requests) {
        ASSERT_EQ(request.parts.size(), 1u);
        EXPECT_EQ(request.parts[0].name, "data");
        EXPECT_EQ(request.parts[0].content, R"({"feedback":"hi"})");
        EXPECT_NE(request.Header("Content-Type"), "application/json");
    }
    EXPECT_EQ(replies, std::vector<std::string>{R"({"success":0,"data":{"ok":true}})"});
    EXPECT_TRUE(LogHas(": INFO: calling PostRequestWithFile after refreshing token\n"));
}

TEST_F(RestTokenRefreshTest, AFailedRefreshAnswersWith401WithoutSendingAgain)
{
    struct Case {
        const char* name;
        bool signOut;
        const char* logLine;
    };
    // The order matters: signing out lasts beyond its own row, and the first row needs a signed-in
    // user for the token service to fail.
    const Case cases[] = {
        {"refresh faults", false, ": ERROR: Force refresh token encountered an error: token service down"},
        {"nobody signed in", true, ": ERROR: Force refresh token encountered an error: no signed-in user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replies.clear();
        Analytics().Clear();
        // A path of its own per row, ending in A or B, keeps the request count of 1 from including
        // the other row's request.
        const std::string path = std::string("/user/uid-7/claim") + (c.signOut ? "B" : "A");
        // Five is more than a correct run uses, so an unwanted second attempt would get another
        // 401 and not a success.
        ExpireFor(path, 5);
        if (c.signOut)
            Auth().SignOut();
        else
            Auth().FailNextRefresh("token service down");
        Post(Api(path), nullptr);
        Settle();

        EXPECT_EQ(RequestsTo(path).size(), 1u);
        EXPECT_EQ(replies, std::vector<std::string>{Utils::MakeApiFailedReply(401)});
        ASSERT_EQ(ApiFailedEvents().size(), 1u);
        EXPECT_EQ(ApiFailedEvents()[0].parameters[5].second, "401");
        EXPECT_TRUE(LogHas(c.logLine));
    }
    // A failed refresh reports the error through the callback without a toast, unlike a second 401
    // from the server.
    EXPECT_TRUE(toasts.empty());
}

TEST_F(RestTokenRefreshTest, NoRefreshWithoutARetryLeft)
{
    ExpireFor("/user/uid-7/claim", 1);
    // The last argument is the number of retries left. At 0 the first 401 is final: no refresh is
    // made, and the toast appears as it does after a second 401.
    Post(Api("/user/uid-7/claim"), nullptr, 0);
    Settle();
    EXPECT_EQ(RequestsTo("/user/uid-7/claim").size(), 1u);
    EXPECT_EQ(ForcedRefreshes(), 0);
    EXPECT_EQ(replies, std::vector<std::string>{Utils::MakeApiFailedReply(401)});
    EXPECT_EQ(toasts, std::vector<std::string>{"Something went wrong. Please try again"});
}

// The scene is changed while the second request is waiting, which destroys the caller. The server
// still sees both requests, but neither the callback nor the failure event may follow.
TEST_F(RestTokenRefreshTest, TheResentReplyIsDroppedWhenTheCallerIsGoneByThen)
{
    ExpireFor("/rooms/join", 1);
    Post(Api("/rooms/join"), engine::Json::object({{"roomId", "r1"}}));
    app->RunUntil([&] { return ForcedRefreshes() == 1; }, 2, "the 401 has landed");
    // The hold must begin after the refresh was asked for. Set earlier, it would also catch the
    // first request, and the 401 would never arrive.
    server.Hold("/api/rooms/join");
    app->RunUntil([&] { return server.HeldCount() == 1; }, 2, "the re-send waits on the server");
    app->LoadScene("RestOther");
    // Confirms that the scene change really removed the caller; otherwise the empty replies below
    // would prove nothing.
    ASSERT_FALSE(caller);
    server.Release("/api/rooms/join");
    Settle();

    EXPECT_EQ(RequestsTo("/rooms/join").size(), 2u);
    EXPECT_TRUE(replies.empty());
    EXPECT_TRUE(ApiFailedEvents().empty());
}

TEST_F(RestTokenRefreshTest, ANullCallbackStillGetsTheRefreshTheEventAndTheUpload)
{
    ExpireFor("/user/uid-7/claim", 2);
    // Started directly on the caller so that the callback itself can be null. The failure path
    // must skip the call but still do the rest of its work.
    caller->StartRoutine(Utils::SendPostRequest(Api("/user/uid-7/claim"), nullptr, nullptr, 1));
    Settle();
    EXPECT_EQ(RequestsTo("/user/uid-7/claim").size(), 2u);
    EXPECT_EQ(ApiFailedEvents().size(), 1u);
    EXPECT_EQ(Uploads().size(), 1u);
    EXPECT_EQ(toasts, std::vector<std::string>{"Something went wrong. Please try again"});
}

} // namespace
