#pragma once

#include "engine/core/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quillora::Utils {

// Time helpers over the engine clock (engine::Clock) and its time zone. Instants outside the calendar's years
// 1 to 9999 are clamped to its ends.

// Now as Unix milliseconds.
int64_t GetTimestamp();
// The local date-time of a Unix time in milliseconds (rounded to the millisecond).
engine::DateTime UnixTimeStampToDateTime(double unixMillis);
// The local date as "dd MMMM yyyy" ("05 March 2026").
std::string TimestampToReadableDate(int64_t unixSeconds);
// The local time from now until then as days, hours and minutes ("1 day 1 hour 1 minute", "2 days 3 hours "),
// or "less than a minute" when all three are zero (and for a time already past).
std::string TimestampToRemainingTime(int64_t unixSeconds);
// None when the time is not in the future; else the hours (0-23, whole days left out) and minutes left, joined
// by one blank even when a part is empty ("2 hours ", "1 hour 1 minute").
std::optional<std::string> TimeLeftUntil(int64_t unixSeconds);
// Empty when the time is not in the future; else the minutes and seconds left as "mm:ss" (hours left out).
std::string TimeLeftToRefillTurn(int64_t unixSeconds);

} // namespace quillora::Utils
