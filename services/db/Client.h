#pragma once

#include "services/db/Core.h"
#include "services/db/Database.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace services::db {

// One connection to a Core: its own listeners, event queue and failure switches. Writes reach the core at the
// call; the events they cause (on every connection, this one included) and the completions are queued and
// delivered on the main thread one frame later, through the main-thread queue, in the order they arose.
class Client : public Database {
public:
    static constexpr int kUntilCleared = -1;

    static std::shared_ptr<Client> Create(std::shared_ptr<Core> core, std::string name = "client");
    ~Client() override;

    Core& GetCore() const { return *core_; }
    const std::shared_ptr<Core>& SharedCore() const { return core_; }
    const std::string& Name() const { return name_; }

    engine::Future<Snapshot> Read(const Path& path, const QueryParams& query, engine::Owner owner) override;
    ListenerHandle Listen(const Path& path, const QueryParams& query, EventType type, engine::Owner owner,
        ValueFn fn, ErrorFn onError) override;
    engine::Future<void> Write(const Path& path, const engine::Json& value) override;
    engine::Future<void> WriteRawJson(const Path& path, std::string_view json) override;
    engine::Future<void> Update(const Path& path, const engine::Json& pathToValue) override;
    engine::Future<void> Remove(const Path& path) override;

    // Delivers everything queued so far, now, in order; for tests that pump one client by hand. What is queued
    // while it runs waits for the next delivery. Returns how many items were handled.
    size_t DeliverPending();
    size_t PendingCount() const;
    // Listeners attached through this client and not yet detached.
    size_t ListenerCount() const { return listeners_.size(); }

    // Failure switches, by path prefix (segment-wise), for the next `count` operations or until cleared. A
    // failed read or write completes Faulted(message) and writes nothing; a failed attach gets the error
    // instead of its first event and is detached. Admin writes on the core never see them.
    void FailReads(std::string_view pathPrefix, std::string message, int count = kUntilCleared);
    void FailWrites(std::string_view pathPrefix, std::string message, int count = kUntilCleared);
    void FailListeners(std::string_view pathPrefix, std::string message, int count = kUntilCleared);
    void ClearFailures();
    // Cancels every attached listener with `message`, as when the server drops the connection.
    void DropConnection(std::string message);

protected:
    Client(std::shared_ptr<Core> core, std::string name);
    // Connects to the core; needs the shared pointer to exist.
    void Open();

private:
    struct Item {
        uint64_t epoch = 0;
        uint64_t tag = 0;  // the listener; 0 for a completion
        EventType type = EventType::Value;
        Snapshot snapshot;
        bool isError = false;
        std::string error;
        std::function<void()> complete;
    };
    // Filled from any thread (the core's sink), drained on the main thread.
    struct Queue {
        std::mutex mutex;
        std::deque<Item> items;
        uint64_t epochs = 0;
        uint64_t open = 0;  // the epoch of the scheduled delivery that new items join; 0 when none
        std::weak_ptr<Client> client;
        void Push(std::vector<Item> batch);
    };
    struct Record {
        engine::Owner owner;
        ValueFn fn;
        ErrorFn onError;
    };
    struct Switch {
        Path prefix;
        std::string message;
        int remaining = kUntilCleared;
    };

    size_t DeliverUpTo(uint64_t epoch, bool everything);
    void Dispatch(Item& item);
    void Detach(uint64_t tag);
    void PushCompletion(std::function<void()> complete);
    void PushError(uint64_t tag, std::string message);
    static void AddSwitch(std::vector<Switch>& list, std::string_view prefix, std::string message, int count);
    // Consumes one use of the first switch covering any of `paths`; the message when one did.
    static std::optional<std::string> Tripped(std::vector<Switch>& list, const std::vector<Path>& paths);
    engine::Future<void> Refuse(std::string message);

    std::shared_ptr<Core> core_;
    std::string name_;
    Core::ConnectionId connection_ = 0;
    std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
    std::unordered_map<uint64_t, std::shared_ptr<Record>> listeners_;
    uint64_t nextTag_ = 1;
    std::vector<Switch> failReads_, failWrites_, failListeners_;
};

} // namespace services::db
