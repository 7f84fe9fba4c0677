/*
 * Sits between callers and a Core: requests reach the core at the call, while results, events and
 * errors go through one mutex-guarded queue and reach their callbacks on a later delivery. Open
 * makes that queue the core's sink, Push groups items into epochs with one posted delivery each,
 * and DeliverUpTo takes them out for Dispatch to run with the lock released. Listeners are kept
 * under a tag that the core sends back with each event, and looking up that tag decides whether a
 * queued event still has a receiver.
 */
#include "services/db/Client.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

#include <algorithm>

namespace services::db {

using engine::Json;

std::shared_ptr<Client> Client::Create(std::shared_ptr<Core> core, std::string name)
{
    // Done in two steps because Open calls shared_from_this, which works only once a shared_ptr
    // owns the object.
    std::shared_ptr<Client> client(new Client(std::move(core), std::move(name)));
    client->Open();
    return client;
}

Client::Client(std::shared_ptr<Core> core, std::string name) : core_(std::move(core)), name_(std::move(name)) {}

void Client::Open()
{
    queue_->client = std::static_pointer_cast<Client>(shared_from_this());
    std::weak_ptr<Queue> queue = queue_;
    // The core calls this sink with its own mutex held, so it only queues and runs no callback. It
    // holds the queue weakly and does nothing once the client and its queue are gone.
    connection_ = core_->Connect(name_, [queue](std::vector<Core::Event> events) {
        auto q = queue.lock();
        if (!q)
            return;
        std::vector<Item> batch;
        batch.reserve(events.size());
        for (auto& e : events) {
            Item item;
            item.tag = e.tag;
            item.type = e.type;
            item.snapshot = std::move(e.snapshot);
            batch.push_back(std::move(item));
        }
        q->Push(std::move(batch));
    });
}

Client::~Client() { core_->Disconnect(connection_); }

// ---- the queue ----

void Client::Queue::Push(std::vector<Item> batch)
{
    uint64_t schedule = 0;
    std::weak_ptr<Client> target;
    {
        std::lock_guard lock(mutex);
        // The first push opens epoch 1 and posts a delivery for it; further pushes join epoch 1
        // without posting. If a hand pump empties the queue first, open returns to 0 and the next
        // push opens epoch 2 with a post of its own. The post for epoch 1 then finds only items of
        // epoch 2 and leaves them alone.
        if (open == 0) {
            open = ++epochs;
            schedule = open;
            target = client;
        }
        for (auto& item : batch) {
            item.epoch = open;
            items.push_back(std::move(item));
        }
    }
    // One main-thread post per frame's worth of items. A post delivers only the items of its own epoch or
    // earlier, so what arrives while it runs waits for the next frame even if a hand pump ran in between.
    if (schedule)
        engine::MainThread::Post([target, schedule] {
            if (auto c = target.lock())
                c->DeliverUpTo(schedule, false);
        });
}

size_t Client::DeliverPending() { return DeliverUpTo(0, true); }

size_t Client::PendingCount() const
{
    std::lock_guard lock(queue_->mutex);
    return queue_->items.size();
}

size_t Client::DeliverUpTo(uint64_t epoch, bool everything)
{
    // A callback may release the last outside reference to this client; this one keeps it alive
    // until the loop below is done.
    auto keepAlive = shared_from_this();
    std::deque<Item> batch;
    {
        std::lock_guard lock(queue_->mutex);
        auto& q = *queue_;
        // Closing the epoch makes the next push schedule a new delivery. A late post must not
        // close a newer epoch, hence the comparison.
        if (everything || q.open == epoch)
            q.open = 0;
        if (everything) {
            batch.swap(q.items);
        } else {
            // Epochs only grow and items are appended under the same mutex, so the first item with
            // a later epoch ends the search.
            while (!q.items.empty() && q.items.front().epoch <= epoch) {
                batch.push_back(std::move(q.items.front()));
                q.items.pop_front();
            }
        }
    }
    for (auto& item : batch)
        Dispatch(item);
    return batch.size();
}

void Client::Dispatch(Item& item)
{
    // Caught for each item, so one throwing callback does not cost the rest of the batch its
    // delivery.
    try {
        if (item.complete) {
            item.complete();
            return;
        }
        auto it = listeners_.find(item.tag);
        if (it == listeners_.end())
            return;  // removed: queued events die with it
        auto record = it->second;  // the callback may detach itself
        // An owner's death is noticed here, at the next event for its listener, and the listener
        // is detached then.
        if (!record->owner.Alive()) {
            Detach(item.tag);
            return;
        }
        if (item.isError) {
            // Detached before the callback runs, so the listener is gone even if onError throws.
            // The local record keeps the callback alive.
            Detach(item.tag);
            if (record->onError)
                record->onError(DbError{item.error});
            return;
        }
        record->fn(item.snapshot);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Database listener threw: ") + e.what());
    } catch (...) {
        engine::Log::Error("Database listener threw an unknown exception");
    }
}

void Client::PushCompletion(std::function<void()> complete)
{
    std::vector<Item> batch(1);
    batch[0].complete = std::move(complete);
    queue_->Push(std::move(batch));
}

void Client::PushError(uint64_t tag, std::string message)
{
    std::vector<Item> batch(1);
    batch[0].tag = tag;
    batch[0].isError = true;
    batch[0].error = std::move(message);
    queue_->Push(std::move(batch));
}

engine::Future<void> Client::Refuse(std::string message)
{
    // The failure is queued like a success would be, so callers see the same timing either way and
    // can attach to the future first.
    engine::Promise<void> promise;
    PushCompletion([promise, message = std::move(message)]() mutable { promise.Fail(std::move(message)); });
    return promise.GetFuture();
}

// ---- failure switches ----

void Client::AddSwitch(std::vector<Switch>& list, std::string_view prefix, std::string message, int count)
{
    Path p = Path::Parse(prefix);
    if (!p.Valid()) {
        engine::Log::Warning("Database: ignored a failure switch on the invalid path \"" + std::string(prefix) + "\"");
        return;
    }
    if (count == 0)
        return;
    // Any negative count is stored as kUntilCleared, which Tripped does not count down.
    list.push_back({std::move(p), std::move(message), count < 0 ? kUntilCleared : count});
}

std::optional<std::string> Client::Tripped(std::vector<Switch>& list, const std::vector<Path>& paths)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        bool covers = std::any_of(paths.begin(), paths.end(), [&](const Path& p) { return it->prefix.Contains(p); });
        if (!covers)
            continue;
        // Copied first because the erase below destroys the switch. With a count of 2, the first
        // use leaves 1 and the second reaches 0 and removes it.
        std::string message = it->message;
        if (it->remaining > 0 && --it->remaining == 0)
            list.erase(it);
        return message;
    }
    return std::nullopt;
}

void Client::FailReads(std::string_view prefix, std::string message, int count) { AddSwitch(failReads_, prefix, std::move(message), count); }
void Client::FailWrites(std::string_view prefix, std::string message, int count) { AddSwitch(failWrites_, prefix, std::move(message), count); }
void Client::FailListeners(std::string_view prefix, std::string message, int count) { AddSwitch(failListeners_, prefix, std::move(message), count); }

void Client::ClearFailures()
{
    failReads_.clear();
    failWrites_.clear();
    failListeners_.clear();
}

void Client::DropConnection(std::string message)
{
    std::vector<uint64_t> tags;
    for (auto& [tag, record] : listeners_)
        tags.push_back(tag);
    // The map has no order of its own, but tags are handed out in rising order, so sorting them
    // restores it.
    std::sort(tags.begin(), tags.end());  // attach order
    for (uint64_t tag : tags) {
        // The core stops sending at once, but the record stays until Dispatch reaches the queued
        // error. Events queued earlier are therefore still delivered before it.
        core_->Unlisten(connection_, tag);
        PushError(tag, message);
    }
}

// ---- reads and listeners ----

namespace {
void LogInvalidQuery(const Path& path, const QueryParams& query)
{
    engine::Log::Warning("Database: invalid query at " + path.ToString() + ": " + query.Problem());
}
void LogInvalidPath(const Path& path) { engine::Log::Warning("Database: invalid path \"" + path.ToString() + "\""); }

// Why a read or listener cannot start at all (logged), or none.
std::optional<std::string> Refusal(const Path& path, const QueryParams& query)
{
    if (!path.Valid()) {
        LogInvalidPath(path);
        return "Invalid path";
    }
    if (!query.Valid()) {
        LogInvalidQuery(path, query);
        return "Invalid query";
    }
    return std::nullopt;
}
} // namespace

engine::Future<Snapshot> Client::Read(const Path& path, const QueryParams& query, engine::Owner owner)
{
    engine::Promise<Snapshot> promise;
    auto future = promise.GetFuture();
    std::optional<std::string> failure = Refusal(path, query);
    // Tested only after the path and query pass, so an invalid request does not use up a switch's
    // count.
    if (!failure)
        failure = Tripped(failReads_, {path});
    if (failure) {
        PushCompletion([promise, owner, message = *failure]() mutable {
            if (owner.Alive())
                promise.Fail(message);
        });
        return future;
    }
    // The value is fixed at the call: a write made before the delivery does not show in this
    // result. The owner, in contrast, is checked at the delivery.
    Snapshot snapshot = core_->Get(path, query);
    PushCompletion([promise, owner, snapshot]() mutable {
        if (owner.Alive())
            promise.Complete(snapshot);
    });
    return future;
}

ListenerHandle Client::Listen(const Path& path, const QueryParams& query, EventType type, engine::Owner owner,
    ValueFn fn, ErrorFn onError)
{
    // Tags start at 1, which leaves 0 for completions.
    uint64_t tag = nextTag_++;
    // Recorded before the outcome is known, because Dispatch needs the record to find onError even
    // when the attach is refused.
    listeners_[tag] = std::make_shared<Record>(Record{std::move(owner), std::move(fn), std::move(onError)});
    // Held weakly, so a handle that outlives the client neither keeps it alive nor touches it.
    std::weak_ptr<Client> self = std::static_pointer_cast<Client>(shared_from_this());
    ListenerHandle handle(engine::Subscription([self, tag] {
        if (auto c = self.lock())
            c->Detach(tag);
    }));

    std::optional<std::string> failure = Refusal(path, query);
    if (!failure)
        failure = Tripped(failListeners_, {path});
    if (failure)
        PushError(tag, *failure);
    else
        core_->Listen(connection_, tag, path, query, type);
    return handle;
}

void Client::Detach(uint64_t tag)
{
    // The erase makes a second detach of the same tag do nothing, so the handle and Dispatch can
    // both ask for it.
    if (listeners_.erase(tag))
        core_->Unlisten(connection_, tag);
}

// ---- writes ----

engine::Future<void> Client::Write(const Path& path, const Json& value)
{
    if (!path.Valid()) {
        LogInvalidPath(path);
        return Refuse("Invalid path");
    }
    if (auto failure = Tripped(failWrites_, {path}))
        return Refuse(*failure);
    auto result = core_->Set(connection_, path, value);
    if (!result)
        return Refuse(result.error());
    // Queued after the core's Set has returned, so the events this write raised on this connection
    // stand ahead of its completion.
    engine::Promise<void> promise;
    PushCompletion([promise]() mutable { promise.Complete(); });
    return promise.GetFuture();
}

engine::Future<void> Client::WriteRawJson(const Path& path, std::string_view json)
{
    // Parsed without exceptions: bad text gives a discarded value. The path is checked in that
    // branch only, because Write checks it otherwise, so an invalid path is reported ahead of
    // invalid JSON.
    Json value = Json::parse(json, nullptr, false);
    if (value.is_discarded()) {
        if (!path.Valid()) {
            LogInvalidPath(path);
            return Refuse("Invalid path");
        }
        return Refuse("Invalid JSON");
    }
    return Write(path, value);
}

engine::Future<void> Client::Update(const Path& path, const Json& pathToValue)
{
    if (!path.Valid()) {
        LogInvalidPath(path);
        return Refuse("Invalid path");
    }
    // Each child path is tested as well as the base: a switch on a/b stops an update at a that has
    // the key b, although it does not cover a itself. One match refuses the whole update.
    std::vector<Path> touched{path};
    if (pathToValue.is_object())
        for (auto it = pathToValue.begin(); it != pathToValue.end(); ++it)
            touched.push_back(path.Child(it.key()));
    if (auto failure = Tripped(failWrites_, touched))
        return Refuse(*failure);
    auto result = core_->Update(connection_, path, pathToValue);
    if (!result)
        return Refuse(result.error());
    engine::Promise<void> promise;
    PushCompletion([promise]() mutable { promise.Complete(); });
    return promise.GetFuture();
}

engine::Future<void> Client::Remove(const Path& path)
{
    if (!path.Valid()) {
        LogInvalidPath(path);
        return Refuse("Invalid path");
    }
    if (auto failure = Tripped(failWrites_, {path}))
        return Refuse(*failure);
    auto result = core_->Remove(connection_, path);
    if (!result)
        return Refuse(result.error());
    engine::Promise<void> promise;
    PushCompletion([promise]() mutable { promise.Complete(); });
    return promise.GetFuture();
}

} // namespace services::db
