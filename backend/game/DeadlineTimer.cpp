/*
 * Turns a deadline in seconds into one cancellable timer of the HTTP server.
 */
#include "backend/game/DeadlineTimer.h"

#include "backend/server/HttpServer.h"

#include <algorithm>
#include <chrono>

namespace backend {

DeadlineTimer::DeadlineTimer(HttpServer& http) : http_(http) {}

void DeadlineTimer::WaitUntil(int64_t deadlineSeconds, int64_t nowSeconds, std::function<void()> due)
{
    if (timer_ != 0)
        http_.Cancel(timer_);
    // A deadline already past still waits 1 second, and one 300 seconds away fires after 60.
    const int64_t wait = std::clamp<int64_t>(deadlineSeconds - nowSeconds, 1, MaxWaitSeconds);
    timer_ = http_.After(std::chrono::milliseconds(wait * 1000),
                         [this, alive = std::weak_ptr<bool>(alive_), due = std::move(due)] {
                             if (alive.expired())
                                 return;
                             // Cleared before due() runs, because due() may call WaitUntil again.
                             timer_ = 0;
                             due();
                         });
}

} // namespace backend
