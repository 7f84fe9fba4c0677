/*
 * Every factory passes its unit's tick count to one helper, which scales, rounds and saturates, so
 * they share the same edge cases.
 */
#include "engine/core/TimeSpan.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

TimeSpan FromUnits(double value, int64_t ticksPerUnit)
{
    const double ticks = std::round(value * static_cast<double>(ticksPerUnit));
    // NaN would fail both range tests below and reach the integer cast, where the result is
    // undefined.
    if (std::isnan(ticks))
        return TimeSpan{};
    // 2^63 is exactly representable; anything at or beyond it would overflow the conversion.
    constexpr double limit = 9223372036854775808.0;
    if (ticks >= limit)
        return TimeSpan{std::numeric_limits<int64_t>::max()};
    // Strictly less, unlike the test above: -2^63 is itself a valid int64_t, whereas +2^63 is one
    // past the maximum.
    if (ticks < -limit)
        return TimeSpan{std::numeric_limits<int64_t>::min()};
    return TimeSpan{static_cast<int64_t>(ticks)};
}

} // namespace

TimeSpan TimeSpan::FromDays(double days) { return FromUnits(days, kTicksPerDay); }
TimeSpan TimeSpan::FromHours(double hours) { return FromUnits(hours, kTicksPerHour); }
TimeSpan TimeSpan::FromMinutes(double minutes) { return FromUnits(minutes, kTicksPerMinute); }
TimeSpan TimeSpan::FromSeconds(double seconds) { return FromUnits(seconds, kTicksPerSecond); }
TimeSpan TimeSpan::FromMilliseconds(double milliseconds) { return FromUnits(milliseconds, kTicksPerMillisecond); }

} // namespace engine
