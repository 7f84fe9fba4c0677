/*
 * Converts between UTC and local wall time, for a fixed offset or for the system zone. For the
 * system zone the offset is worked out per instant by asking localtime_r for the local fields and
 * measuring how far they are from UTC. Going from UTC to local needs one such lookup. The way back
 * has to find an offset that agrees with its own result, so it tries the candidates on both sides
 * of a possible transition.
 */
#include "engine/core/TimeZone.h"

#include "engine/core/CivilDate.h"

#include <ctime>

namespace engine {

namespace {

constexpr int64_t kMillisPerMinute = 60'000;
constexpr int64_t kMillisPerDay = 86'400'000;

using civil::FloorDiv;

// The arithmetic half of timegm, without its global state.
using civil::DaysFromCivil;

int SystemOffsetMinutes(int64_t unixMillis)
{
    // Rounding down keeps instants before 1970 in their own second: -1 ms belongs to second -1,
    // not 0.
    const std::time_t seconds = static_cast<std::time_t>(FloorDiv(unixMillis, 1000));
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return 0;
    // Reads the local fields as if they were UTC, so the difference from the real instant is the
    // offset. At instant 0 in a +01:00 zone the clock shows 01:00, which gives 3600 s and so 60
    // minutes.
    const int64_t localSeconds = DaysFromCivil(int64_t{local.tm_year} + 1900, local.tm_mon + 1, local.tm_mday) * 86400 +
                                 local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return static_cast<int>((localSeconds - seconds) / 60);
}

bool ParseTwoDigits(std::string_view text, int& out)
{
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
        return false;
    out = (text[0] - '0') * 10 + (text[1] - '0');
    return true;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

TimeZone TimeZone::System() { return TimeZone{}; }

TimeZone TimeZone::Fixed(int offsetMinutes)
{
    TimeZone zone;
    zone.system_ = false;
    zone.offsetMinutes_ = offsetMinutes;
    return zone;
}

std::optional<TimeZone> TimeZone::Parse(std::string_view text)
{
    if (EqualsIgnoreCase(text, "UTC") || EqualsIgnoreCase(text, "Z"))
        return Fixed(0);
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':')
        return std::nullopt;
    int hours = 0, minutes = 0;
    if (!ParseTwoDigits(text.substr(1, 2), hours) || !ParseTwoDigits(text.substr(4, 2), minutes))
        return std::nullopt;
    if (hours > 14 || minutes > 59)
        return std::nullopt;
    // The sign is applied to the sum, so it covers the minutes too: "-08:30" gives -(480 + 30) =
    // -510.
    const int total = hours * 60 + minutes;
    return Fixed(text[0] == '-' ? -total : total);
}

int TimeZone::OffsetMinutesAt(int64_t unixMillis) const
{
    return system_ ? SystemOffsetMinutes(unixMillis) : offsetMinutes_;
}

int64_t TimeZone::UtcToLocalMillis(int64_t unixMillis) const
{
    return unixMillis + OffsetMinutesAt(unixMillis) * kMillisPerMinute;
}

int64_t TimeZone::LocalToUtcMillis(int64_t localMillis) const
{
    if (!system_)
        return localMillis - offsetMinutes_ * kMillisPerMinute;
    // No zone offset reaches a day, so the offsets a day either side of the reading (taken as if it were UTC)
    // are the ones in effect before and after any transition near it.
    const int before = SystemOffsetMinutes(localMillis - kMillisPerDay);
    const int after = SystemOffsetMinutes(localMillis + kMillisPerDay);
    const int64_t withBefore = localMillis - before * kMillisPerMinute;
    if (before == after)
        return withBefore;
    const int64_t withAfter = localMillis - after * kMillisPerMinute;
    // A candidate holds if the zone really has that offset at the instant it produces. Say clocks
    // go from +60 to +120 at 01:00 UTC. A 04:00 reading fails with +60 (03:00 UTC is already +120)
    // but holds with +120. A skipped 02:30 fails both ways and falls back to the earlier offset,
    // 01:30 UTC. A reading repeated in autumn holds both ways, and the earlier offset wins again.
    const bool beforeHolds = SystemOffsetMinutes(withBefore) == before;
    const bool afterHolds = SystemOffsetMinutes(withAfter) == after;
    return (beforeHolds || !afterHolds) ? withBefore : withAfter;
}

} // namespace engine
