#pragma once

#include "backend/server/HttpRequest.h"
#include "backend/server/HttpResponse.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace backend {

// A server that never listens: Post runs at once, timers wait until a test fires them.
class HttpServer {
public:
    using Reply = std::function<void(HttpResponse)>;
    using Handler = std::function<void(const HttpRequest&, Reply)>;
    using TimerId = uint64_t;

    void Route(std::string method, std::string pathPrefix, Handler handler, size_t maxBody = 0);
    bool Start(const std::string& host, uint16_t port);
    uint16_t Port() const { return 0; }
    void Stop() {}
    void Post(std::function<void()> fn);
    TimerId After(std::chrono::milliseconds delay, std::function<void()> fn);
    void Cancel(TimerId id);

    // Tests: the pending timers by id with their delays.
    std::map<TimerId, std::chrono::milliseconds> PendingTimers() const;

private:
    struct Timer {
        std::chrono::milliseconds delay;
        std::function<void()> fn;
    };
    std::map<TimerId, Timer> timers_;
    TimerId next_ = 1;
};

} // namespace backend
