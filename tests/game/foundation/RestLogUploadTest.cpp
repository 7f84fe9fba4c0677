/*
 * Covers the log upload that follows a failed request: when it starts, what it carries and what
 * holds it back. FailOnce sends a request that the server answers with 500, and the event and
 * upload are then read from the recorded analytics and requests. The failures share one piece of
 * state, the start time of the last upload kept in Prefs, which blocks further uploads for twelve
 * hours. Single tests change the player, that time, the archive's path, the upload hook or the
 * component the upload runs on.
 */
#include "RestFixture.h"

#include "game/foundation/UtilsRest.h"

#include "engine/core/Clock.h"
#include "engine/io/Prefs.h"
#include "engine/json/JsonView.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace quillora;
using namespace foundationtest;
using testsupport::Reply;

namespace {

class RestLogUploadTest : public RestTest {
protected:
    void SetUp() override
    {
        RestTest::SetUp();
        server.On("/api/rooms/join", Reply{500, "down", "text/plain", {}});
    }

    // A failing request whose callback nobody listens to.
    void FailOnce()
    {
        caller->StartRoutine(Utils::SendPostRequest(Api("/rooms/join"), nullptr, nullptr, 1));
        // The failure, its event and the upload it sets off land within these frames, so tests can
        // check right after FailOnce.
        Settle();
    }

    // The fallback text tells a key that was never written from one that holds a value.
    static std::string StoredTime() { return engine::Prefs::GetString(Utils::LastLogsUploadedTimeKey, "<none>"); }
};

TEST_F(RestLogUploadTest, AFailureWithoutACallbackStillSendsTheEventAndUploadsTheZippedLogs)
{
    const int64_t start = engine::Clock::NowUnixMillis();
    FailOnce();

    auto events = ApiFailedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].parameters[5].second, "500");

    auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    // Two parts, in order: the JSON body, then the archive. The assert guards the indexing below.
    ASSERT_EQ(uploads[0].parts.size(), 2u);
    EXPECT_EQ(uploads[0].parts[0].name, "data");
    EXPECT_EQ(uploads[0].parts[0].content,
              R"({"feedback":"Auto upload: code: 500, url: )" + Api("/rooms/join") + R"(","email":"","type":"apiFailed"})");
    EXPECT_EQ(uploads[0].parts[1].name, "logs");
    EXPECT_EQ(uploads[0].parts[1].fileName, "logs");
    // Zip archives begin with these two letters.
    EXPECT_EQ(uploads[0].parts[1].content.substr(0, 2), "PK");
    EXPECT_EQ(uploads[0].Header("Authorization-Token"), Globals::SignInToken);
    EXPECT_EQ(uploads[0].Header("User-ID"), "uid-7");

    // Stored as the start of the upload, in the frame the failure landed.
    const int64_t stored = std::stoll(StoredTime());
    // Strictly later, because the clock moves on with the frames the request takes.
    EXPECT_GT(stored, start);
    EXPECT_LE(stored, engine::Clock::NowUnixMillis());
    EXPECT_TRUE(LogHas(": INFO: Uploading log files\n"));
    EXPECT_TRUE(LogHas(": INFO: Sent analytics event: ApiFailed\n"));
}

TEST_F(RestLogUploadTest, NoUploadBeforeSignInAndTheTwelveHoursStayUnused)
{
    // Without a uid the upload address would have an empty segment, which is why that path is
    // checked as well. The event does not depend on a player and is still sent.
    Config::SetUid("");
    FailOnce();
    EXPECT_EQ(ApiFailedEvents().size(), 1u);
    EXPECT_TRUE(RequestsTo("/user//sendFeedback").empty());
    EXPECT_TRUE(Uploads().empty());
    EXPECT_EQ(StoredTime(), "<none>");
    EXPECT_TRUE(LogHas(": INFO: No signed-in player yet. Not uploading logs.\n"));

    // Once there is a player, the next failure uploads.
    Config::SetUid("uid-7");
    FailOnce();
    EXPECT_EQ(Uploads().size(), 1u);
}

TEST_F(RestLogUploadTest, TwoFailuresWithinTwelveHoursUploadOnceAndKeepTheFirstStartTime)
{
    FailOnce();
    const std::string first = StoredTime();
    // 30 s is far inside the twelve hours, so the second failure sends its event but no logs.
    app->Advance(30);
    FailOnce();

    EXPECT_EQ(ApiFailedEvents().size(), 2u);
    EXPECT_EQ(Uploads().size(), 1u);
    // A refused upload must not move the stored time, or regular failures would keep pushing the
    // next upload away.
    EXPECT_EQ(StoredTime(), first);
    EXPECT_EQ(LogCount(": INFO: Logs were uploaded recently. Not uploading now.\n"), 1u);
}

TEST_F(RestLogUploadTest, TheTwelveHourRuleCountsFromTheStoredStart)
{
    struct Case {
        const char* name;
        std::function<std::optional<std::string>(int64_t now)> stored;  // none: never uploaded
        bool uploads;
    };
    // Twelve hours are 12 * 60 * 60 * 1000 = 43200000 ms, and the limit itself counts as over: an
    // age of 43200000 uploads, 43199999 does not. A value that is no number is treated like a
    // missing one.
    const Case cases[] = {
        {"never uploaded", [](int64_t) { return std::nullopt; }, true},
        {"exactly 12 hours ago", [](int64_t now) { return std::to_string(now - 43200000); }, true},
        {"a millisecond short of 12 hours", [](int64_t now) { return std::to_string(now - 43199999); }, false},
        {"just now", [](int64_t now) { return std::to_string(now); }, false},
        {"unreadable value", [](int64_t) { return std::string("yesterday"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock moves only with the app's frames, so UploadLogFiles sees this same time and
        // the stored value can be compared exactly.
        const int64_t now = engine::Clock::NowUnixMillis();
        const std::optional<std::string> stored = c.stored(now);
        if (stored)
            engine::Prefs::SetString(Utils::LastLogsUploadedTimeKey, *stored);
        else
            engine::Prefs::DeleteKey(Utils::LastLogsUploadedTimeKey);
        const size_t before = Uploads().size();
        Utils::UploadLogFiles(Api("/rooms/join"), 500);
        // Checked before any frame runs, so the time is written inside the call and not when the
        // upload ends. The old value is read only for refused cases, and both of those have one.
        EXPECT_EQ(StoredTime(), c.uploads ? std::to_string(now) : *stored);
        Settle();
        // The server keeps the uploads of earlier cases, so only the difference counts.
        EXPECT_EQ(Uploads().size() - before, c.uploads ? 1u : 0u);
    }
}

TEST_F(RestLogUploadTest, AFailingUploadDoesNotStartAnother)
{
    // The upload is itself a request that can fail, which could set off uploads without end. Its
    // start time is stored before the 503 arrives, so the twelve-hour rule already refuses the
    // next one.
    server.On("/api/user/uid-7/sendFeedback", Reply{503, "busy", "text/plain", {}});
    FailOnce();
    app->RunFrames(10);
    EXPECT_EQ(Uploads().size(), 1u);
    // The upload's own failure is reported like any other.
    ASSERT_EQ(ApiFailedEvents().size(), 2u);
    EXPECT_EQ(ApiFailedEvents()[1].parameters[4].second, Api("/user/uid-7/sendFeedback"));
    EXPECT_EQ(ApiFailedEvents()[1].parameters[5].second, "503");
}

TEST_F(RestLogUploadTest, AZipThatFailsAbortsTheUploadWithoutStoringTheTime)
{
    // Something that is not a file stands where the archive goes.
    std::filesystem::create_directories(Logger::ZipPath() / "in-the-way");
    FailOnce();
    EXPECT_TRUE(Uploads().empty());
    // With no time stored, the next failure may try again at once.
    EXPECT_EQ(StoredTime(), "<none>");
    EXPECT_TRUE(LogHas(": ERROR: Failed to upload log files. Aborting\n"));
}

TEST_F(RestLogUploadTest, TheUploadRunsThroughTheHookWhenOneIsSet)
{
    std::vector<std::string> seen;
    RestHooks::UploadDebugLogs = [&](std::string url, engine::Json data, ApiCallback callbackFunc,
                                     OptionalTexts names, OptionalTexts paths) {
        seen.push_back(url);
        EXPECT_EQ(engine::JsonView(data)["type"].Text(), "apiFailed");
        EXPECT_FALSE(callbackFunc);
        // Both are optional and are dereferenced below. The assert leaves only the hook, so the
        // comparison of the seen addresses still runs.
        ASSERT_TRUE(names && paths);
        EXPECT_EQ(*names, std::vector<std::string>{"logs"});
        EXPECT_EQ(*paths, std::vector<std::string>{Logger::ZipPath().string()});
    };
    FailOnce();
    EXPECT_EQ(seen, std::vector<std::string>{Api("/user/uid-7/sendFeedback")});
    // The hook takes the place of the sending, so nothing reaches the server.
    EXPECT_TRUE(Uploads().empty());
}

TEST_F(RestLogUploadTest, WithoutAComponentThatOutlivesScenesTheUploadIsDropped)
{
    engine::Destroy(FirebaseLogin::Instance()->gameObject());
    // The object is gone after the next frame, and the assert makes sure of it before the request
    // fails.
    app->RunFrames(1);
    ASSERT_FALSE(FirebaseLogin::Instance());
    FailOnce();
    EXPECT_TRUE(Uploads().empty());
    // The event needs no component to run on, so it is sent even though the upload is dropped.
    EXPECT_EQ(ApiFailedEvents().size(), 1u);
    EXPECT_TRUE(LogHas(": ERROR: Failed to upload log files. Aborting\n"));
}

} // namespace
