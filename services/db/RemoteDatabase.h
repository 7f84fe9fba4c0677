#pragma once

#include "engine/core/Future.h"
#include "engine/core/Subscription.h"
#include "services/db/Client.h"
#include "services/db/Core.h"
#include "services/db/Database.h"
#include "services/http/Client.h"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace services::db {

// The database behind a server that speaks the hosted database's REST and streaming protocol. Each listened
// location (path and query) has one event stream, shared by its listeners, and a local mirror on a Core of its
// own: the stream's changes are written into the mirror, and the mirror raises the listeners' events exactly
// as the in-memory database raises them. Writes and one-shot reads are REST calls on the HTTP client, sent one
// at a time in call order. A dropped stream reconnects with back-off; its new first value is diffed against the
// mirror, so listeners see only what changed meanwhile. Everything arrives on a later frame, on the main thread.
class RemoteDatabase : public Database {
public:
    // The id token to send, "" when nobody is signed in; forceRefresh after the server turned a token down.
    using TokenProvider = std::function<engine::Future<std::string>(bool forceRefresh)>;

    // `baseUrl` is the database address ("http://127.0.0.1:8080/db"). The HTTP client must be polled (it is
    // in the frame loop when the app runs).
    static std::shared_ptr<RemoteDatabase> Create(std::string baseUrl, std::shared_ptr<http::Client> http,
        TokenProvider tokens);
    ~RemoteDatabase() override;

    engine::Future<Snapshot> Read(const Path& path, const QueryParams& query, engine::Owner owner) override;
    ListenerHandle Listen(const Path& path, const QueryParams& query, EventType type, engine::Owner owner,
        ValueFn fn, ErrorFn onError) override;
    engine::Future<void> Write(const Path& path, const engine::Json& value) override;
    engine::Future<void> WriteRawJson(const Path& path, std::string_view json) override;
    engine::Future<void> Update(const Path& path, const engine::Json& pathToValue) override;
    engine::Future<void> Remove(const Path& path) override;

    // Cuts every open stream as a broken connection would; each reconnects and resynchronises.
    void DropStreams();
    // Locations listened to, and how many of them hold the server's current value (their stream is open and
    // its first value arrived).
    size_t LocationCount() const { return locations_.size(); }
    size_t SyncedCount() const;

private:
    struct Location;
    struct Slot;
    struct Call {
        http::Method method = http::Method::Get;
        std::string url;  // without the token
        std::string body;
        std::function<void(const http::Response&)> done;
        bool retried = false;
    };

    RemoteDatabase(std::string baseUrl, std::shared_ptr<http::Client> http, TokenProvider tokens);
    std::string UrlOf(const Path& path, const QueryParams& query) const;
    engine::Future<void> Send(http::Method method, const Path& path, std::string body);
    void Queue(Call call);
    void RunNextCall();
    void SendCall(const std::string& token);

    void Connect(const std::shared_ptr<Location>& location);
    void OnData(const std::shared_ptr<Location>& location, std::string_view piece);
    void OnEvent(const std::shared_ptr<Location>& location, const std::string& event, const std::string& data);
    void OnStreamEnd(const std::shared_ptr<Location>& location, const http::Response& response);
    void Cancel(const std::shared_ptr<Location>& location, const std::string& message);
    void Release(const std::shared_ptr<Location>& location);
    void Retry();

    std::string baseUrl_;
    std::shared_ptr<http::Client> http_;
    TokenProvider tokens_;
    std::map<std::string, std::shared_ptr<Location>> locations_;
    std::deque<Call> calls_;
    bool calling_ = false;
    engine::Subscription retryHook_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace services::db
