#pragma once

#include "backend/server/HttpServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace backend::detail {

using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;

// What can be told to end at once when the server stops.
class Closable {
public:
    virtual ~Closable() = default;
    virtual void CloseNow() = 0;
};

// Everything the server's connections share. Touched only on the strand once the server runs; connections
// keep it alive, so a reply or stream held past Stop finds it still there.
struct ServerState {
    struct RouteEntry {
        std::string method, prefix;
        HttpServer::Handler handler;
        size_t maxBody = 0;
    };
    struct StreamRoute {
        std::string prefix;
        HttpServer::StreamHandler handler;
    };

    explicit ServerState(HttpServer::Limits l) : limits(l), strand(io.get_executor()) {}

    const RouteEntry* FindRoute(const std::string& method, const std::string& path) const;
    const StreamRoute* FindStreamRoute(const std::string& path) const;

    uint64_t Track(std::weak_ptr<Closable> c) { uint64_t id = nextLive++; live[id] = std::move(c); return id; }
    void Untrack(uint64_t id) { live.erase(id); }

    HttpServer::Limits limits;
    boost::asio::io_context io;
    Strand strand;
    std::optional<boost::asio::ip::tcp::acceptor> acceptor;
    std::thread thread;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work;
    std::atomic<bool> running{false};
    bool stopping = false;
    uint16_t port = 0;

    std::vector<RouteEntry> routes;
    std::vector<StreamRoute> streamRoutes;

    std::map<uint64_t, std::weak_ptr<Closable>> live;
    uint64_t nextLive = 1;
    size_t openStreams = 0;

    std::unordered_map<HttpServer::TimerId, std::shared_ptr<boost::asio::steady_timer>> timers;
    std::atomic<HttpServer::TimerId> nextTimer{1};
};

// True when `path` is `prefix` or lies below it.
bool PrefixMatches(const std::string& prefix, const std::string& path);

} // namespace backend::detail
