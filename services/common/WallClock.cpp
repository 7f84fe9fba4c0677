/*
 * Passes the engine clock's time through, with no state or offset.
 */
#include "services/common/WallClock.h"

#include "engine/core/Clock.h"

namespace services::common {

int64_t WallClock::NowUnixMillis() { return engine::Clock::NowUnixMillis(); }

} // namespace services::common
