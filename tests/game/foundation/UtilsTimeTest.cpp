/*
 * Checks the time helpers of Utils against an engine clock that stands still at kNowMillis unless
 * a test advances it, so exact texts can be expected. Points in time go in as Unix seconds or
 * milliseconds; dates come out in the clock's zone, which some tests replace for each case, while
 * countdowns depend on the distance from now. The countdown helpers differ in which units they
 * show and in how they report a time already reached. The last test reads back what the nudge
 * helpers store in Prefs.
 */
#include "FoundationFixture.h"

#include "game/foundation/UtilsSoloPrefs.h"
#include "game/foundation/UtilsTime.h"

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/TimeZone.h"
#include "engine/io/Prefs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

using namespace quillora;
using namespace foundationtest;

namespace {

using UtilsTimeTest = FoundationTest;

// The fixture's instant is a whole second (22:30:00.000 UTC), so the division loses nothing and
// offsets added to it are exact.
constexpr int64_t kNowSeconds = kNowMillis / 1000;
constexpr int64_t kMinute = 60;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;

// Includes the milliseconds, so that rounding in a conversion shows up in the compared text.
std::string Local(const engine::DateTime& t) { return t.Format("yyyy-MM-dd HH:mm:ss.fff"); }

TEST_F(UtilsTimeTest, TimestampsAreUnixMillisecondsOfTheEngineClock)
{
    EXPECT_EQ(Utils::GetTimestamp(), kNowMillis);
    // Advance takes seconds while the timestamp is in milliseconds, hence 1.5 against 1500.
    engine::Clock::Advance(1.5);
    EXPECT_EQ(Utils::GetTimestamp(), kNowMillis + 1500);
}

TEST_F(UtilsTimeTest, UnixMillisecondsReadAsLocalDateTimes)
{
    struct Case {
        // A double, because the helper accepts fractions of a millisecond: 0.6 rounds up to .001
        // and 0.4 down to .000.
        double millis;
        int zoneMinutes;
        const char* local;
    };
    const Case cases[] = {
        {static_cast<double>(kNowMillis), kZoneMinutes, "2026-03-06 04:00:00.000"},  // UTC is still the 5th
        {static_cast<double>(kNowMillis), -8 * 60, "2026-03-05 14:30:00.000"},
        {static_cast<double>(kNowMillis) + 0.6, 0, "2026-03-05 22:30:00.001"},  // to the nearest millisecond
        {static_cast<double>(kNowMillis) + 0.4, 0, "2026-03-05 22:30:00.000"},
        {0, kZoneMinutes, "1970-01-01 05:30:00.000"},
        {-1000, 0, "1969-12-31 23:59:59.000"},
    };
    for (const Case& c : cases) {
        // The number itself carries no zone; the conversion takes it from the clock, so the zone
        // must be set before the call. Zero at +330 minutes reads as 05:30 on 1 January 1970.
        engine::Clock::SetZone(engine::TimeZone::Fixed(c.zoneMinutes));
        const engine::DateTime t = Utils::UnixTimeStampToDateTime(c.millis);
        EXPECT_EQ(Local(t), c.local) << c.millis << " at " << c.zoneMinutes;
        EXPECT_EQ(t.kind, engine::DateTime::Kind::Local);
    }
}

TEST_F(UtilsTimeTest, ReadableDatesUseTheLocalDayAndEnglishMonthNames)
{
    struct Case {
        int64_t unixSeconds;
        int zoneMinutes;
        const char* text;
    };
    // Days below 10 keep a leading zero. The instant 1767225599 is the last second of 2025 in UTC:
    // at +330 minutes it already falls in 2026, at -60 it is still 31 December.
    const Case cases[] = {
        {kNowSeconds, kZoneMinutes, "06 March 2026"},
        {kNowSeconds, 0, "05 March 2026"},
        {kNowSeconds - 60 * kDay, 0, "04 January 2026"},
        {1767225599, kZoneMinutes, "01 January 2026"},  // 2025-12-31T23:59:59Z
        {1767225599, -60, "31 December 2025"},
        {1788566400, 0, "05 September 2026"},
    };
    for (const Case& c : cases) {
        engine::Clock::SetZone(engine::TimeZone::Fixed(c.zoneMinutes));
        EXPECT_EQ(Utils::TimestampToReadableDate(c.unixSeconds), c.text) << c.unixSeconds << " at " << c.zoneMinutes;
    }
}

// Extreme inputs must still yield a text. The upper end reads as the last day of year 9999 and the
// lower as 2 January of year 1, while the countdown helpers treat the lowest value as long past.
TEST_F(UtilsTimeTest, InstantsBeyondTheCalendarAreClampedNotOverflowed)
{
    EXPECT_EQ(Utils::TimestampToReadableDate(INT64_MAX), "31 December 9999");
    EXPECT_EQ(Utils::TimestampToReadableDate(INT64_MIN), "02 January 0001");
    EXPECT_EQ(Utils::TimeLeftToRefillTurn(INT64_MIN), "");
    EXPECT_EQ(Utils::TimestampToRemainingTime(INT64_MIN), "less than a minute");
    // 1e300 fits no 64-bit integer, so it has to be bounded before it becomes a count of
    // milliseconds. Just the year is compared.
    EXPECT_EQ(Local(Utils::UnixTimeStampToDateTime(1e300)).substr(0, 4), "9999");
}

// Parts that are zero are left out and leftover seconds are dropped: 90119 seconds is 1 day, 1
// hour, 1 minute and 59 seconds, and the 59 vanish. The blank after a day or hour part stays even
// when nothing follows it. Below one minute, and for past times, a fixed phrase is used.
TEST_F(UtilsTimeTest, RemainingTimeInDaysHoursAndMinutes)
{
    struct Case {
        int64_t ahead;
        const char* text;
    };
    const Case cases[] = {
        {kDay + kHour + kMinute, "1 day 1 hour 1 minute"},
        {kDay + kHour + kMinute + 59, "1 day 1 hour 1 minute"},
        {2 * kDay + 3 * kHour, "2 days 3 hours "},
        {2 * kDay + 5 * kMinute, "2 days 5 minutes"},
        {kDay, "1 day "},
        {kHour, "1 hour "},
        {5 * kHour + 2 * kMinute, "5 hours 2 minutes"},
        {kMinute, "1 minute"},
        {2 * kMinute, "2 minutes"},
        {30, "less than a minute"},
        {0, "less than a minute"},
        {-3 * kHour, "less than a minute"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::TimestampToRemainingTime(kNowSeconds + c.ahead), c.text) << c.ahead;
}

// The hour shown is the hour part of the distance, so 26 hours, being 1 day and 2 hours, reads "2
// hours ". Without hours the separating blank still leads, as in " 1 minute", and under a minute
// it is the entire text.
TEST_F(UtilsTimeTest, TimeLeftUntilShowsHoursOfTheDayAndMinutes)
{
    struct Case {
        int64_t ahead;
        // No value means the moment has come or passed; a lone blank means that some seconds are
        // still left. Callers can tell the two apart.
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {2 * kHour, "2 hours "},
        {61 * kMinute, "1 hour 1 minute"},
        {26 * kHour, "2 hours "},  // whole days are not shown
        {2 * kHour + 5 * kMinute, "2 hours 5 minutes"},
        {kMinute, " 1 minute"},
        {3 * kMinute + 10, " 3 minutes"},
        {30, " "},
        {1, " "},
        {0, std::nullopt},
        {-1, std::nullopt},
        {-5 * kHour, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::TimeLeftUntil(kNowSeconds + c.ahead), c.text) << c.ahead;
}

TEST_F(UtilsTimeTest, TimeLeftToRefillTurnInMinutesAndSeconds)
{
    struct Case {
        int64_t ahead;
        const char* text;
    };
    // Both parts are padded to two digits. 3903 seconds is 1 hour, 5 minutes and 3 seconds and
    // reads "05:03"; at zero or below the text is empty.
    const Case cases[] = {
        {3, "00:03"},
        {kHour + 5 * kMinute + 3, "05:03"},  // the hours are not shown
        {59 * kMinute + 59, "59:59"},
        {10 * kMinute, "10:00"},
        {0, ""},
        {-1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::TimeLeftToRefillTurn(kNowSeconds + c.ahead), c.text) << c.ahead;
}

TEST_F(UtilsTimeTest, TheClockBetweenWholeSecondsCountsTowardsTheTimeLeft)
{
    // After 0.2 s the distances are 2.8 s and 1:59:59.8. Both are cut down to whole units rather
    // than rounded, so 3 becomes "00:02" and two hours become 1 hour 59 minutes.
    engine::Clock::Advance(0.2);
    EXPECT_EQ(Utils::TimeLeftToRefillTurn(kNowSeconds + 3), "00:02");
    EXPECT_EQ(Utils::TimeLeftUntil(kNowSeconds + 2 * kHour), "1 hour 59 minutes");
}

TEST_F(UtilsTimeTest, NudgeTimesAreTicksOfTheLocalDateTime)
{
    // The key is the opponent's id plus "_nudge_ts", and the value is the tick count as decimal
    // text. Ticks carry no zone, so a reader has to compare them with a local reading too.
    Utils::SetLastNudgeTime("opponent-1");
    // Local now is 2026-03-06 04:00 (UTC+05:30), not the UTC reading of the 5th.
    EXPECT_EQ(engine::Prefs::GetString("opponent-1_nudge_ts"),
              std::to_string(engine::DateTime::FromParts(2026, 3, 6, 4, 0, 0)->ticks));

    // With the same clock this stores a reading five and a half hours earlier than
    // SetLastNudgeTime does: 22:30 on the 5th instead of 04:00 on the 6th.
    Utils::SetRecentLastNudgeTime("opponent-2");
    EXPECT_EQ(engine::Prefs::GetString("opponent-2_nudge_ts"),
              std::to_string(engine::DateTime::FromParts(2026, 3, 5, 22, 30, 0)->ticks));
    // Writing one opponent's time must leave the other's entry untouched.
    EXPECT_EQ(engine::Prefs::GetString("opponent-1_nudge_ts"),
              std::to_string(engine::DateTime::FromParts(2026, 3, 6, 4, 0, 0)->ticks));
}

} // namespace
