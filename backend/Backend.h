#pragma once

#include "backend/BackendContext.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace backend {

class ApiRouter;
class AuthServer;
class DbServer;
class HelpersApi;
class HttpServer;
class PushServer;
class SoloRoomsApi;
class StorageServer;
class UserApi;

// The whole local backend on one HTTP server and port: the game REST API ("/api"), the realtime database
// ("/db"), the identity service ("/auth"), storage ("/storage") and push ("/push"), its state in one data
// folder. It runs on its own thread; nothing of it is shared with a client but the sockets.
//
// The data folder holds backend.sqlite (the database log and snapshots, accounts, devices), storage/ (the
// stored objects), feedback/ (feedback and reports) and secret (the signing key, 0600, when none is given).
class Backend {
public:
    struct Options {
        std::filesystem::path dataDir;
        std::string host = "127.0.0.1";
        uint16_t port = 0;                 // 0: a free one
        uint64_t seed = 1;                 // the game rules' random source
        std::string secret;                // empty: made once and kept in <data>/secret (0600)
        std::function<int64_t()> clock;    // Unix ms; empty: the wall clock
        bool instantBots = false;          // bots act without their delays (the modes with bots)
    };
    struct Addresses {
        std::string api;      // ends in "/api"
        std::string db;       // ends in "/db"
        std::string storage;  // ends in "/storage"
        std::string auth;     // ends in "/auth"
        std::string push;     // the server itself: "<push>/push/v1/register"
    };

    Backend();
    ~Backend();  // stops
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // Opens every server on the data folder (seeding a fresh one) and listens; false (logged) on failure.
    bool Start(const Options& options);
    void Stop();
    bool Running() const;

    Addresses Urls() const;
    // Tests: database reads, admin writes, the clock. The servers' state is the strand's: post to it.
    BackendContext& Context();
    AuthServer& Auth();
    // Tests: the solo rules and bot (on the strand).
    SoloRoomsApi& Solo();

    // The addresses of a backend served at base ("http://host:port").
    static Addresses UrlsAt(const std::string& base);

private:
    bool Fail(const std::string& why);

    Options options_;
    std::unique_ptr<HttpServer> http_;
    std::unique_ptr<AuthServer> auth_;
    std::unique_ptr<DbServer> db_;
    std::unique_ptr<StorageServer> storage_;
    std::unique_ptr<PushServer> push_;
    std::unique_ptr<std::mt19937_64> rng_;
    std::unique_ptr<BackendContext> context_;
    std::unique_ptr<ApiRouter> router_;
    std::unique_ptr<UserApi> userApi_;
    std::unique_ptr<HelpersApi> helpersApi_;
    std::unique_ptr<SoloRoomsApi> soloApi_;
    bool running_ = false;
};

} // namespace backend
