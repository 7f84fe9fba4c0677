/*
 * Turns database calls into HTTP requests, and a server's event streams into listener events.
 * Writes and reads pass through Queue to RunNextCall and SendCall, where the front call alone gets
 * a token and waits for its reply. Listeners go from Listen to Connect; OnData cuts the stream
 * into events, OnEvent writes their differences into the location's mirror, and OnStreamEnd
 * chooses between cancelling, reconnecting at once and leaving the location to Retry. Token and
 * HTTP callbacks check a weak copy of alive_, and those of a stream also the location's dead flag,
 * because they can outlast both.
 */
#include "services/db/RemoteDatabase.h"

#include "engine/core/FrameHooks.h"
#include "engine/core/Log.h"
#include "services/common/Deliver.h"
#include "services/db/TreeDiff.h"
#include "services/http/Url.h"

#include <algorithm>

namespace services::db {

using engine::Json;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kDenied = "Permission denied";

// How long a dropped stream waits before its next attempt: doubling from 50 ms up to 5 s.
Clock::duration BackOff(int attempt)
{
    // Attempt 0 waits 50 ms, attempt 3 waits 400 ms, and attempt 7 gives 6400, cut to 5000.
    // Capping the shift at 7 keeps a long outage from shifting the value out of range.
    auto ms = std::min<int64_t>(5000, int64_t(50) << std::min(attempt, 7));
    return std::chrono::milliseconds(ms);
}

// Picks the most telling text there is: the fixed refusal for 401 and 403, then a string under
// "error" in a JSON body, then the transport's own error, and last a general one.
std::string ErrorOf(const http::Response& r)
{
    if (r.status == 401 || r.status == 403)
        return kDenied;
    auto body = engine::ParseJson(r.body);
    if (body && body->is_object() && body->contains("error") && (*body)["error"].is_string())
        return (*body)["error"].get<std::string>();
    return r.error.empty() ? std::string("Network error") : r.error;
}

} // namespace

// One listener. The location's list and the caller's handle share it, so the handle can mark it
// released even after the location is gone.
struct RemoteDatabase::Slot {
    EventType type = EventType::Value;
    engine::Owner owner;
    ValueFn fn;
    ErrorFn onError;
    ListenerHandle inner;  // once attached to the mirror
    bool released = false;
};

struct RemoteDatabase::Location {
    std::string id;
    Path path;
    QueryParams query;
    std::shared_ptr<Core> mirror = std::make_shared<Core>();
    std::shared_ptr<Client> client;
    std::vector<std::shared_ptr<Slot>> slots;  // in attach order; those waiting for the first value too
    http::Operation stream;
    // Stream text received so far that no blank line has closed yet.
    std::string buffer;
    bool open = false;       // a stream is in flight
    bool synced = false;     // the mirror holds the server's value (until a drop; a reconnect resyncs)
    bool freshStream = true; // the next put at "/" is the stream's first
    // Makes the next Connect ask for a refreshed token, which also clears it. While it is set,
    // OnStreamEnd reconnects without back-off.
    bool forceToken = false;
    bool dead = false;       // cancelled or released: nothing more happens here
    // Drops since the last first value; it picks the back-off step.
    int attempt = 0;
    // 401 replies since the last first value; the second one cancels the location.
    int refusals = 0;
    // Set only while a dropped location waits for its next attempt; Connect clears it.
    std::optional<Clock::time_point> retryAt;
};

std::shared_ptr<RemoteDatabase> RemoteDatabase::Create(std::string baseUrl, std::shared_ptr<http::Client> http,
    TokenProvider tokens)
{
    return std::shared_ptr<RemoteDatabase>(new RemoteDatabase(std::move(baseUrl), std::move(http), std::move(tokens)));
}

RemoteDatabase::RemoteDatabase(std::string baseUrl, std::shared_ptr<http::Client> http, TokenProvider tokens)
    : baseUrl_(std::move(baseUrl)), http_(std::move(http)), tokens_(std::move(tokens))
{
    // UrlOf puts a slash before each segment, so a trailing one here would be doubled.
    while (!baseUrl_.empty() && baseUrl_.back() == '/')
        baseUrl_.pop_back();
    // The callbacks hold only a weak reference, so alive_ stays the sole owner and its reset in
    // the destructor turns them all off.
    std::weak_ptr<bool> alive = alive_;
    retryHook_ = engine::FrameHooks::Add(engine::FramePhase::Network, [this, alive] {
        if (alive.lock())
            Retry();
    });
}

RemoteDatabase::~RemoteDatabase()
{
    // Goes first, so that a callback run by the aborts below already finds the database gone.
    alive_.reset();
    for (auto& [id, location] : locations_) {
        location->dead = true;
        location->stream.Abort();
    }
}

size_t RemoteDatabase::SyncedCount() const
{
    return static_cast<size_t>(std::count_if(locations_.begin(), locations_.end(),
        [](const auto& entry) { return entry.second->synced && entry.second->open; }));
}

std::string RemoteDatabase::UrlOf(const Path& path, const QueryParams& query) const
{
    std::string url = baseUrl_;
    for (auto& s : path.Segments())
        url += "/" + http::Url::EscapePathSegment(s);
    // Segments a and b give "/a/b.json" after the base address. The root has no segment to bring
    // the slash, so it gives "/.json".
    url += path.IsRoot() ? "/.json" : ".json";
    char separator = '?';
    for (auto& [name, value] : query.ToRest()) {
        url += separator + name + "=" + http::Url::EscapeData(value);
        separator = '&';
    }
    return url;
}

// ---- REST calls, one at a time in call order ----

void RemoteDatabase::Queue(Call call)
{
    calls_.push_back(std::move(call));
    RunNextCall();
}

void RemoteDatabase::RunNextCall()
{
    // Both a new call and a finished one come through here, and calling_ keeps a second request
    // from starting until the reply to the first is handled. This is what keeps writes in call
    // order.
    if (calling_ || calls_.empty())
        return;
    calling_ = true;
    std::weak_ptr<bool> alive = alive_;
    // The first try takes whatever token the provider has; a call the server answered with 401
    // asks for a refreshed one.
    tokens_(calls_.front().retried).Then([this, alive](const engine::Future<std::string>& token) {
        if (!alive.lock())
            return;
        // If no token can be had, the call still goes out without one, and the server decides.
        SendCall(token.IsCompleted() ? token.GetValue() : std::string());
    });
}

void RemoteDatabase::SendCall(const std::string& token)
{
    // The call stays at the front until its reply is in, so a retry finds it there. Calls queued
    // meanwhile are added at the back and do not invalidate this reference.
    Call& call = calls_.front();
    http::Request request;
    request.method = call.method;
    request.url = call.url;
    // The token is added to the request's copy of the address and not to the call, so a retry does
    // not carry the old token along with the new one.
    if (!token.empty())
        request.url += (call.url.find('?') == std::string::npos ? "?auth=" : "&auth=") + http::Url::EscapeData(token);
    // Copied and not moved out, because a retry after a 401 sends the same body again.
    request.body = engine::Bytes(call.body.begin(), call.body.end());
    if (call.method != http::Method::Get)
        request.headers.emplace_back("Content-Type", "application/json");
    std::weak_ptr<bool> alive = alive_;
    http_->Send(std::move(request)).Then([this, alive](const http::Response& response) {
        if (!alive.lock())
            return;
        Call& current = calls_.front();
        // The retried flag allows one repeat: a second 401 falls through and reaches the caller as
        // an error. The call keeps its place, so later calls still wait behind it.
        if (response.status == 401 && !current.retried) {
            current.retried = true;  // once more with a fresh token
            calling_ = false;
            RunNextCall();
            return;
        }
        // The call leaves the queue and calling_ is cleared before done runs, so a call queued
        // from inside done would start normally; the RunNextCall after it would then return at
        // once.
        Call done = std::move(current);
        calls_.pop_front();
        calling_ = false;
        done.done(response);
        RunNextCall();
    });
}

engine::Future<void> RemoteDatabase::Send(http::Method method, const Path& path, std::string body)
{
    engine::Promise<void> promise;
    // A bad path never reaches the queue. The failure is posted, so the caller holds the future
    // before it fails, just as with a server error.
    if (!path.Valid()) {
        engine::Log::Warning("Database: invalid path \"" + path.ToString() + "\"");
        common::PostAfter(1, {}, [promise]() mutable { promise.Fail("Invalid path"); });
        return promise.GetFuture();
    }
    Call call;
    call.method = method;
    call.url = UrlOf(path, {});
    call.body = std::move(body);
    call.done = [promise](const http::Response& r) mutable {
        // An empty text stands for success in the posted step below, which sees only this string
        // and not the response.
        std::string error = r.kind == http::ResultKind::Success ? std::string() : ErrorOf(r);
        // On the next posts phase, after the events the stream brought in the same poll.
        common::PostAfter(1, {}, [promise, error]() mutable {
            if (error.empty())
                promise.Complete();
            else
                promise.Fail(error);
        });
    };
    Queue(std::move(call));
    return promise.GetFuture();
}

engine::Future<void> RemoteDatabase::Write(const Path& path, const Json& value)
{
    // In this database null means that nothing is there, so writing null is sent as a delete.
    return Send(value.is_null() ? http::Method::Delete : http::Method::Put, path, engine::Dump(value));
}

engine::Future<void> RemoteDatabase::WriteRawJson(const Path& path, std::string_view json)
{
    // Parsing here keeps malformed text off the network. Valid text is sent as a fresh dump of the
    // parsed value, not as the caller's own characters.
    auto value = engine::ParseJson(json);
    if (!value) {
        engine::Promise<void> promise;
        // When both are wrong the path is reported, as Write would do for it.
        std::string error = path.Valid() ? "Invalid JSON" : "Invalid path";
        common::PostAfter(1, {}, [promise, error]() mutable { promise.Fail(error); });
        return promise.GetFuture();
    }
    return Write(path, *value);
}

engine::Future<void> RemoteDatabase::Update(const Path& path, const Json& pathToValue)
{
    // Only the base path is checked, by Send; the keys of pathToValue go to the server as they
    // are.
    return Send(http::Method::Patch, path, engine::Dump(pathToValue));
}

engine::Future<void> RemoteDatabase::Remove(const Path& path) { return Send(http::Method::Delete, path, {}); }

engine::Future<Snapshot> RemoteDatabase::Read(const Path& path, const QueryParams& query, engine::Owner owner)
{
    engine::Promise<Snapshot> promise;
    auto future = promise.GetFuture();
    std::string refusal = !path.Valid() ? "Invalid path" : !query.Valid() ? "Invalid query" : "";
    if (!refusal.empty()) {
        engine::Log::Warning("Database: " + refusal + " at " + path.ToString());
        common::PostAfter(1, owner, [promise, refusal]() mutable { promise.Fail(refusal); });
        return future;
    }
    // The method is left at its default, Get.
    Call call;
    call.url = UrlOf(path, query);
    call.done = [promise, owner, path, query](const http::Response& r) mutable {
        std::optional<Snapshot> snapshot;
        std::string error;
        if (r.kind == http::ResultKind::Success) {
            auto value = engine::ParseJson(r.body);
            // Text that does not parse and JSON that cannot become a node both end in the "Invalid
            // reply" branch.
            auto node = value ? Node::FromJson(*value, 0) : engine::Result<NodePtr>(engine::Fail("Invalid JSON"));
            if (node) {
                // The reply's object has no order: the query's order is applied here.
                snapshot = query.IsDefault() ? Snapshot::Of(path.Key(), *node)
                                             : Snapshot::OfWindow(path.Key(), query.Apply(node->get()));
            } else {
                error = "Invalid reply";
            }
        } else {
            error = ErrorOf(r);
        }
        common::PostAfter(1, owner, [promise, snapshot, error]() mutable {
            if (snapshot)
                promise.Complete(*snapshot);
            else
                promise.Fail(error);
        });
    };
    Queue(std::move(call));
    return future;
}

// ---- listeners and their streams ----

ListenerHandle RemoteDatabase::Listen(const Path& path, const QueryParams& query, EventType type,
    engine::Owner owner, ValueFn fn, ErrorFn onError)
{
    std::string refusal = !path.Valid() ? "Invalid path" : !query.Valid() ? "Invalid query" : "";
    if (!refusal.empty()) {
        engine::Log::Warning("Database: " + refusal + " at " + path.ToString());
        common::PostAfter(1, owner, [onError, refusal] {
            if (onError)
                onError(DbError{refusal});
        });
        return {};
    }
    // Listeners share a stream only if path and query both match. A default query leaves nothing
    // after the line break, so plain listeners on one path get the same id, while a filtered one
    // on that path gets its own location and mirror.
    std::string id = path.ToString() + '\n' + (query.IsDefault() ? std::string() : query.Identifier());
    // The lookup inserts an empty pointer for a new id, which is how the next test knows that a
    // location must be built and connected.
    auto& location = locations_[id];
    if (!location) {
        location = std::make_shared<Location>();
        location->id = id;
        location->path = path;
        location->query = query;
        location->client = Client::Create(location->mirror, "mirror");
        Connect(location);
    }
    auto slot = std::make_shared<Slot>(Slot{type, std::move(owner), std::move(fn), std::move(onError), {}, false});
    location->slots.push_back(slot);
    // Before the first value the mirror is still empty, and attaching now would report the data as
    // absent. Such a slot just waits in the list until OnEvent attaches it.
    if (location->synced)
        slot->inner = location->client->Listen(path, query, type, slot->owner, slot->fn, slot->onError);
    std::weak_ptr<bool> alive = alive_;
    std::weak_ptr<Location> weakLocation = location;
    return ListenerHandle(engine::Subscription([this, alive, weakLocation, slot] {
        // Set before anything else, because an error already posted by Cancel looks at this flag
        // when it runs.
        slot->released = true;
        slot->inner.Remove();
        auto l = weakLocation.lock();
        // The handle may outlive the database or the location; the slot's own cleanup above needs
        // neither.
        if (!alive.lock() || !l)
            return;
        auto& slots = l->slots;
        slots.erase(std::remove(slots.begin(), slots.end(), slot), slots.end());
        // The last listener to leave closes the stream and drops the mirror.
        if (slots.empty())
            Release(l);
    }));
}

void RemoteDatabase::Release(const std::shared_ptr<Location>& location)
{
    // Marked before the abort, so that the end of the stream is ignored and does not lead to a
    // reconnect.
    location->dead = true;
    location->stream.Abort();
    auto it = locations_.find(location->id);
    // After a cancel, a new Listen can put another location under the same id. A late handle of
    // the old one must not erase it.
    if (it != locations_.end() && it->second == location)
        locations_.erase(it);
}

void RemoteDatabase::Cancel(const std::shared_ptr<Location>& location, const std::string& message)
{
    // As the hosted database does: every listener of the location gets the error and is detached.
    auto slots = location->slots;
    // Takes the location out of the map, so the lines below rely on the caller holding its own
    // shared_ptr and not a reference into locations_. A Listen made after this builds a new
    // location.
    Release(location);
    location->client->DropConnection(message);
    for (auto& slot : slots) {
        if (slot->inner.IsHeld() || slot->released)
            continue;  // attached ones hear it from the mirror's client
        // The slot is checked again when the post runs, as its handle can be removed in between.
        common::PostAfter(1, slot->owner, [slot, message] {
            if (!slot->released && slot->onError)
                slot->onError(DbError{message});
        });
    }
}

// Starts a stream for a new location or restarts one after a drop. The mirror and synced are left
// alone, so attached listeners keep their last value until the new stream brings its first.
void RemoteDatabase::Connect(const std::shared_ptr<Location>& location)
{
    location->open = true;
    location->retryAt.reset();
    location->freshStream = true;
    // Half an event from the old stream would otherwise be joined to the start of the new one.
    location->buffer.clear();
    std::weak_ptr<bool> alive = alive_;
    // Read and cleared together, so one request for a fresh token serves one attempt.
    bool force = location->forceToken;
    location->forceToken = false;
    tokens_(force).Then([this, alive, location](const engine::Future<std::string>& token) {
        // The last listener may have left while the token was being fetched; no stream is opened
        // then.
        if (!alive.lock() || location->dead)
            return;
        http::Request request;
        request.url = UrlOf(location->path, location->query);
        if (token.IsCompleted() && !token.GetValue().empty())
            request.url += (request.url.find('?') == std::string::npos ? "?auth=" : "&auth=") +
                           http::Url::EscapeData(token.GetValue());
        request.headers.emplace_back("Accept", "text/event-stream");
        // The location owns the stream, so its callbacks hold the location weakly; a strong
        // pointer would make the two keep each other alive.
        std::weak_ptr<Location> weak = location;
        request.onData = [this, alive, weak](std::string_view piece) {
            auto l = weak.lock();
            if (alive.lock() && l && !l->dead)
                OnData(l, piece);
        };
        location->stream = http_->Send(std::move(request));
        location->stream.Then([this, alive, weak](const http::Response& response) {
            auto l = weak.lock();
            if (alive.lock() && l && !l->dead)
                OnStreamEnd(l, response);
        });
    });
}

void RemoteDatabase::OnData(const std::shared_ptr<Location>& location, std::string_view piece)
{
    // Pieces can break anywhere. If "event: put" arrives first and its data line with the blank
    // line comes later, the first pass finds no end and returns, and the second handles the whole
    // event.
    location->buffer.append(piece);
    for (;;) {
        size_t end = location->buffer.find("\n\n");
        // Checked on every round because OnEvent can cancel the location; events still in the
        // buffer are then dropped.
        if (end == std::string::npos || location->dead)
            return;
        std::string block = location->buffer.substr(0, end);
        location->buffer.erase(0, end + 2);
        std::string event, data;
        size_t pos = 0;
        while (pos <= block.size()) {
            size_t nl = block.find('\n', pos);
            std::string_view line(block.data() + pos, (nl == std::string::npos ? block.size() : nl) - pos);
            // The value starts at the first non-space after the colon: in "event: put" that is
            // index 7. A line with nothing but spaces there gives an empty value.
            if (line.starts_with("event:"))
                event = std::string(line.substr(line.find_first_not_of(' ', 6) == std::string_view::npos
                                                    ? line.size() : line.find_first_not_of(' ', 6)));
            else if (line.starts_with("data:"))
                data += std::string(line.substr(line.find_first_not_of(' ', 5) == std::string_view::npos
                                                    ? line.size() : line.find_first_not_of(' ', 5)));
            if (nl == std::string::npos)
                break;
            pos = nl + 1;
        }
        OnEvent(location, event, data);
    }
}

void RemoteDatabase::OnEvent(const std::shared_ptr<Location>& location, const std::string& event,
    const std::string& data)
{
    if (event == "keep-alive")
        return;
    if (event == "cancel") {
        Cancel(location, kDenied);
        return;
    }
    if (event == "auth_revoked") {
        // A fresh token and the same location again; the mirror stays and the next first value resyncs it.
        location->forceToken = true;
        // The location is not marked dead, so the end of the stream reaches OnStreamEnd, which
        // sees forceToken and connects again.
        location->stream.Abort();
        return;
    }
    if (event != "put" && event != "patch")
        return;
    auto parsed = engine::ParseJson(data);
    // Looking up a missing "path" on this non-const object adds a null, which then fails the
    // string test, so that case is rejected here too.
    if (!parsed || !parsed->is_object() || !(*parsed)["path"].is_string()) {
        engine::Log::Warning("Database: a stream event that cannot be read at " + location->path.ToString());
        return;
    }
    const Json& message = *parsed;
    Path at = Path::Parse(message["path"].get<std::string>());
    if (!at.Valid())
        return;
    // What the event says, as (path below the location, new value) pairs diffed against the mirror, so the
    // mirror takes exactly the server's change as one write.
    std::vector<std::pair<std::vector<std::string>, Json>> targets;
    if (event == "put") {
        // A put replaces what is at its path, and one without data counts as null, a removal. A
        // patch names several children: at "/a" with members b and c it gives the targets a/b and
        // a/c, and whatever else is under a stays.
        targets.emplace_back(at.Segments(), message.contains("data") ? message["data"] : Json());
    } else if (message.contains("data") && message["data"].is_object()) {
        for (auto& [key, value] : message["data"].items()) {
            Path below = at.IsRoot() ? Path::Parse(key) : at.Child(key);
            if (below.Valid())
                targets.emplace_back(below.Segments(), value);
        }
    }
    // Only a put of the whole location that comes before any other change on this stream counts as
    // its first value; a later put at the root is an ordinary change.
    bool first = event == "put" && at.IsRoot() && location->freshStream;
    location->freshStream = false;
    Json update = Json::object();
    bool wholeLocation = false;
    Json whole;
    for (auto& [segments, value] : targets) {
        Path target = location->path;
        for (auto& s : segments)
            target = target.Child(s);
        // Each target is compared with the mirror as it was before this event, since nothing is
        // written until the loop is done.
        NodePtr before = location->mirror->Get(target, {}).Tree();
        auto after = Node::FromJson(value, 0);
        if (!after)
            continue;
        for (auto& change : DiffTrees(before, *after)) {
            std::vector<std::string> relative = segments;
            relative.insert(relative.end(), change.segments.begin(), change.segments.end());
            // An empty path means that the location's own node appeared, vanished or changed to or
            // from a plain value. An update has no key for that, so the whole value is set.
            // Otherwise a change at n inside the target r1 becomes the member "r1/n".
            if (relative.empty()) {
                wholeLocation = true;
                whole = Node::BuildJson(change.value.get());
            } else {
                AppendMember(update, JoinSegments(relative), Node::BuildJson(change.value.get()));
            }
        }
    }
    // If the server's value equals the mirror, neither branch writes, so a reconnect without
    // changes raises no events.
    if (wholeLocation)
        (void)location->mirror->Set(Core::kAdmin, location->path, whole);
    else if (!update.empty())
        (void)location->mirror->Update(Core::kAdmin, location->path, update);
    location->mirror->ClearWriteLog();

    // The counters are reset by a first value and not by a mere connection, so a server that
    // accepts streams and drops them at once still meets growing waits.
    if (first) {
        location->attempt = 0;
        location->refusals = 0;
        // Skipped on a resync, where the listeners are attached already and have heard of the
        // differences through the write above. For a new location that write has filled the mirror
        // before anyone attaches.
        if (!location->synced) {
            location->synced = true;
            // The listeners that waited attach now, in their order, and get their first events from the mirror.
            for (auto& slot : location->slots)
                if (!slot->released && !slot->inner.IsHeld())
                    slot->inner = location->client->Listen(location->path, location->query, slot->type, slot->owner,
                        slot->fn, slot->onError);
        }
    }
}

void RemoteDatabase::OnStreamEnd(const std::shared_ptr<Location>& location, const http::Response& response)
{
    location->open = false;
    // The same address would be refused again, so the location is cancelled and not retried.
    if (response.status == 400) {
        Cancel(location, ErrorOf(response));
        return;
    }
    if (response.status == 401 || response.status == 403) {
        // A stale token gets one fresh try; a refusal of the rules cancels.
        if (response.status == 401 && ++location->refusals <= 1) {
            location->forceToken = true;
            Connect(location);
            return;
        }
        Cancel(location, kDenied);
        return;
    }
    if (location->forceToken) {
        Connect(location);  // auth_revoked: at once, with a new token
        return;
    }
    // Any other end, whatever its status, is taken as a drop. The step is raised after use, so the
    // first drop waits 50 ms and the second 100 ms.
    location->retryAt = Clock::now() + BackOff(location->attempt++);
}

void RemoteDatabase::Retry()
{
    auto now = Clock::now();
    // The due locations are collected first, so the map is not being walked while Connect runs the
    // token provider.
    std::vector<std::shared_ptr<Location>> due;
    for (auto& [id, location] : locations_)
        if (!location->open && location->retryAt && *location->retryAt <= now)
            due.push_back(location);
    for (auto& location : due)
        Connect(location);
}

void RemoteDatabase::DropStreams()
{
    // Nothing is marked dead, so listeners and mirrors stay and OnStreamEnd handles each end as a
    // drop.
    for (auto& [id, location] : locations_)
        location->stream.Abort();
}

} // namespace services::db
