#pragma once

#include "backend/server/EventStream.h"
#include "backend/server/HttpRequest.h"
#include "backend/server/HttpResponse.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace backend {

namespace detail {
struct ServerState;
}

// HTTP/1.1 on one io_context and its own thread. Every handler, stream callback and timer runs on one strand,
// so what they share needs no locks. An idle event stream holds a socket and a queue, never a thread.
class HttpServer {
public:
    struct Limits {
        size_t maxHeaderBytes = 16 * 1024;
        size_t maxBodyBytes = 1 << 20;
        size_t maxQueuedStreamBytes = 4 << 20;
        size_t maxStreams = 4096;
        std::chrono::seconds requestTimeout{30};
    };
    using Reply = std::function<void(HttpResponse)>;  // call exactly once, on the strand, now or later
    using Handler = std::function<void(const HttpRequest&, Reply)>;
    using StreamHandler = std::function<void(const HttpRequest&, std::shared_ptr<EventStream>)>;
    using TimerId = uint64_t;

    HttpServer();
    explicit HttpServer(Limits limits);
    ~HttpServer();  // stops
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Routes, before Start: the longest matching prefix wins; maxBody overrides Limits::maxBodyBytes for it.
    // A body over the bound answers 413, an unknown route 404 ({"error"}).
    void Route(std::string method, std::string pathPrefix, Handler handler, size_t maxBody = 0);
    // GET requests with "Accept: text/event-stream" under pathPrefix; the handler may Close() at once to refuse.
    void RouteStream(std::string pathPrefix, StreamHandler handler);
    bool Start(const std::string& host, uint16_t port);  // port 0 = a free one; runs its own io thread
    uint16_t Port() const;
    // Closes streams and connections, joins the io thread. Not from the strand.
    void Stop();
    void Post(std::function<void()> fn);  // run on the strand
    TimerId After(std::chrono::milliseconds delay, std::function<void()> fn);  // on the strand
    void Cancel(TimerId id);
    // True on the io thread inside the strand.
    bool OnStrand() const;

private:
    std::shared_ptr<detail::ServerState> state_;
};

} // namespace backend
