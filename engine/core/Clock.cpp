/*
 * Answers time queries from one static state, using either the standard clocks or a manual start
 * and an elapsed total. Both manual readings derive from that same total, so they cannot drift
 * apart.
 */
#include "engine/core/Clock.h"

#include "engine/core/Log.h"

#include <chrono>
#include <cmath>
#include <string>

namespace engine {

namespace {

struct ClockState {
    bool manual = false;
    int64_t manualStartMillis = 0;
    double manualElapsed = 0;
    TimeZone zone = TimeZone::System();
};

ClockState& State()
{
    static ClockState state;
    return state;
}

} // namespace

void Clock::UseReal() { State().manual = false; }

void Clock::UseManual(int64_t startUnixMillis)
{
    auto& state = State();
    state.manual = true;
    state.manualStartMillis = startUnixMillis;
    state.manualElapsed = 0;
}

bool Clock::IsManual() { return State().manual; }

void Clock::Advance(double seconds)
{
    auto& state = State();
    if (!state.manual) {
        Log::Warning("Clock::Advance ignored: the real clock is in use");
        return;
    }
    // NaN needs the isfinite test, since NaN < 0 is false and one such step would spoil the sum
    // for good.
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::Warning("Clock::Advance ignored: step must be a finite, non-negative number of seconds, got " +
                     std::to_string(seconds));
        return;
    }
    state.manualElapsed += seconds;
}

double Clock::MonotonicSeconds()
{
    const auto& state = State();
    if (state.manual)
        return state.manualElapsed;
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int64_t Clock::NowUnixMillis()
{
    const auto& state = State();
    // Rounding applies to the whole total, not to each step: 0.25 s elapsed reads as start + 250.
    if (state.manual)
        return state.manualStartMillis + std::llround(state.manualElapsed * 1000.0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int64_t Clock::NowUnixSeconds()
{
    const int64_t ms = NowUnixMillis();
    // Integer division rounds towards zero, so a negative remainder needs one less: -1 ms gives 0
    // - 1 = -1, and -1000 ms stays -1.
    return ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
}

const TimeZone& Clock::Zone() { return State().zone; }

void Clock::SetZone(TimeZone zone) { State().zone = zone; }

} // namespace engine
