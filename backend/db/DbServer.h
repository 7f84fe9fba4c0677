#pragma once

#include "backend/auth/TokenVerifier.h"
#include "backend/db/Persistence.h"
#include "backend/server/HttpServer.h"
#include "engine/core/Result.h"
#include "engine/json/Json.h"
#include "services/db/Core.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace backend {

// The realtime database over HTTP on a services::db::Core, with Rules and Persistence:
// GET/PUT/PATCH/DELETE "<prefix>/<path>.json?auth=<id token>" and event streams of a location. Every write,
// the clients' and the server's own, is committed to the store before it is applied and acknowledged. Its
// handlers run on the HTTP server's strand; stop that server before destroying this.
class DbServer {
public:
    struct Bounds {
        size_t maxPathDepth = 32;
        size_t maxValueDepth = 32;
        size_t maxStreamsPerUid = 64;
        std::chrono::seconds keepAlive{30};
    };

    DbServer(HttpServer& http, const TokenVerifier& tokens, std::filesystem::path sqliteFile,
        std::string prefix = "/db");
    DbServer(HttpServer& http, const TokenVerifier& tokens, std::filesystem::path sqliteFile, std::string prefix,
        Bounds bounds);
    ~DbServer();
    DbServer(const DbServer&) = delete;
    DbServer& operator=(const DbServer&) = delete;

    bool Open();  // load the snapshot, replay the log; false (logged) on failure
    services::db::Core& Core();
    // The server's own writes (game rules, seed): persisted before they return, listeners fire. On the strand.
    engine::Result<void> ServerSet(std::string_view path, const engine::Json& value);
    engine::Result<void> ServerUpdate(const engine::Json& rootPathToValue);  // one multi-path update at "/"
    engine::Result<void> ServerRemove(std::string_view path);
    engine::Json Read(std::string_view path) const;
    void SetClock(std::function<int64_t()> unixMillis);  // also the Core's server time stamps

    size_t OpenStreams() const { return streams_.size(); }

private:
    struct Stream;
    struct Location;
    struct Refused {
        int status = 400;
        std::string message;
    };
    struct Pending {
        uint64_t tag;
        services::db::Snapshot snapshot;
    };

    void RegisterRoutes();
    void HandleGet(const HttpRequest& request, HttpServer::Reply reply);
    void HandleWrite(const HttpRequest& request, HttpServer::Reply reply);
    void HandleStream(const HttpRequest& request, std::shared_ptr<EventStream> stream);
    // A request's location, query and writer; the refusal to answer when it has none.
    engine::Result<Location> Parse(const HttpRequest& request, Refused& refusal) const;

    // Resolves time stamps, checks, stores, applies: the one path of every write.
    engine::Result<engine::Json> Apply(const std::string& operation, const services::db::Path& path,
        const engine::Json& value);
    void Flush();
    void SendChanges(Stream& stream, const services::db::Snapshot& snapshot);
    void CloseStream(Stream& stream, const char* event, const char* data);
    void KeepAlive();
    bool TokenStillValid(Stream& stream) const;
    int64_t Now() const;

    HttpServer& http_;
    const TokenVerifier& tokens_;
    std::string prefix_;
    Bounds bounds_;
    std::shared_ptr<services::db::Core> core_ = std::make_shared<services::db::Core>();
    Persistence store_;
    std::function<int64_t()> clock_;
    services::db::Core::ConnectionId connection_ = 0;
    bool open_ = false;

    std::unordered_map<uint64_t, std::shared_ptr<Stream>> streams_;
    std::unordered_map<std::string, size_t> streamsPerUid_;
    uint64_t nextTag_ = 1;
    HttpServer::TimerId keepAliveTimer_ = 0;
    // Filled by the core's sink (under the core's lock, on the writer's thread), drained on the strand.
    std::mutex pendingMutex_;
    std::vector<Pending> pending_;
    bool flushPosted_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace backend
