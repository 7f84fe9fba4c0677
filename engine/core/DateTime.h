#pragma once

#include "engine/core/TimeSpan.h"
#include "engine/core/TimeZone.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A calendar reading in 100-ns ticks since 0001-01-01T00:00:00 (proleptic Gregorian), marked as a local or a UTC
// reading. Comparisons and differences look at ticks only and ignore the kind (a Local and a Utc reading with equal
// ticks are equal); arithmetic keeps the kind and does not range-check.
//
// Format and ParseExact patterns use invariant English names and these tokens:
//   d dd        day of month, 1-2 digits / 2 digits        ddd dddd   "Thu" / "Thursday"
//   M MM        month, 1-2 digits / 2 digits                MMM MMMM   "Jan" / "January"
//   yy yyyy     year modulo 100, 2 digits / 4 digits        (y: 1-2 digits; yyy and longer: that many digits)
//   H HH        hour 0-23, 1-2 digits / 2 digits            h hh       hour 1-12, 1-2 digits / 2 digits
//   m mm  s ss  minute, second, 1-2 digits / 2 digits
//   f ff fff    tenths, hundredths, milliseconds (up to 7 f: ticks), truncated
//   tt          "AM" / "PM" (t: "A" / "P")
// Any other character is a literal; 'quoted' or "quoted" text and a backslash-escaped character are literals too.
class DateTime {
public:
    enum class Kind { Local, Utc };

    static constexpr int64_t kTicksPerMillisecond = TimeSpan::kTicksPerMillisecond;
    static constexpr int64_t kTicksPerDay = TimeSpan::kTicksPerDay;
    static constexpr int64_t kUnixEpochTicks = 621355968000000000;  // 1970-01-01T00:00:00
    static constexpr int64_t kMaxTicks = 3155378975999999999;        // 9999-12-31T23:59:59.9999999

    static constexpr int64_t TicksFromUnixMillis(int64_t unixMillis)
    {
        return kUnixEpochTicks + unixMillis * kTicksPerMillisecond;
    }
    // Rounded down to the millisecond.
    static constexpr int64_t UnixMillisFromTicks(int64_t ticks)
    {
        const int64_t t = ticks - kUnixEpochTicks;
        return t / kTicksPerMillisecond - (t % kTicksPerMillisecond < 0 ? 1 : 0);
    }

    int64_t ticks = 0;
    Kind kind = Kind::Local;

    // The local reading of an instant in the given zone.
    static DateTime FromUnixMillis(int64_t unixMillis, const TimeZone& zone);
    static DateTime FromUnixMillisUtc(int64_t unixMillis);
    // Now, from Clock: the local reading in Clock::Zone(), and the UTC reading.
    static DateTime Now();
    static DateTime UtcNow();
    // Empty when a field is out of range (year 1-9999, a real day of that month, hour 0-23, minute and second
    // 0-59, millisecond 0-999).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0, Kind kind = Kind::Local);

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    // The instant this reading stands for; a Utc reading ignores the zone. A local reading that the zone skips or
    // repeats resolves as TimeZone::LocalToUtcMillis describes.
    int64_t ToUnixMillis(const TimeZone& zone) const;

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    // 0 = Sunday .. 6 = Saturday.
    int DayOfWeek() const;
    // Midnight of the same day, same kind.
    DateTime Date() const;

    // Fractions are rounded to the nearest tick.
    DateTime AddDays(double days) const;
    DateTime AddHours(double hours) const;
    DateTime AddMinutes(double minutes) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMilliseconds(double milliseconds) const;

    friend TimeSpan operator-(const DateTime& a, const DateTime& b) { return TimeSpan{a.ticks - b.ticks}; }
    friend DateTime operator+(const DateTime& a, TimeSpan span) { return DateTime{a.ticks + span.ticks, a.kind}; }
    friend DateTime operator-(const DateTime& a, TimeSpan span) { return DateTime{a.ticks - span.ticks, a.kind}; }
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks == b.ticks; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) { return a.ticks <=> b.ticks; }

    std::string Format(std::string_view pattern) const;
    // "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;

    // The text must match the pattern exactly: every literal, the digit count of each field, no extra or missing
    // characters, every field in range, a real date (no Feb 30), and a day name agreeing with the date. Names and
    // AM/PM match in any case; two-digit years mean 2000-2049 for 00-49 and 1950-1999 for 50-99. Fields absent
    // from the pattern default to 0001-01-01 00:00:00; h without tt reads the hour as written.
    static std::optional<DateTime> ParseExact(std::string_view text, std::string_view pattern,
                                              Kind kind = Kind::Local);
};

} // namespace engine
