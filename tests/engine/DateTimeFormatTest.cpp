/*
 * Pins down how DateTime turns ticks into text through Format and ToString, and how ParseExact
 * turns text back. Instants enter as Unix milliseconds and leave as strings compared with fixed
 * expectations, so the tables are the contract for token widths, names and literals. Parsing is
 * checked in both directions: exact text gives a known instant, and a deviation gives an empty
 * optional. The last test joins the two halves by formatting, parsing and formatting again. Tests
 * share nothing but the small helpers at the top, so they can run in any order.
 */
#include "engine/core/DateTime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace engine;

namespace {

using Kind = DateTime::Kind;

// Builds the reading with kind Utc, so the expected strings hold whatever time zone the test
// machine uses.
DateTime Utc(int64_t unixMillis) { return DateTime::FromUnixMillisUtc(unixMillis); }

// Every token, one per field, separated so each can be read on its own.
constexpr const char* kAllTokens = "d|dd|ddd|dddd|M|MM|MMM|MMMM|yy|yyyy|H|HH|h|hh|m|mm|s|ss|f|ff|fff|tt";

} // namespace

TEST(DateTimeFormat, EveryTokenOverSeveralInstants)
{
    // The instant and the text expected for it from kAllTokens, with the fields in the same order
    // as the tokens.
    struct Case {
        int64_t unixMillis;
        const char* expected;
    };
    // The instants are picked so that short and padded forms differ and the clock edges show.
    // 1252134484050 is 2009-09-05 07:08:04.050, so H gives 7 and HH 07, while f, ff and fff cut
    // .050 down to 0, 05 and 050 without rounding. The last row is tick zero, 0001-01-01, where
    // yyyy still pads to four digits.
    const Case cases[] = {
        // Just after midnight: the 12-hour clock reads 12 AM.
        {1767225909123, "1|01|Thu|Thursday|1|01|Jan|January|26|2026|0|00|12|12|5|05|9|09|1|12|123|AM"},
        // Just after noon: 12 PM.
        {1709210096789, "29|29|Thu|Thursday|2|02|Feb|February|24|2024|12|12|12|12|34|34|56|56|7|78|789|PM"},
        {1751634030500, "4|04|Fri|Friday|7|07|Jul|July|25|2025|13|13|1|01|0|00|30|30|5|50|500|PM"},
        {946684799999, "31|31|Fri|Friday|12|12|Dec|December|99|1999|23|23|11|11|59|59|59|59|9|99|999|PM"},
        {1252134484050, "5|05|Sat|Saturday|9|09|Sep|September|09|2009|7|07|7|07|8|08|4|04|0|05|050|AM"},
        {-62135596800000, "1|01|Mon|Monday|1|01|Jan|January|01|0001|0|00|12|12|0|00|0|00|0|00|000|AM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utc(c.unixMillis).Format(kAllTokens), c.expected) << c.unixMillis;
}

// Covers whole patterns in which tokens sit beside punctuation and spaces, which must come through
// unchanged.
TEST(DateTimeFormat, FormsInUse)
{
    struct Case {
        int64_t unixMillis;
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {1252134484050, "dd-MM-yyyy HH:mm:ss", "05-09-2009 07:08:04"},
        {1252134484050, "HH:mm:ss.fff", "07:08:04.050"},
        {1252134484050, "dddd, dd MMMM yyyy HH:mm:ss", "Saturday, 05 September 2009 07:08:04"},
        {1252134484050, "dd MMMM yyyy", "05 September 2009"},
        {1709210096789, "dddd, dd MMMM yyyy HH:mm:ss", "Thursday, 29 February 2024 12:34:56"},
        {1709210096789, "HH:mm:ss.fff", "12:34:56.789"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utc(c.unixMillis).Format(c.pattern), c.expected) << c.pattern;
    // With no pattern the form is month first, MM/dd/yyyy HH:mm:ss, so 5 September reads 09/05.
    EXPECT_EQ(Utc(1252134484050).ToString(), "09/05/2009 07:08:04");
    EXPECT_EQ(Utc(946684799999).ToString(), "12/31/1999 23:59:59");
}

// Covers the pattern grammar beyond plain tokens: both quote styles, backslash escapes, unknown
// letters, and runs longer than a token's longest form.
TEST(DateTimeFormat, LiteralsQuotesAndLongRuns)
{
    // Adds 1234 ticks of 100 ns to the 500000 ticks that .050 s makes, giving 501234. Padded to
    // seven digits that is 0501234, which lets the fffffff row show digits below a millisecond.
    const DateTime t = DateTime{Utc(1252134484050).ticks + 1234, Kind::Utc};  // ...04.0501234
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // Quotes are dropped from the output, and an unterminated one makes the rest of the pattern
    // literal. Overlong d and M runs fall back to the full name and HHH to two digits, but y keeps
    // padding: y gives 9, yyy gives 2009 and yyyyy gives 02009. A single t gives only the first
    // letter of AM or PM.
    const Case cases[] = {
        {"'Day' d, 'at' H", "Day 5, at 7"},
        {"\"dd\" dd", "dd 05"},
        {"\\d\\a\\y d", "day 5"},
        {"zKgT:/.- Wx", "zKgT:/.- Wx"},  // letters that are not tokens stay literal
        {"'unterminated d", "unterminated d"},
        {"fffffff ffff", "0501234 0501"},
        {"t h", "A 7"},
        {"ddddd MMMMM HHH", "Saturday September 07"},
        {"y yyy yyyyy", "9 2009 02009"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.Format(c.pattern), c.expected) << c.pattern;
}

// Each row must parse completely. Names match in any letter case, and fields that the pattern
// lacks take the values of 0001-01-01 00:00:00.
TEST(DateTimeParseExact, AcceptsExactText)
{
    struct Case {
        const char* text;
        const char* pattern;
        int64_t unixMillis;  // of the reading, counted as if it were UTC
    };
    // Two-digit years resolve to a century here: 09 becomes 2009 and 99 becomes 1999. With hh,
    // 12:05 AM is five past midnight and 12:05 PM five past noon, 43200000 ms apart. A tt beside
    // HH is accepted when it agrees, as in 13:05 PM. In the last row, day 05 lies four days after
    // day 01, hence 4 * 86400000.
    const Case cases[] = {
        {"05-09-2009 07:08:04", "dd-MM-yyyy HH:mm:ss", 1252134484000},
        {"29-02-2024 12:34:56", "dd-MM-yyyy HH:mm:ss", 1709210096000},
        {"01-01-0001 00:00:00", "dd-MM-yyyy HH:mm:ss", -62135596800000},
        {"31-12-1999 23:59:59", "dd-MM-yyyy HH:mm:ss", 946684799000},
        {"Saturday, 05 September 2009 07:08:04", "dddd, dd MMMM yyyy HH:mm:ss", 1252134484000},
        {"saturday, 05 SEPTEMBER 2009 07:08:04", "dddd, dd MMMM yyyy HH:mm:ss", 1252134484000},
        {"Sat 5 Sep 09", "ddd d MMM yy", 1252108800000},
        {"5/9/09 7:08 AM", "d/M/yy h:mm tt", 1252134480000},
        {"12/31/99 11:59:59 pm", "MM/dd/yy hh:mm:ss tt", 946684799000},
        {"01-01-2026 12:05 AM", "dd-MM-yyyy hh:mm tt", 1767225900000},
        {"01-01-2026 12:05 PM", "dd-MM-yyyy hh:mm tt", 1767269100000},
        {"01-01-2026 13:05 PM", "dd-MM-yyyy HH:mm tt", 1767272700000},
        {"07:08:04.050", "HH:mm:ss.fff", -62135596800000 + 25684050},  // no date: 0001-01-01
        {"Day 05 at 7", "'Day' dd 'at' H", -62135596800000 + 4 * 86400000LL + 7 * 3600000},
    };
    for (const Case& c : cases) {
        // The result is an optional, so the assertion below must stop the test before a failed
        // parse is dereferenced.
        const auto t = DateTime::ParseExact(c.text, c.pattern, Kind::Utc);
        ASSERT_TRUE(t) << c.text << " / " << c.pattern;
        EXPECT_EQ(t->ToUnixMillis(TimeZone::Fixed(0)), c.unixMillis) << c.text;
        EXPECT_EQ(t->kind, Kind::Utc);
    }
    // The kind argument labels the reading and does not shift it. The fields stay 07:08:04, and
    // the zone matters only in ToUnixMillis: at +330 minutes the instant lies 330 * 60000 ms
    // before the same reading taken as UTC.
    const auto local = DateTime::ParseExact("05-09-2009 07:08:04", "dd-MM-yyyy HH:mm:ss", Kind::Local);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->kind, Kind::Local);
    EXPECT_EQ(local->ToUnixMillis(TimeZone::Fixed(330)), 1252134484000 - 330 * 60000);
    // With no date the ticks start from zero, so 12.3456789 s is exactly 123456789 ticks and the
    // seventh digit survives.
    EXPECT_EQ(DateTime::ParseExact("12.3456789", "ss.fffffff", Kind::Utc)->ticks, 123456789);
}

// Rejection is reported as an empty optional. Nearly all rows break a single rule, so a failure
// points at the check that was lost.
TEST(DateTimeParseExact, RejectsAnyDeviation)
{
    // One fixed pattern serves the whole first table, so only the text varies.
    const char* const kPattern = "dd-MM-yyyy HH:mm:ss";
    const char* const rejected[] = {
        "",
        "05-09-2009",                // missing time
        "05-09-2009 07:08",          // missing seconds
        "5-09-2009 07:08:04",        // dd needs two digits
        "05-9-2009 07:08:04",
        "05-09-09 07:08:04",         // yyyy needs four
        "05-09-20090 07:08:04",      // and no more
        "05-09-2009 7:08:04",
        "05/09/2009 07:08:04",       // wrong separators
        "05-09-2009T07:08:04",
        "05-09-2009 07.08.04",
        "05-09-2009  07:08:04",      // extra characters
        " 05-09-2009 07:08:04",
        "05-09-2009 07:08:04 ",
        "05-09-2009 07:08:04Z",
        "05-09-2009 07:08:04.000",
        "+5-09-2009 07:08:04",       // signs and non-digits
        "05-09-2009 07:08:0a",
        "00-09-2009 07:08:04",       // out of range fields
        "32-01-2009 07:08:04",
        "31-04-2009 07:08:04",
        "30-02-2024 07:08:04",       // Feb 30
        "29-02-2025 07:08:04",       // Feb 29 outside a leap year
        "29-02-1900 07:08:04",
        "05-00-2009 07:08:04",
        "05-13-2009 07:08:04",
        "05-09-0000 07:08:04",
        "05-09-2009 24:00:00",
        "05-09-2009 07:60:04",
        "05-09-2009 07:08:60",
    };
    for (const char* text : rejected)
        EXPECT_FALSE(DateTime::ParseExact(text, kPattern, Kind::Local)) << '"' << text << '"';

    struct Case {
        const char* text;
        const char* pattern;
    };
    // These rows need other patterns: weekday names that must match the date, month names that
    // must be complete, 12-hour limits, AM/PM markers and exact fraction widths. In the last row d
    // takes at most two digits, so 123 cannot be used up.
    const Case otherRejected[] = {
        {"Friday, 05 September 2009 07:08:04", "dddd, dd MMMM yyyy HH:mm:ss"},  // the 5th was a Saturday
        {"Sat, 05 September 2009 07:08:04", "dddd, dd MMMM yyyy HH:mm:ss"},     // abbreviated where full is due
        {"05 Sept 2009", "dd MMMM yyyy"},
        {"05 Sep 2009", "dd MMMM yyyy"},
        {"05 Septembre 2009", "dd MMMM yyyy"},
        {"00:05 AM", "hh:mm tt"},                 // the 12-hour clock has no hour 0
        {"13:05 PM", "hh:mm tt"},
        {"13:05 AM", "HH:mm tt"},                 // AM/PM disagreeing with a 24-hour field
        {"07:05 XM", "hh:mm tt"},
        {"07:05 A", "hh:mm tt"},
        {"07:08:04.05", "HH:mm:ss.fff"},           // f counts are exact
        {"07:08:04.0500", "HH:mm:ss.fff"},
        {"123", "d"},
    };
    for (const Case& c : otherRejected)
        EXPECT_FALSE(DateTime::ParseExact(c.text, c.pattern, Kind::Local)) << c.text << " / " << c.pattern;
    // A field given twice must agree with itself.
    EXPECT_TRUE(DateTime::ParseExact("05 05", "dd d", Kind::Local));
    // Both tokens name the day, and 5 against 6 contradict each other, so neither value wins.
    EXPECT_FALSE(DateTime::ParseExact("05 06", "dd d", Kind::Local));
}

// Round trips compare text and not ticks, because most of these patterns drop part of the instant.
TEST(DateTimeParseExact, FormsInUseRoundTrip)
{
    const char* const patterns[] = {"dd-MM-yyyy HH:mm:ss", "dddd, dd MMMM yyyy HH:mm:ss", "MM/dd/yyyy HH:mm:ss",
                                    "dd MMMM yyyy", "HH:mm:ss.fff"};
    const int64_t instants[] = {1767225909123, 1709210096789, 1751634030500, 946684799999, 1252134484050,
                                -62135596800000};
    // Every pattern meets every instant, including year 1, where the yyyy padding and the weekday
    // must also read back.
    for (const char* pattern : patterns) {
        for (int64_t unixMillis : instants) {
            const DateTime t = Utc(unixMillis);
            const std::string text = t.Format(pattern);
            const auto parsed = DateTime::ParseExact(text, pattern, Kind::Utc);
            ASSERT_TRUE(parsed) << text << " / " << pattern;
            EXPECT_EQ(parsed->Format(pattern), text) << pattern;
        }
    }
    // Each form keeps exactly what it shows.
    const DateTime t = Utc(1252134484050);
    // The date form loses the time of day, so what comes back is midnight of the same day.
    EXPECT_EQ(DateTime::ParseExact(t.Format("dd MMMM yyyy"), "dd MMMM yyyy", Kind::Utc)->ticks, t.Date().ticks);
    // The seconds form loses only the .050 fraction, which is 50 ms of ticks.
    EXPECT_EQ(DateTime::ParseExact(t.Format("dd-MM-yyyy HH:mm:ss"), "dd-MM-yyyy HH:mm:ss", Kind::Utc)->ticks,
              t.ticks - 50 * DateTime::kTicksPerMillisecond);
    // The time form loses the date. The parsed date is 0001-01-01, which is tick zero, so the
    // remaining ticks are exactly the time of day.
    EXPECT_EQ(DateTime::ParseExact(t.Format("HH:mm:ss.fff"), "HH:mm:ss.fff", Kind::Utc)->ticks, t.ticks - t.Date().ticks);
}
