/*
 * Turns Unix times into local dates and into texts for the time left. Input passes through the
 * clamps first, so odd values from outside cannot overflow or leave the calendar.
 * TimestampToRemainingTime subtracts two local date-times, while TimeLeftUntil and
 * TimeLeftToRefillTurn measure between UTC instants through UntilUtc.
 */
#include "game/foundation/UtilsTime.h"

#include "engine/core/Clock.h"
#include "engine/core/TimeSpan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quillora::Utils {

namespace {

// A day inside the calendar's ends, so that any zone offset still lands on a real date.
constexpr int64_t kMinUnixMillis = engine::DateTime::UnixMillisFromTicks(0) + 86'400'000;
constexpr int64_t kMaxUnixMillis = engine::DateTime::UnixMillisFromTicks(engine::DateTime::kMaxTicks) - 86'400'000;

int64_t ClampMillis(int64_t unixMillis) { return std::clamp(unixMillis, kMinUnixMillis, kMaxUnixMillis); }

int64_t SecondsToMillis(int64_t unixSeconds)
{
    // The seconds are clamped before the multiplication, because a huge value times 1000 would
    // overflow int64_t.
    return ClampMillis(std::clamp(unixSeconds, kMinUnixMillis / 1000, kMaxUnixMillis / 1000) * 1000);
}

engine::DateTime LocalFromMillis(int64_t unixMillis)
{
    return engine::DateTime::FromUnixMillis(ClampMillis(unixMillis), engine::Clock::Zone());
}

// Time left until an instant, measured on the UTC clock.
engine::TimeSpan UntilUtc(int64_t unixSeconds)
{
    return engine::TimeSpan::FromMilliseconds(
        static_cast<double>(SecondsToMillis(unixSeconds) - ClampMillis(engine::Clock::NowUnixMillis())));
}

} // namespace

int64_t GetTimestamp() { return engine::Clock::NowUnixMillis(); }

engine::DateTime UnixTimeStampToDateTime(double unixMillis)
{
    // std::clamp lets NaN through and llround has no defined result for it, so NaN becomes the
    // Unix epoch.
    if (std::isnan(unixMillis))
        unixMillis = 0;
    const double clamped =
        std::clamp(unixMillis, static_cast<double>(kMinUnixMillis), static_cast<double>(kMaxUnixMillis));
    return LocalFromMillis(std::llround(clamped));
}

std::string TimestampToReadableDate(int64_t unixSeconds)
{
    return LocalFromMillis(SecondsToMillis(unixSeconds)).Format("dd MMMM yyyy");
}

std::string TimestampToRemainingTime(int64_t unixSeconds)
{
    const engine::TimeSpan left = LocalFromMillis(SecondsToMillis(unixSeconds)) - engine::DateTime::Now();
    // 90061 seconds split into 1 day, 1 hour and 1 minute; the last second is dropped.
    const int days = left.Days();
    const int hours = left.Hours();
    const int minutes = left.Minutes();
    std::string text;
    if (days > 0)
        text += std::to_string(days) + " day" + (days > 1 ? "s " : " ");
    if (hours > 0)
        text += std::to_string(hours) + " hour" + (hours > 1 ? "s " : " ");
    if (minutes > 0)
        text += std::to_string(minutes) + " minute" + (minutes >= 2 ? "s" : "");
    // Reached with an empty text, as each part above is added only when positive.
    if (days <= 0 && hours <= 0 && minutes <= 0)
        return "less than a minute";
    return text;
}

std::optional<std::string> TimeLeftUntil(int64_t unixSeconds)
{
    const engine::TimeSpan left = UntilUtc(unixSeconds);
    // Past times leave here, so the parts read below belong to a positive span.
    if (left.ticks <= 0)
        return std::nullopt;
    // With 26 hours left this is 2. With 45 minutes left the hour text stays empty and the result
    // is " 45 minutes", leading blank included.
    const int hours = left.Hours();
    const int minutes = left.Minutes();
    std::string hourText;
    if (hours > 0)
        hourText = std::to_string(hours) + (hours == 1 ? " hour" : " hours");
    std::string minuteText;
    if (minutes > 0)
        minuteText = std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
    return hourText + " " + minuteText;
}

std::string TimeLeftToRefillTurn(int64_t unixSeconds)
{
    const engine::TimeSpan left = UntilUtc(unixSeconds);
    if (left.ticks <= 0)
        return "";
    char text[16];
    // 75 seconds give "01:15", and so do 3675. Five characters and the terminator fit the buffer
    // easily.
    std::snprintf(text, sizeof text, "%02d:%02d", left.Minutes(), left.Seconds());
    return text;
}

} // namespace quillora::Utils
