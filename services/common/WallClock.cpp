#include "services/common/WallClock.h"

#include <chrono>

namespace services::common {

int64_t WallClock::NowUnixMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace services::common
