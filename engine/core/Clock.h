#pragma once

#include "engine/core/TimeZone.h"

#include <cstdint>

namespace engine {

// The one source of time: the frame loop derives engine time from MonotonicSeconds() and game code reads the
// wall clock here, so a manual clock in tests moves both together. Never configured, it is the real clock in the
// system zone.
class Clock {
public:
    static constexpr int64_t kDefaultManualStartMillis = 1767225600000;  // 2026-01-01T00:00:00Z

    // Wall clock from the system clock (UTC Unix ms), monotonic time from the steady clock.
    static void UseReal();
    // Both clocks stand still until Advance moves them: the monotonic clock restarts at 0 s and the wall clock at
    // startUnixMillis. The zone is left as it is.
    static void UseManual(int64_t startUnixMillis = kDefaultManualStartMillis);
    static bool IsManual();
    // Manual clock only (logged and ignored on the real one, and for negative or non-finite steps). The wall clock
    // reads start + round(elapsed * 1000) with elapsed summed in double, so sixty 1/60 s steps land on exactly
    // 1000 ms instead of drifting by a rounding per step.
    static void Advance(double seconds);

    // Seconds from an arbitrary origin; never goes back. Unclamped: the frame loop limits deltaTime itself.
    static double MonotonicSeconds();
    static int64_t NowUnixMillis();
    // Rounded down, also before 1970.
    static int64_t NowUnixSeconds();

    static const TimeZone& Zone();
    static void SetZone(TimeZone zone);
};

} // namespace engine
