#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// How UTC instants map to local wall readings: either the process's system zone (its offset may change with
// daylight saving time) or a fixed offset from UTC. Local readings are counted like Unix time, as milliseconds
// since 1970-01-01T00:00 on the local wall clock.
class TimeZone {
public:
    // The zone of the process (TZ and the system settings), read through localtime_r. A program that changes TZ
    // at run time calls tzset() afterwards.
    static TimeZone System();
    static TimeZone Fixed(int offsetMinutes);
    // "UTC", "Z" (any case), or a signed offset "+05:30" / "-08:00" (hours 00-14, minutes 00-59).
    static std::optional<TimeZone> Parse(std::string_view text);

    bool IsSystem() const { return system_; }

    // Minutes to add to UTC to get the local reading at that instant.
    int OffsetMinutesAt(int64_t unixMillis) const;

    int64_t UtcToLocalMillis(int64_t unixMillis) const;
    // The inverse. Where a transition makes a local reading ambiguous or impossible, the offset in effect just
    // before the transition is used: a reading repeated when clocks go back means its first occurrence, and a
    // reading skipped when clocks go forward is read in the (standard) offset before the gap, so it lands
    // after the gap by the size of the jump (02:30 in a one-hour spring gap becomes 03:30).
    int64_t LocalToUtcMillis(int64_t localMillis) const;

    friend bool operator==(const TimeZone&, const TimeZone&) = default;

private:
    bool system_ = true;
    int offsetMinutes_ = 0;
};

} // namespace engine
