/*
 * Checks the switchable clock, the parsing and arithmetic of time zones, and the system zone
 * across daylight saving changes. Clock keeps its source and its zone as process-wide state, and
 * the system zone depends on the TZ environment variable, so the two fixtures put these back after
 * each test. Most expected values are exact, which the manual clock and a fixed TZ rule make
 * possible.
 */
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/TimeZone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Every test leaves the clock as a fresh process finds it.
class ClockTest : public ::testing::Test {
protected:
    // Source and zone are independent settings, so restoring one does not restore the other.
    void TearDown() override
    {
        Clock::UseReal();
        Clock::SetZone(TimeZone::System());
    }
};

// Runs fn and returns the warnings logged meanwhile; other levels are ignored. The listener writes
// into lines by reference, so lines is declared before sub and is destroyed after it.
std::vector<std::string> CaptureWarnings(const std::function<void()>& fn)
{
    std::vector<std::string> lines;
    auto sub = Log::AddListener([&](const std::string& message, const std::string&, LogLevel level) {
        if (level == LogLevel::Warning)
            lines.push_back(message);
    });
    fn();
    return lines;
}

} // namespace

TEST_F(ClockTest, UnconfiguredClockIsRealInTheSystemZone)
{
    EXPECT_FALSE(Clock::IsManual());
    EXPECT_TRUE(Clock::Zone().IsSystem());
    // Any real wall clock is past 2020-01-01 and the steady clock never runs backwards.
    EXPECT_GT(Clock::NowUnixMillis(), 1577836800000);
    const double first = Clock::MonotonicSeconds();
    // Two readings in a row may be equal, so this cannot demand a strictly later one.
    EXPECT_GE(Clock::MonotonicSeconds(), first);
}

TEST_F(ClockTest, ManualClockStandsStillUntilAdvanced)
{
    Clock::UseManual();
    EXPECT_TRUE(Clock::IsManual());
    // The start when UseManual gets no argument, 2026-01-01T00:00:00Z. Two reads in a row must
    // agree, since only Advance moves this clock.
    EXPECT_EQ(Clock::NowUnixMillis(), 1767225600000);
    EXPECT_EQ(Clock::NowUnixMillis(), 1767225600000);
    EXPECT_EQ(Clock::MonotonicSeconds(), 0.0);

    Clock::Advance(2.5);
    EXPECT_EQ(Clock::NowUnixMillis(), 1767225602500);
    // The half second is dropped: 1767225602500 ms reads as 1767225602 s.
    EXPECT_EQ(Clock::NowUnixSeconds(), 1767225602);
    EXPECT_DOUBLE_EQ(Clock::MonotonicSeconds(), 2.5);

    // Restarting the manual clock restarts both readings.
    Clock::UseManual(1000);
    EXPECT_EQ(Clock::NowUnixMillis(), 1000);
    EXPECT_EQ(Clock::MonotonicSeconds(), 0.0);
}

TEST_F(ClockTest, SixtiethSecondStepsDoNotDrift)
{
    const int64_t start = 1767225600000;
    Clock::UseManual(start);
    for (int step = 1; step <= 6000; ++step) {
        Clock::Advance(1.0 / 60.0);
        // Rounding each step separately would add 17 ms per step and be 20 ms ahead after one second.
        const int64_t expected = start + std::llround(step * 1000.0 / 60.0);
        // The total is rounded, not the step. Step 1 is at 16.67 ms and reads 17, step 2 is at
        // 33.33 and reads 33, step 3 is at 50, so the reading grows by 17, 16 and 17.
        ASSERT_EQ(Clock::NowUnixMillis(), expected) << "after step " << step;
        if (step == 60) {
            EXPECT_EQ(Clock::NowUnixMillis(), start + 1000);
            EXPECT_NEAR(Clock::MonotonicSeconds(), 1.0, 1e-9);
        }
    }
    EXPECT_EQ(Clock::NowUnixMillis(), start + 100000);
}

TEST_F(ClockTest, UnixSecondsRoundDown)
{
    struct Case {
        int64_t millis;
        int64_t seconds;
    };
    // The negative cases tell rounding down from truncation: -1 ms is second -1, where plain
    // integer division would give 0, and -1001 ms is second -2.
    for (const Case& c : {Case{0, 0}, Case{999, 0}, Case{1000, 1}, Case{-1, -1}, Case{-1000, -1}, Case{-1001, -2}}) {
        Clock::UseManual(c.millis);
        EXPECT_EQ(Clock::NowUnixSeconds(), c.seconds) << c.millis;
    }
}

TEST_F(ClockTest, RejectedStepsLeaveTheClockAndAreLogged)
{
    Clock::UseManual(5000);
    Clock::Advance(1);
    // The clock stands at 5000 + 1000 = 6000 ms. Each bad step must log exactly one warning and
    // move neither the wall reading nor the monotonic one.
    for (double bad : {-0.5, std::nan(""), std::numeric_limits<double>::infinity()}) {
        const auto warnings = CaptureWarnings([&] { Clock::Advance(bad); });
        EXPECT_EQ(warnings.size(), 1u) << bad;
        EXPECT_EQ(Clock::NowUnixMillis(), 6000) << bad;
        EXPECT_DOUBLE_EQ(Clock::MonotonicSeconds(), 1.0) << bad;
    }

    // Advancing the real clock is refused in the same way and must not switch it to manual.
    Clock::UseReal();
    EXPECT_EQ(CaptureWarnings([] { Clock::Advance(1); }).size(), 1u);
    EXPECT_FALSE(Clock::IsManual());
}

TEST_F(ClockTest, ZoneIsSetIndependentlyOfTheSource)
{
    Clock::SetZone(TimeZone::Fixed(330));
    Clock::UseManual(0);
    // The zone, 330 minutes or +05:30, has to survive a change of source in both directions.
    EXPECT_EQ(Clock::Zone(), TimeZone::Fixed(330));
    Clock::UseReal();
    EXPECT_EQ(Clock::Zone(), TimeZone::Fixed(330));
}

TEST_F(ClockTest, NowReadsTheManualClockInItsZone)
{
    Clock::UseManual(1767225600000);  // 2026-01-01T00:00:00Z
    Clock::SetZone(TimeZone::Fixed(-480));
    Clock::Advance(90);
    // 90 seconds after midnight is 00:01:30 UTC; 480 minutes earlier is 16:01:30 on the day
    // before, so the date and the year change too.
    EXPECT_EQ(DateTime::Now().Format("yyyy-MM-dd HH:mm:ss"), "2025-12-31 16:01:30");
    EXPECT_EQ(DateTime::Now().kind, DateTime::Kind::Local);
    EXPECT_EQ(DateTime::UtcNow().Format("yyyy-MM-dd HH:mm:ss"), "2026-01-01 00:01:30");
    EXPECT_EQ(DateTime::UtcNow().kind, DateTime::Kind::Utc);
}

TEST(TimeZoneParse, AcceptsOffsetsAndUtcNames)
{
    // An empty offset means that the text must be rejected.
    struct Case {
        const char* text;
        std::optional<int> offset;
    };
    // The sign covers the minutes as well: -12:45 is -(12 * 60 + 45) = -765.
    const Case cases[] = {
        {"+05:30", 330}, {"-08:00", -480}, {"+00:00", 0}, {"-00:00", 0}, {"+14:00", 840}, {"-12:45", -765},
        {"UTC", 0},      {"utc", 0},       {"Z", 0},      {"z", 0},
        // Rejected: missing sign or colon, wrong digit counts, out of range, padding, other names.
        {"05:30", {}}, {"+5:30", {}}, {"+05:3", {}}, {"+0530", {}}, {"+05:60", {}}, {"+15:00", {}},
        {"+05:30 ", {}}, {" +05:30", {}}, {"UTC+01:00", {}}, {"GMT", {}}, {"", {}}, {"+0a:00", {}},
    };
    for (const Case& c : cases) {
        const auto zone = TimeZone::Parse(c.text);
        // Stops on a mismatch, so a parsed zone below implies an expected offset and reading it is
        // valid.
        ASSERT_EQ(zone.has_value(), c.offset.has_value()) << c.text;
        if (zone) {
            // Even a UTC name gives a fixed zone with offset 0, not the system zone.
            EXPECT_FALSE(zone->IsSystem()) << c.text;
            EXPECT_EQ(zone->OffsetMinutesAt(0), *c.offset) << c.text;
        }
    }
}

TEST(TimeZoneFixed, ConvertsBothWays)
{
    const TimeZone zone = TimeZone::Fixed(-480);
    EXPECT_EQ(zone.OffsetMinutesAt(1767225600000), -480);
    // Local is UTC plus the offset, and -480 minutes are 8 * 3600000 ms.
    EXPECT_EQ(zone.UtcToLocalMillis(1767225600000), 1767225600000 - 8 * 3600000);
    EXPECT_EQ(zone.LocalToUtcMillis(1767225600000 - 8 * 3600000), 1767225600000);
}

// The system zone under a US-style daylight saving rule given as a POSIX TZ string (no zone database needed):
// UTC-5, and UTC-4 from the second Sunday of March 02:00 to the first Sunday of November 02:00.
class SystemZoneTest : public ::testing::Test {
protected:
    // The old value is copied into a string because setenv may invalidate the pointer from getenv.
    // The C library takes up the new rule on tzset. In POSIX notation the 5 counts hours west of
    // UTC, hence UTC-5.
    void SetUp() override
    {
        if (const char* tz = std::getenv("TZ"))
            saved_ = tz;
        setenv("TZ", "XST5XDT,M3.2.0,M11.1.0", 1);
        tzset();
    }
    void TearDown() override
    {
        // A variable that was unset is removed again, as an empty TZ is not the same as none.
        // Without the second tzset later tests could keep the daylight saving rule.
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // A reading counted like Unix time: a UTC instant, or a local wall reading for LocalToUtcMillis.
    static int64_t Millis(int y, int mo, int d, int h, int mi)
    {
        // The result of FromParts is used unchecked, so the arguments must form a real date and
        // time.
        return DateTime::UnixMillisFromTicks(DateTime::FromParts(y, mo, d, h, mi)->ticks);
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(SystemZoneTest, OffsetFollowsDaylightSaving)
{
    const TimeZone zone = TimeZone::System();
    EXPECT_EQ(zone.OffsetMinutesAt(Millis(2026, 1, 15, 12, 0)), -300);
    EXPECT_EQ(zone.OffsetMinutesAt(Millis(2026, 7, 15, 12, 0)), -240);
    // Clocks go forward at 07:00 UTC on 2026-03-08 and back at 06:00 UTC on 2026-11-01.
    EXPECT_EQ(zone.OffsetMinutesAt(Millis(2026, 3, 8, 7, 0) - 1), -300);
    EXPECT_EQ(zone.OffsetMinutesAt(Millis(2026, 3, 8, 7, 0)), -240);
    // Both changes happen at 02:00 local time, but that is 07:00 UTC when leaving UTC-5 and 06:00
    // UTC when leaving UTC-4. The -1 is the last millisecond under the old offset.
    EXPECT_EQ(zone.OffsetMinutesAt(Millis(2026, 11, 1, 6, 0) - 1), -240);
    EXPECT_EQ(zone.OffsetMinutesAt(Millis(2026, 11, 1, 6, 0)), -300);
}

TEST_F(SystemZoneTest, LocalReadingsResolveAroundTransitions)
{
    struct Case {
        const char* what;
        int64_t local;
        int64_t utc;
    };
    // Inside the gap UTC-5 still applies: 02:30 + 5 h = 07:30 UTC. The first 01:30 in November is
    // still at UTC-4, giving 05:30 UTC, and by 02:00 the offset is UTC-5 again, giving 07:00.
    const Case cases[] = {
        {"winter", Millis(2026, 1, 15, 12, 0), Millis(2026, 1, 15, 17, 0)},
        {"summer", Millis(2026, 7, 15, 12, 0), Millis(2026, 7, 15, 16, 0)},
        {"last minute before the gap", Millis(2026, 3, 8, 1, 59), Millis(2026, 3, 8, 6, 59)},
        {"inside the gap reads as standard time", Millis(2026, 3, 8, 2, 30), Millis(2026, 3, 8, 7, 30)},
        {"end of the gap", Millis(2026, 3, 8, 3, 0), Millis(2026, 3, 8, 7, 0)},
        {"repeated hour means its first occurrence", Millis(2026, 11, 1, 1, 30), Millis(2026, 11, 1, 5, 30)},
        {"after the repeated hour", Millis(2026, 11, 1, 2, 0), Millis(2026, 11, 1, 7, 0)},
    };
    const TimeZone zone = TimeZone::System();
    for (const Case& c : cases)
        EXPECT_EQ(zone.LocalToUtcMillis(c.local), c.utc) << c.what;

    // Both occurrences of the repeated hour read the same locally.
    EXPECT_EQ(DateTime::FromUnixMillis(Millis(2026, 11, 1, 5, 30), zone).Format("HH:mm"), "01:30");
    // 05:30 UTC less 4 hours and 06:30 UTC less 5 hours are both 01:30, so going to local time and
    // back can lose an hour here.
    EXPECT_EQ(DateTime::FromUnixMillis(Millis(2026, 11, 1, 6, 30), zone).Format("HH:mm"), "01:30");
    // A skipped reading lands after the gap.
    EXPECT_EQ(DateTime::FromUnixMillis(zone.LocalToUtcMillis(Millis(2026, 3, 8, 2, 30)), zone).Format("HH:mm"), "03:30");
}
