/*
 * Checks the arithmetic under DateTime, TimeSpan and TimeZone: ticks of 100 ns counted from
 * 0001-01-01, their split into calendar fields, and conversion to and from Unix milliseconds.
 * Values are built from milliseconds or from parts, then read back field by field through
 * ExpectReading. The zone tests add an offset to that path, and the arithmetic tests move a
 * DateTime by a TimeSpan or subtract two to get one. The last tests take TimeSpan alone, with its
 * signs, rounding and limits.
 */
#include "engine/core/DateTime.h"
#include "engine/core/TimeSpan.h"
#include "engine/core/TimeZone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;

namespace {

using Kind = DateTime::Kind;

// The expected calendar fields in FromParts order, so a table row reads like a date and time.
struct Reading {
    int year, month, day, hour, minute, second, millisecond;
};

// Compares field by field with non-fatal checks, so one wrong reading shows all of its bad fields.
// The label names the table row in the failure message.
void ExpectReading(const DateTime& t, const Reading& r, const char* what)
{
    EXPECT_EQ(t.Year(), r.year) << what;
    EXPECT_EQ(t.Month(), r.month) << what;
    EXPECT_EQ(t.Day(), r.day) << what;
    EXPECT_EQ(t.Hour(), r.hour) << what;
    EXPECT_EQ(t.Minute(), r.minute) << what;
    EXPECT_EQ(t.Second(), r.second) << what;
    EXPECT_EQ(t.Millisecond(), r.millisecond) << what;
}

} // namespace

TEST(DateTimeTicks, UnixEpochAndRangeEnds)
{
    // 719162 days lie between 0001-01-01 and 1970-01-01, and 719162 * 864000000000 ticks gives
    // this constant.
    EXPECT_EQ(DateTime::kUnixEpochTicks, 621355968000000000);
    EXPECT_EQ(DateTime::FromUnixMillisUtc(0).ticks, DateTime::kUnixEpochTicks);
    EXPECT_EQ(DateTime::FromParts(1970, 1, 1)->ticks, DateTime::kUnixEpochTicks);
    EXPECT_EQ(DateTime::FromParts(1, 1, 1)->ticks, 0);
    // The last representable millisecond starts 9999 ticks before the maximum, since a millisecond
    // spans 10000 ticks.
    EXPECT_EQ(DateTime::FromParts(9999, 12, 31, 23, 59, 59, 999)->ticks, DateTime::kMaxTicks - 9999);
    EXPECT_EQ(DateTime::TicksFromUnixMillis(1), DateTime::kUnixEpochTicks + 10000);
    EXPECT_EQ(DateTime::TicksFromUnixMillis(-1), DateTime::kUnixEpochTicks - 10000);
    // Ticks to milliseconds round down, before the epoch too.
    EXPECT_EQ(DateTime::UnixMillisFromTicks(DateTime::kUnixEpochTicks + 9999), 0);
    // Truncation towards zero would give 0 here. Rounding down keeps each millisecond the same
    // length on both sides of the epoch.
    EXPECT_EQ(DateTime::UnixMillisFromTicks(DateTime::kUnixEpochTicks - 1), -1);
    EXPECT_EQ(DateTime::UnixMillisFromTicks(0), -62135596800000);
}

// Reads fixed instants as UTC fields, including one before the epoch and the first moment of year
// 1.
TEST(DateTimeFields, ReadingsOfKnownInstants)
{
    struct Case {
        int64_t unixMillis;
        Reading reading;
        // Counts from Sunday as 0, so Thursday 1970-01-01 is 4 and Saturday is 6.
        int dayOfWeek;
    };
    const Case cases[] = {
        {0, {1970, 1, 1, 0, 0, 0, 0}, 4},
        {1767225909123, {2026, 1, 1, 0, 5, 9, 123}, 4},
        {1709210096789, {2024, 2, 29, 12, 34, 56, 789}, 4},
        {946684799999, {1999, 12, 31, 23, 59, 59, 999}, 5},
        {1252134484050, {2009, 9, 5, 7, 8, 4, 50}, 6},
        {-62135596800000, {1, 1, 1, 0, 0, 0, 0}, 1},
        {-1, {1969, 12, 31, 23, 59, 59, 999}, 3},
    };
    for (const Case& c : cases) {
        const DateTime t = DateTime::FromUnixMillisUtc(c.unixMillis);
        ExpectReading(t, c.reading, std::to_string(c.unixMillis).c_str());
        EXPECT_EQ(t.DayOfWeek(), c.dayOfWeek) << c.unixMillis;
        // An odd offset of 123 minutes would show at once if the zone were applied to a Utc
        // reading.
        EXPECT_EQ(t.ToUnixMillis(TimeZone::Fixed(123)), c.unixMillis) << "a Utc reading ignores the zone";
    }
}

TEST(DateTimeFields, CalendarIsContinuousOverTheWholeRange)
{
    // Every day from 0001-01-01 to 9999-12-31 follows the one before: one day of ticks later, the next weekday,
    // and the next calendar date.
    DateTime previous = *DateTime::FromParts(1, 1, 1);
    // The expected date is advanced by hand with DaysInMonth, so FromParts and the field getters
    // are checked against a separate count.
    int year = 1, month = 1, day = 1;
    // The range holds 3652059 days. The first is the starting value, which leaves 3652058 steps.
    for (int64_t n = 1; n <= 3652058; ++n) {
        if (++day > DateTime::DaysInMonth(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
        const auto t = DateTime::FromParts(year, month, day);
        // Assertions stop at the first broken day, which prevents millions of follow-on failures.
        ASSERT_TRUE(t) << year << "-" << month << "-" << day;
        ASSERT_EQ(t->ticks - previous.ticks, DateTime::kTicksPerDay) << year << "-" << month << "-" << day;
        ASSERT_EQ(t->DayOfWeek(), (previous.DayOfWeek() + 1) % 7) << year << "-" << month << "-" << day;
        ASSERT_EQ(t->Year(), year);
        ASSERT_EQ(t->Month(), month);
        ASSERT_EQ(t->Day(), day);
        previous = *t;
    }
    // Confirms that the step count really ends on the last supported day, so the loop covered the
    // full range.
    EXPECT_EQ(year, 9999);
    EXPECT_EQ(month, 12);
    EXPECT_EQ(day, 31);
}

// FromParts answers an impossible reading with an empty optional and does not carry it over: 31
// April is refused, not turned into 1 May.
TEST(DateTimeFields, FromPartsRejectsImpossibleReadings)
{
    struct Case {
        Reading r;
        bool valid;
    };
    // Leap years follow the Gregorian rule: 2000 is divisible by 400 and has a 29 February, while
    // 1900 is divisible only by 100 and has none. The other rows step just past a field's limit,
    // such as hour 24, millisecond 1000 or year 10000.
    const Case cases[] = {
        {{2024, 2, 29, 0, 0, 0, 0}, true},   {{2000, 2, 29, 0, 0, 0, 0}, true},
        {{2025, 2, 29, 0, 0, 0, 0}, false},  {{1900, 2, 29, 0, 0, 0, 0}, false},
        {{2024, 2, 30, 0, 0, 0, 0}, false},  {{2026, 4, 31, 0, 0, 0, 0}, false},
        {{2026, 12, 31, 23, 59, 59, 999}, true},
        {{0, 1, 1, 0, 0, 0, 0}, false},      {{10000, 1, 1, 0, 0, 0, 0}, false},
        {{2026, 0, 1, 0, 0, 0, 0}, false},   {{2026, 13, 1, 0, 0, 0, 0}, false},
        {{2026, 1, 0, 0, 0, 0, 0}, false},   {{2026, 1, 1, 24, 0, 0, 0}, false},
        {{2026, 1, 1, 0, 60, 0, 0}, false},  {{2026, 1, 1, 0, 0, 60, 0}, false},
        {{2026, 1, 1, 0, 0, 0, 1000}, false}, {{2026, 1, 1, -1, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        const auto t = DateTime::FromParts(c.r.year, c.r.month, c.r.day, c.r.hour, c.r.minute, c.r.second,
                                           c.r.millisecond);
        EXPECT_EQ(t.has_value(), c.valid) << c.r.year << "-" << c.r.month << "-" << c.r.day << " " << c.r.hour
                                          << ":" << c.r.minute << ":" << c.r.second << "." << c.r.millisecond;
        if (t)
            ExpectReading(*t, c.r, "valid parts read back");
    }
}

// The offsets push the local date over a year end or a month end, where adding minutes without
// carrying into the date would show.
TEST(DateTimeZones, LocalReadingsWithFixedOffsetsCrossDateBoundaries)
{
    struct Case {
        const char* zone;
        int64_t unixMillis;
        Reading local;
    };
    const Case cases[] = {
        {"+05:30", 1767211200000, {2026, 1, 1, 1, 30, 0, 0}},      // 2025-12-31T20:00Z: already the new year
        {"+05:30", 1767225600000, {2026, 1, 1, 5, 30, 0, 0}},
        {"-08:00", 1767243600000, {2025, 12, 31, 21, 0, 0, 0}},    // 2026-01-01T05:00Z: still the old year
        {"-08:00", 1709279999999, {2024, 2, 29, 23, 59, 59, 999}}, // 2024-03-01T07:59:59.999Z: leap day
        {"UTC", 1709279999999, {2024, 3, 1, 7, 59, 59, 999}},
    };
    for (const Case& c : cases) {
        const TimeZone zone = *TimeZone::Parse(c.zone);
        // The stored ticks are those of the local clock, so the getters need no zone, but turning
        // the value back into an instant does.
        const DateTime local = DateTime::FromUnixMillis(c.unixMillis, zone);
        EXPECT_EQ(local.kind, Kind::Local);
        ExpectReading(local, c.local, c.zone);
        EXPECT_EQ(local.ToUnixMillis(zone), c.unixMillis) << c.zone;

        // The same instant as a Utc reading differs by the offset, and reads back regardless of zone.
        const DateTime utc = DateTime::FromUnixMillisUtc(c.unixMillis);
        EXPECT_EQ(utc.kind, Kind::Utc);
        // Subtraction ignores the kinds and compares raw ticks, so the difference is the offset
        // itself, such as 330 minutes for +05:30.
        EXPECT_EQ((local - utc).TotalMinutes(), zone.OffsetMinutesAt(c.unixMillis)) << c.zone;
        EXPECT_EQ(utc.ToUnixMillis(zone), c.unixMillis) << c.zone;

        // Midnight of the local day, not of the UTC one.
        const DateTime midnight = local.Date();
        // At +05:30 the instant 2025-12-31T20:00Z reads 2026-01-01 01:30, so its midnight is 1
        // January and not 31 December.
        ExpectReading(midnight, {c.local.year, c.local.month, c.local.day, 0, 0, 0, 0}, c.zone);
        EXPECT_EQ(midnight.kind, Kind::Local);
    }
    // A local reading means a different instant in another zone.
    const DateTime local = DateTime::FromUnixMillis(1767225600000, TimeZone::Fixed(330));
    // The reading is 05:30. Taken at -480 minutes it means 13:30Z, which is 330 + 480 = 810
    // minutes after the original 00:00Z.
    EXPECT_EQ(local.ToUnixMillis(TimeZone::Fixed(-480)), 1767225600000 + (330 + 480) * 60000LL);
}

TEST(DateTimeArithmetic, AddingCarriesAcrossFieldsAndKeepsKind)
{
    // Starting half an hour before the year ends makes small steps carry through hour, day, month
    // and year at once.
    const DateTime newYearsEve = *DateTime::FromParts(2025, 12, 31, 23, 30, 0, 0, Kind::Utc);
    struct Case {
        const char* what;
        DateTime result;
        Reading expected;
    };
    // Amounts may be fractional or negative. Taking 3600.25 s from 23:30 goes back to 22:30 and
    // then another quarter second, to 22:29:59.750. From 1 March 2023, 366 days reach 1 March 2024
    // because they include 29 February.
    const Case cases[] = {
        {"+1 day", newYearsEve.AddDays(1), {2026, 1, 1, 23, 30, 0, 0}},
        {"+0.5 day", newYearsEve.AddDays(0.5), {2026, 1, 1, 11, 30, 0, 0}},
        {"-59 days", newYearsEve.AddDays(-59), {2025, 11, 2, 23, 30, 0, 0}},
        {"+1.5 hours", newYearsEve.AddHours(1.5), {2026, 1, 1, 1, 0, 0, 0}},
        {"+30 minutes", newYearsEve.AddMinutes(30), {2026, 1, 1, 0, 0, 0, 0}},
        {"-3600.25 seconds", newYearsEve.AddSeconds(-3600.25), {2025, 12, 31, 22, 29, 59, 750}},
        {"+1800001 ms", newYearsEve.AddMilliseconds(1800001), {2026, 1, 1, 0, 0, 0, 1}},
        {"+366 days into a leap year", DateTime::FromParts(2023, 3, 1)->AddDays(366), {2024, 3, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        ExpectReading(c.result, c.expected, c.what);
    EXPECT_EQ(newYearsEve.AddDays(1).kind, Kind::Utc);
    // Fractions below a millisecond are kept to the tick.
    EXPECT_EQ(newYearsEve.AddMilliseconds(0.25).ticks - newYearsEve.ticks, 2500);
    // 23:30 plus two hours is 01:30 on the next day, and minus thirty minutes it is 01:00.
    EXPECT_EQ((newYearsEve + TimeSpan::FromHours(2) - TimeSpan::FromMinutes(30)).Hour(), 1);
}

// The two values have different kinds on purpose: no conversion to a common zone takes place
// before subtracting or comparing.
TEST(DateTimeArithmetic, DifferencesAndComparisonsUseTicksOnly)
{
    const DateTime a = *DateTime::FromParts(2026, 1, 1, 0, 0, 0, 0, Kind::Local);
    const DateTime b = *DateTime::FromParts(2025, 12, 30, 22, 0, 0, 0, Kind::Utc);
    const TimeSpan span = a - b;
    // From 30 December 22:00 to 1 January 00:00 is two hours plus one whole day.
    EXPECT_EQ(span.TotalHours(), 26.0);
    EXPECT_EQ((b - a).TotalHours(), -26.0);
    EXPECT_TRUE(b < a);
    EXPECT_TRUE(a > b);
    EXPECT_TRUE(a >= a);
    EXPECT_FALSE(a == b);
    // Equal ticks compare equal whatever the kind.
    EXPECT_TRUE(a == (DateTime{a.ticks, Kind::Utc}));
}

// Components carry the sign of the span, so -90 minutes is -1 hour and -30 minutes, not -2 hours
// and +30.
TEST(TimeSpanParts, ComponentsTruncateTowardsZero)
{
    struct Case {
        const char* what;
        TimeSpan span;
        int days, hours, minutes, seconds, milliseconds;
        double totalHours;
    };
    // Uses a different amount in each unit, so a mixed-up component cannot pass by chance.
    const TimeSpan dayAndBits = TimeSpan::FromDays(1) + TimeSpan::FromHours(2) + TimeSpan::FromMinutes(3) +
                                TimeSpan::FromSeconds(4) + TimeSpan::FromMilliseconds(5);
    const double dayAndBitsHours = 26 + 3 / 60.0 + 4 / 3600.0 + 5 / 3600000.0;
    // The totals keep what the components cut off: a span of -1 tick has zeros in all components
    // but a nonzero TotalHours.
    const Case cases[] = {
        {"1d 02:03:04.005", dayAndBits, 1, 2, 3, 4, 5, dayAndBitsHours},
        {"-1d 02:03:04.005", -dayAndBits, -1, -2, -3, -4, -5, -dayAndBitsHours},
        {"-1.5 s", TimeSpan::FromSeconds(-1.5), 0, 0, 0, -1, -500, -1.5 / 3600},
        {"-0.5 day", TimeSpan::FromDays(-0.5), 0, -12, 0, 0, 0, -12},
        {"-90 min", TimeSpan::FromMinutes(-90), 0, -1, -30, 0, 0, -1.5},
        {"-1 tick", TimeSpan{-1}, 0, 0, 0, 0, 0, -1.0 / TimeSpan::kTicksPerHour},
        {"-49 h", TimeSpan::FromHours(-49), -2, -1, 0, 0, 0, -49},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.span.Days(), c.days) << c.what;
        EXPECT_EQ(c.span.Hours(), c.hours) << c.what;
        EXPECT_EQ(c.span.Minutes(), c.minutes) << c.what;
        EXPECT_EQ(c.span.Seconds(), c.seconds) << c.what;
        EXPECT_EQ(c.span.Milliseconds(), c.milliseconds) << c.what;
        EXPECT_DOUBLE_EQ(c.span.TotalHours(), c.totalHours) << c.what;
        EXPECT_DOUBLE_EQ(c.span.TotalSeconds(), c.totalHours * 3600) << c.what;
    }
}

// Doubles are rounded to the nearest tick. Input that does not fit ends in a defined value and
// does not overflow the integer.
TEST(TimeSpanParts, ConversionsRoundToTicksAndSaturate)
{
    EXPECT_EQ(TimeSpan::FromMilliseconds(1.5).ticks, 15000);
    EXPECT_EQ(TimeSpan::FromMilliseconds(0.00004).ticks, 0);
    // 0.00006 ms is 0.6 of a tick and rounds up to 1, while 0.00004 ms is 0.4 and rounds to 0.
    // Likewise -1.6 ticks becomes -2.
    EXPECT_EQ(TimeSpan::FromMilliseconds(0.00006).ticks, 1);
    EXPECT_EQ(TimeSpan::FromSeconds(-0.00000016).ticks, -2);
    EXPECT_EQ(TimeSpan::FromDays(1).ticks, TimeSpan::kTicksPerDay);
    EXPECT_DOUBLE_EQ(TimeSpan::FromHours(36).TotalDays(), 1.5);
    EXPECT_DOUBLE_EQ(TimeSpan::FromMinutes(1.5).TotalMilliseconds(), 90000);
    // NaN has no nearest tick and gives zero, while huge or infinite values stop at the int64
    // limit of their sign.
    EXPECT_EQ(TimeSpan::FromSeconds(std::nan("")).ticks, 0);
    EXPECT_EQ(TimeSpan::FromDays(1e300).ticks, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(TimeSpan::FromDays(-INFINITY).ticks, std::numeric_limits<int64_t>::min());

    // A default TimeSpan is zero, so adding 90 s and taking away 30 s leaves exactly one minute.
    TimeSpan total;
    total += TimeSpan::FromSeconds(90);
    total -= TimeSpan::FromSeconds(30);
    EXPECT_EQ(total, TimeSpan::FromMinutes(1));
    EXPECT_LT(-total, TimeSpan{});
    EXPECT_GT(total + total, total);
}
