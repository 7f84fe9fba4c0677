#pragma once

#include "engine/core/Result.h"
#include "engine/json/Json.h"
#include "services/db/DbEvent.h"
#include "services/db/Node.h"
#include "services/db/Path.h"
#include "services/db/QueryParams.h"
#include "services/db/Snapshot.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace services::db {

// The database itself: one JSON tree, its clock, and the listeners of every connection. Each write is applied
// at once and yields, for every listener it affects, the difference between the listener's old and new view;
// those events go to the listener's connection, which delivers them on the main thread. Internally locked:
// loopback servers on their own threads write here as the admin.
class Core {
public:
    using ConnectionId = uint64_t;
    static constexpr ConnectionId kAdmin = 0;

    struct Event {
        uint64_t tag = 0;  // the connection's own id for the listener
        EventType type = EventType::Value;
        Snapshot snapshot;
    };
    // Takes one connection's events of one write or attach, in raise order. Runs with the core locked, on the
    // writer's thread: it may only queue, never call back into the core.
    using Sink = std::function<void(std::vector<Event>)>;

    struct WriteRecord {
        std::string client;
        std::string path;
        std::string operation;  // "set", "update" or "remove"
        engine::Json value;     // as stored: time stamps resolved, arrays as objects
    };

    Core();
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // Unix milliseconds for ServerTimestamp; the wall clock unless a test sets its own.
    void SetClock(std::function<int64_t()> clock);
    int64_t Now() const;

    // The server's own writes: no connection, no failure switches. An invalid path is refused and logged.
    engine::Result<void> AdminSet(std::string_view path, const engine::Json& value);
    engine::Result<void> AdminUpdate(std::string_view path, const engine::Json& pathToValue);
    engine::Result<void> AdminRemove(std::string_view path);
    // The value at `path`, children in key order; null when absent or the path is invalid.
    engine::Json Read(std::string_view path) const;
    // Replaces the whole tree with a JSON file's content.
    engine::Result<void> LoadSeed(const std::filesystem::path& file);
    std::vector<WriteRecord> WriteLog() const;
    void ClearWriteLog();

    ConnectionId Connect(std::string name, Sink sink);
    // Drops the connection's listeners; its sink is not called again.
    void Disconnect(ConnectionId id);

    engine::Result<void> Set(ConnectionId who, const Path& path, const engine::Json& value);
    engine::Result<void> Update(ConnectionId who, const Path& path, const engine::Json& pathToValue);
    engine::Result<void> Remove(ConnectionId who, const Path& path);
    // A plain snapshot for a default query, else the query's window. Path and query must be valid.
    Snapshot Get(const Path& path, const QueryParams& query) const;

    // Attaches a listener and queues its initial events (a value listener's current value, a child-added
    // listener's existing children) to the connection at once. Path and query must be valid.
    void Listen(ConnectionId who, uint64_t tag, const Path& path, const QueryParams& query, EventType type);
    void Unlisten(ConnectionId who, uint64_t tag);
    size_t ListenerCount() const;

private:
    struct View;
    struct Listener {
        ConnectionId connection = 0;
        uint64_t tag = 0;
        EventType type = EventType::Value;
        View* view = nullptr;
    };
    struct Connection {
        std::string name;
        Sink sink;
    };

    engine::Result<void> SetLocked(ConnectionId who, const Path& path, const engine::Json& value, const char* operation,
        std::string& warning);
    engine::Result<void> UpdateLocked(ConnectionId who, const Path& path, const engine::Json& pathToValue,
        std::string& warning);
    // `touched`: every path the write set.
    void Commit(ConnectionId who, NodePtr newRoot, std::string path, const char* operation, engine::Json logged,
        const std::vector<Path>& touched);
    void Refresh(View& view);
    void UnlistenLocked(std::map<uint64_t, Listener>::iterator it);
    std::string NameOf(ConnectionId who) const;

    mutable std::mutex mutex_;
    NodePtr root_;
    std::function<int64_t()> clock_;
    std::unordered_map<ConnectionId, Connection> connections_;
    ConnectionId nextConnection_ = 1;
    // Attach order is the order of the sequence numbers.
    std::map<uint64_t, Listener> listeners_;
    std::map<std::pair<ConnectionId, uint64_t>, uint64_t> listenerIndex_;
    uint64_t nextListener_ = 1;
    std::unordered_map<std::string, std::unique_ptr<View>> views_;
    // The views by their path's text ("/a/b"), so a write finds those on, above and below it.
    std::map<std::string, std::vector<View*>> viewsByPath_;
    uint64_t commits_ = 0;
    std::vector<WriteRecord> log_;
};

} // namespace services::db
