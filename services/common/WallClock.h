#pragma once

#include <cstdint>

namespace services::common {

// The wall clock as every stand-in reads it (UTC Unix milliseconds): token expiries, notification fire times.
// One place, so the stand-ins follow whatever clock the engine runs on.
class WallClock {
public:
    static int64_t NowUnixMillis();
};

} // namespace services::common
