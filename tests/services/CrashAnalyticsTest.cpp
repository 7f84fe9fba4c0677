#include "services/analytics/LocalAnalytics.h"
#include "services/crash/LocalCrash.h"
#include "tests/services/StandInFixture.h"

using namespace services;

namespace {

TEST(CrashAnalytics, AnalyticsRecordsEventsInCallOrderWithParametersAsGiven)
{
    analytics::LocalAnalytics a;
    a.LogEvent("first");
    a.SetUserId("u1");
    std::string longText(500, 'x');
    a.LogEvent("second", {{"z", "1"}, {"a", longText}, {"m", ""}});
    a.LogEvent("first", {{"k", "v"}});
    ASSERT_EQ(a.Events().size(), 3u);
    EXPECT_EQ(a.Events()[0].name, "first");
    // An event carries the user id that was set when it was logged, so this one, logged before
    // SetUserId, keeps an empty id.
    EXPECT_EQ(a.Events()[0].userId, "");
    EXPECT_EQ(a.Events()[1].userId, "u1");
    analytics::Parameters expected = {{"z", "1"}, {"a", longText}, {"m", ""}};
    EXPECT_EQ(a.Events()[1].parameters, expected);  // order kept, nothing truncated
    EXPECT_EQ(a.EventsNamed("first").size(), 2u);
    EXPECT_EQ(a.EventsNamed("first")[1].parameters[0].second, "v");
}

TEST(CrashAnalytics, CrashRecordsBreadcrumbsKeysAndReportsInOrder)
{
    crash::LocalCrash c;
    c.Log("line 1");
    c.SetCustomKey("screen", "menu");
    c.SetUserId("u1");
    c.SetCustomKey("mode", "solo");
    c.SetCustomKey("screen", "game");
    c.RecordNonFatal("boom");
    c.Log("line 2");
    using Kind = crash::LocalCrash::Entry::Kind;
    std::vector<Kind> kinds;
    for (auto& e : c.Entries())
        kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Log, Kind::CustomKey, Kind::UserId, Kind::CustomKey, Kind::CustomKey,
                                        Kind::NonFatal, Kind::Log}));
    EXPECT_EQ(c.UserId(), "u1");
    // Entries() keeps both writes to "screen", while CustomKeys() holds one value per key, at the
    // place where the key was first set.
    std::vector<std::pair<std::string, std::string>> keys = {{"screen", "game"}, {"mode", "solo"}};
    EXPECT_EQ(c.CustomKeys(), keys);
    EXPECT_EQ(c.NonFatals(), (std::vector<std::string>{"boom"}));
}

} // namespace
