#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace backend {

class HttpServer;

// One pending timer on the server's strand that waits for the earliest stored deadline, and at most a minute, so
// a clock moved by an admin is seen soon. A new wait replaces the pending one. The pending timer holds the owner
// weakly: destroyed on the strand or after the server stopped, it does nothing.
class DeadlineTimer {
public:
    static constexpr int64_t MaxWaitSeconds = 60;

    explicit DeadlineTimer(HttpServer& http);

    void WaitUntil(int64_t deadlineSeconds, int64_t nowSeconds, std::function<void()> due);

private:
    HttpServer& http_;
    uint64_t timer_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace backend
