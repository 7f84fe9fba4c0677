/*
 * Answers HTTP requests on a JSON tree and pushes later changes to open event streams. A request
 * becomes a Location in Parse, is judged by Rules, and then reads the core or goes through Apply,
 * which writes the store first and the core second. The core reports changes to the sink set in
 * the constructor, which queues them in pending_; Flush compares each queued snapshot with what
 * that stream's peer last got and sends the difference. Open has to succeed before Apply accepts a
 * write. The queue is guarded by pendingMutex_, while the stream maps have no lock and belong to
 * the strand.
 */
#include "backend/db/DbServer.h"

#include "backend/db/Rules.h"
#include "backend/server/ServerLog.h"
#include "services/db/TreeDiff.h"

#include <chrono>

namespace backend {

using engine::Json;
using services::db::NodePtr;
using services::db::Path;
using services::db::QueryParams;
using services::db::Snapshot;

struct DbServer::Location {
    Path path;
    QueryParams query;
    std::string uid;    // empty without a token
    std::string token;
    // Seconds since the epoch, unlike Now(), which is in milliseconds, so comparisons multiply by
    // 1000. Zero means no expiry.
    int64_t expiresAt = 0;
};

struct DbServer::Stream {
    // Key in streams_ and also the listener's id in the core, which is how a queued snapshot finds
    // its stream.
    uint64_t tag = 0;
    std::shared_ptr<EventStream> out;
    Location at;
    NodePtr last;  // what the peer has been sent
    // Set when the read rule for this path depends on stored data; SendChanges then asks Rules
    // again before it sends a change.
    bool recheck = false;
    // Zero when no timer is pending.
    HttpServer::TimerId expiry = 0;
};

namespace {

constexpr const char* kUnauthorized = "Unauthorized request.";
constexpr const char* kDenied = "Permission denied";

// Strict JSON with a bound on nesting, so a deeply nested body cannot exhaust the stack of what walks it later.
engine::Result<Json> ParseBody(const std::string& text, size_t maxDepth)
{
    // Kept apart from the parse result, so that too deep a value gets its own message rather than
    // the syntax error's.
    bool tooDeep = false;
    // The outermost value has depth 0. With a maxDepth of 2, [[1]] passes, but in [[[1]]] the
    // number sits at depth 3 and the body is refused.
    Json::parser_callback_t bound = [&](int depth, Json::parse_event_t, Json&) {
        if (static_cast<size_t>(depth) > maxDepth)
            tooDeep = true;
        return !tooDeep;
    };
    // The last argument turns exceptions off; a syntax error gives a discarded value instead.
    Json value = Json::parse(text, bound, false);
    if (tooDeep)
        return engine::Fail("Invalid data; the value is nested too deeply");
    if (value.is_discarded())
        return engine::Fail("Invalid data; couldn't parse JSON object");
    return value;
}

// {".sv": "timestamp"} anywhere becomes `now`; any other server value is refused.
bool ResolveServerValues(Json& value, int64_t now)
{
    if (value.is_object()) {
        auto sv = value.find(".sv");
        if (sv != value.end()) {
            // The marker has to be the object's only member. With now at 5000, {"at": {".sv":
            // "timestamp"}} becomes {"at": 5000}, while a second key beside ".sv" refuses the
            // whole value. A refusal can leave earlier siblings already replaced, so callers pass
            // a copy they can drop.
            if (value.size() != 1 || *sv != "timestamp")
                return false;
            value = now;
            return true;
        }
        for (auto& [key, child] : value.items())
            if (!ResolveServerValues(child, now))
                return false;
    } else if (value.is_array()) {
        for (auto& child : value)
            if (!ResolveServerValues(child, now))
                return false;
    }
    return true;
}

int64_t WallMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

HttpResponse Refusal(Rules::Verdict verdict)
{
    return verdict == Rules::Verdict::NeedsToken ? HttpResponse::Error(401, kUnauthorized)
                                                 : HttpResponse::Error(403, kDenied);
}

} // namespace

DbServer::DbServer(HttpServer& http, const TokenVerifier& tokens, std::filesystem::path sqliteFile,
    std::string prefix)
    : DbServer(http, tokens, std::move(sqliteFile), std::move(prefix), Bounds{})
{
}

DbServer::DbServer(HttpServer& http, const TokenVerifier& tokens, std::filesystem::path sqliteFile,
    std::string prefix, Bounds bounds)
    : http_(http), tokens_(tokens), prefix_(std::move(prefix)), bounds_(bounds), store_(std::move(sqliteFile)),
      clock_(WallMillis)
{
    core_->SetClock(clock_);
    // The sink only queues, because it runs inside the core's own call; sending needs the strand
    // and reads the core again.
    connection_ = core_->Connect("db-server", [this, alive = std::weak_ptr<bool>(alive_)](
                                                   std::vector<services::db::Core::Event> events) {
        bool post = false;
        {
            std::lock_guard lock(pendingMutex_);
            for (auto& e : events)
                pending_.push_back({e.tag, std::move(e.snapshot)});
            // Only the first event since the last Flush posts a task; later ones join the same
            // batch.
            post = !flushPosted_;
            flushPosted_ = true;
        }
        // Writes made straight on the core (not through this server) are sent out by the next strand turn.
        if (post)
            http_.Post([this, alive] {
                // The destructor resets alive_, so a task still queued at that point does nothing.
                if (alive.lock())
                    Flush();
            });
    });
    RegisterRoutes();
}

DbServer::~DbServer()
{
    alive_.reset();
    if (keepAliveTimer_)
        http_.Cancel(keepAliveTimer_);
    // The EventStream is shared and may outlive this object, while its callback captures this.
    for (auto& [tag, stream] : streams_)
        stream->out->onClosed = nullptr;
    core_->Disconnect(connection_);
}

services::db::Core& DbServer::Core() { return *core_; }

Json DbServer::Read(std::string_view path) const { return core_->Read(path); }

void DbServer::SetClock(std::function<int64_t()> unixMillis)
{
    // An empty function brings the wall clock back.
    clock_ = unixMillis ? std::move(unixMillis) : std::function<int64_t()>(WallMillis);
    core_->SetClock(clock_);
}

int64_t DbServer::Now() const { return clock_(); }

// Rebuilds the core from the store: the snapshot is set at the root, then the logged writes are
// repeated in order by the admin calls, without asking Rules. The first write that fails ends the
// load. A second call after success changes nothing.
bool DbServer::Open()
{
    if (open_)
        return true;
    auto opened = store_.Open();
    if (opened)
        opened = store_.Load(
            [this](const Json& tree) -> engine::Result<void> {
                // A null tree means that no snapshot was stored, so the core is left as it is.
                return tree.is_null() ? engine::Ok() : core_->AdminSet("/", tree);
            },
            [this](const PersistedWrite& w) -> engine::Result<void> {
                if (w.operation == "set")
                    return core_->AdminSet(w.path, w.value);
                if (w.operation == "update")
                    return core_->AdminUpdate(w.path, w.value);
                if (w.operation == "remove")
                    return core_->AdminRemove(w.path);
                return engine::Fail("unknown stored operation \"" + w.operation + "\"");
            });
    if (!opened) {
        ServerLog("the database could not be loaded from " + store_.File().string() + ": " + opened.error());
        return false;
    }
    core_->ClearWriteLog();
    // Set only after a full load. Until then Apply refuses, so no new write can be numbered from a
    // log that was only partly read.
    open_ = true;
    keepAliveTimer_ = http_.After(bounds_.keepAlive, [this] { KeepAlive(); });
    return true;
}

// ---- writes ----

engine::Result<Json> DbServer::Apply(const std::string& operation, const Path& path, const Json& value)
{
    if (!open_)
        return engine::Fail("The database is not open");
    if (!path.Valid() || path.Depth() > bounds_.maxPathDepth)
        return engine::Fail("Invalid path");
    // Taken once, so that all time stamps in one write are equal.
    int64_t now = Now();
    Json stored = value;
    if (!ResolveServerValues(stored, now))
        return engine::Fail("Invalid data; unknown server value");
    // Checked in full before anything is stored, so a refused write leaves no trace.
    if (operation == "update") {
        if (!stored.is_object())
            return engine::Fail("Invalid data; an update is an object of paths to values");
        for (auto& [key, child] : stored.items()) {
            Path target = path.Child(key);
            // The limit counts the base path and the key together, so a short base cannot be used
            // to reach below it.
            if (!target.Valid() || target.Depth() > bounds_.maxPathDepth)
                return engine::Fail("Invalid path");
            // The node is built only to learn whether the value converts, then dropped.
            if (!services::db::Node::FromJson(child, now))
                return engine::Fail("Invalid data; a key is not a valid path segment");
        }
    } else if (operation == "set") {
        if (!services::db::Node::FromJson(stored, now))
            return engine::Fail("Invalid data; a key is not a valid path segment");
    }
    // The log gets the value with its time stamps already resolved. A replay after a restart
    // therefore restores the original times, not the time of the restart.
    if (auto r = store_.Append({operation, path.ToString(), operation == "remove" ? Json() : stored}); !r)
        return engine::Fail(r.error());
    // Applied as admin, since permission is the caller's matter: HandleWrite has asked Rules by
    // now, and the server's own writes are not subject to them.
    engine::Result<void> applied = operation == "update" ? core_->Update(services::db::Core::kAdmin, path, stored)
                                   : operation == "set"  ? core_->Set(services::db::Core::kAdmin, path, stored)
                                                         : core_->Remove(services::db::Core::kAdmin, path);
    if (!applied)
        ServerLog("a stored write was not applied at " + path.ToString() + ": " + applied.error());
    if (store_.SnapshotDue()) {
        // A failed snapshot does not fail the write, which is already in the log. The core's copy
        // is then kept too.
        if (store_.SaveSnapshot(core_->Read("/")))
            core_->ClearWriteLog();  // the store keeps the history; the core's copy would only grow
    }
    // Streams get their events before Apply returns, and so before HandleWrite replies to the
    // writer. The task the sink posted meanwhile finds an empty queue.
    Flush();
    return stored;
}

engine::Result<void> DbServer::ServerSet(std::string_view path, const Json& value)
{
    // Null means remove here, just as it does for a PUT in HandleWrite.
    auto r = Apply(value.is_null() ? "remove" : "set", Path::Parse(path), value);
    return r ? engine::Ok() : engine::Result<void>(engine::Fail(r.error()));
}

engine::Result<void> DbServer::ServerUpdate(const Json& rootPathToValue)
{
    auto r = Apply("update", Path(), rootPathToValue);
    return r ? engine::Ok() : engine::Result<void>(engine::Fail(r.error()));
}

engine::Result<void> DbServer::ServerRemove(std::string_view path)
{
    auto r = Apply("remove", Path::Parse(path), Json());
    return r ? engine::Ok() : engine::Result<void>(engine::Fail(r.error()));
}

// ---- requests ----

void DbServer::RegisterRoutes()
{
    http_.Route("GET", prefix_, [this](const HttpRequest& r, HttpServer::Reply reply) { HandleGet(r, std::move(reply)); });
    for (const char* method : {"PUT", "PATCH", "DELETE"})
        http_.Route(method, prefix_,
            [this](const HttpRequest& r, HttpServer::Reply reply) { HandleWrite(r, std::move(reply)); });
    http_.RouteStream(prefix_, [this](const HttpRequest& r, std::shared_ptr<EventStream> s) { HandleStream(r, s); });
}

engine::Result<DbServer::Location> DbServer::Parse(const HttpRequest& request, Refused& refusal) const
{
    // With the prefix "/db", "/db/rooms/a.json" is cut to "/rooms/a.json" and then to "/rooms/a".
    // The min keeps the cut within a path shorter than the prefix.
    std::string_view rest = request.path;
    rest.remove_prefix(std::min(rest.size(), prefix_.size()));
    constexpr std::string_view kSuffix = ".json";
    if (rest.size() < kSuffix.size() || rest.substr(rest.size() - kSuffix.size()) != kSuffix) {
        refusal = Refused{400, "Invalid path; database paths end in .json"};
        return engine::Fail("no .json");
    }
    rest.remove_suffix(kSuffix.size());
    Location at;
    at.path = Path::Parse(rest);
    if (!at.path.Valid() || at.path.Depth() > bounds_.maxPathDepth) {
        refusal = Refused{400, "Invalid path"};
        return engine::Fail("invalid path");
    }
    at.query = QueryParams::FromRest([&](std::string_view name) { return request.Query(name); });
    if (!at.query.Valid()) {
        refusal = Refused{400, "Invalid query: " + at.query.Problem()};
        return engine::Fail("invalid query");
    }
    // Without a token the uid stays empty and Rules decide what such a request may do. A token
    // that fails is refused outright and never treated as absent.
    if (const std::string* token = request.Query("auth")) {
        auto verified = tokens_.Verify(*token);
        // The token ends at its expiry, not after it: expiresAt 100 is refused once Now() reaches
        // 100000.
        if (!verified || (verified->expiresAt && verified->expiresAt * 1000 <= Now())) {
            refusal = Refused{401, kUnauthorized};
            return engine::Fail("bad token");
        }
        at.uid = verified->uid;
        at.token = *token;
        at.expiresAt = verified->expiresAt;
    }
    return at;
}

void DbServer::HandleGet(const HttpRequest& request, HttpServer::Reply reply)
{
    Refused refusal;
    auto at = Parse(request, refusal);
    if (!at) {
        reply(HttpResponse::Error(refusal.status, refusal.message));
        return;
    }
    auto verdict = Rules::CanRead(at->path, at->uid, [this](std::string_view p) { return core_->Read(p); });
    if (verdict != Rules::Verdict::Allowed) {
        reply(Refusal(verdict));
        return;
    }
    Snapshot s = core_->Get(at->path, at->query);
    HttpResponse r;
    r.body = engine::Dump(*s.Value());
    reply(std::move(r));
}

void DbServer::HandleWrite(const HttpRequest& request, HttpServer::Reply reply)
{
    Refused refusal;
    auto at = Parse(request, refusal);
    if (!at) {
        reply(HttpResponse::Error(refusal.status, refusal.message));
        return;
    }
    Json value;
    // DELETE leaves the value null whatever its body holds, and null selects "remove" below.
    if (request.method != "DELETE") {
        auto body = ParseBody(request.body, bounds_.maxValueDepth);
        if (!body) {
            reply(HttpResponse::Error(400, body.error()));
            return;
        }
        value = std::move(*body);
    }
    Rules::Reader read = [this](std::string_view p) { return core_->Read(p); };
    // PUT of null is a removal, but PATCH stays an update even with null, which the object check
    // then refuses.
    std::string operation = request.method == "PATCH" ? "update" : value.is_null() ? "remove" : "set";
    if (operation == "update") {
        if (!value.is_object()) {
            reply(HttpResponse::Error(400, "Invalid data; an update is an object of paths to values"));
            return;
        }
        // Each member is judged as a write of its own, against the data as it stands before the
        // request, so members do not see each other's effect. Nothing is stored until all have
        // passed; one refusal rejects the whole update.
        for (auto& [key, child] : value.items()) {
            Path target = at->path.Child(key);
            if (!target.Valid()) {
                reply(HttpResponse::Error(400, "Invalid path"));
                return;
            }
            if (auto verdict = Rules::CanWrite(target, child, at->uid, read); verdict != Rules::Verdict::Allowed) {
                reply(Refusal(verdict));
                return;
            }
        }
    } else if (auto verdict = Rules::CanWrite(at->path, value, at->uid, read); verdict != Rules::Verdict::Allowed) {
        reply(Refusal(verdict));
        return;
    }
    auto stored = Apply(operation, at->path, value);
    if (!stored) {
        // Apply starts its messages about bad input with "Invalid", and this test relies on that.
        // Other failures, such as those of the store, become a 500 with a fixed text, and their
        // details stay out of the reply. Keep the prefix when adding a check there.
        bool badInput = stored.error().rfind("Invalid", 0) == 0;
        reply(HttpResponse::Error(badInput ? 400 : 500, badInput ? stored.error() : "The write could not be stored"));
        return;
    }
    reply(HttpResponse::Json(200, operation == "remove" ? Json() : *stored));
}

// ---- streams ----

void DbServer::HandleStream(const HttpRequest& request, std::shared_ptr<EventStream> out)
{
    Refused refusal;
    auto at = Parse(request, refusal);
    if (!at) {
        out->Refuse(refusal.status, refusal.message);
        return;
    }
    auto verdict = Rules::CanRead(at->path, at->uid, [this](std::string_view p) { return core_->Read(p); });
    if (verdict != Rules::Verdict::Allowed) {
        out->Refuse(verdict == Rules::Verdict::NeedsToken ? 401 : 403,
            verdict == Rules::Verdict::NeedsToken ? kUnauthorized : kDenied);
        return;
    }
    // Only streams with a uid are counted. With the default bound of 64, the 65th for one uid is
    // refused.
    if (!at->uid.empty() && streamsPerUid_[at->uid] >= bounds_.maxStreamsPerUid) {
        out->Refuse(503, "Too many open streams");
        return;
    }
    Flush();  // what is queued belongs to the streams already open
    auto stream = std::make_shared<Stream>();
    stream->tag = nextTag_++;
    stream->out = out;
    stream->at = std::move(*at);
    stream->recheck = Rules::ReadDependsOnData(stream->at.path);
    uint64_t tag = stream->tag;
    streams_[tag] = stream;
    if (!stream->at.uid.empty())
        ++streamsPerUid_[stream->at.uid];
    // The one place where a stream is taken out of the maps, its timer cancelled and its listener
    // removed; closing from any side has to come through here. It captures the tag and not the
    // stream, because the stream owns out, and owning it back would keep both alive for good.
    out->onClosed = [this, tag] {
        auto it = streams_.find(tag);
        if (it == streams_.end())
            return;
        auto s = it->second;
        streams_.erase(it);
        // The entry goes with its last stream, so the map does not grow with every uid once seen.
        if (!s->at.uid.empty() && --streamsPerUid_[s->at.uid] == 0)
            streamsPerUid_.erase(s->at.uid);
        if (s->expiry)
            http_.Cancel(s->expiry);
        core_->Unlisten(connection_, tag);
    };

    // Listen makes the sink queue the current value, which is picked out of pending_ below. Left
    // there, it would reach the peer through Flush instead of as the opening event.
    core_->Listen(connection_, tag, stream->at.path, stream->at.query, services::db::EventType::Value);
    Snapshot first;
    {
        std::lock_guard lock(pendingMutex_);
        for (auto it = pending_.begin(); it != pending_.end(); ++it)
            if (it->tag == tag) {
                first = std::move(it->snapshot);
                pending_.erase(it);
                break;
            }
    }
    // The baseline for the first difference; it has to match the value sent just below.
    stream->last = first.Tree();
    Json event = Json::object();
    event["path"] = "/";
    event["data"] = *first.Value();
    out->Send("put", engine::Dump(event));

    if (stream->at.expiresAt) {
        // With expiresAt 1000 and Now() at 990000 the timer runs for 10000 ms. A time already past
        // gives 0, not a negative wait.
        auto left = std::chrono::milliseconds(std::max<int64_t>(0, stream->at.expiresAt * 1000 - Now()));
        stream->expiry = http_.After(left, [this, tag] {
            auto it = streams_.find(tag);
            if (it != streams_.end()) {
                // Cleared first, so that onClosed does not cancel the timer that is just running.
                it->second->expiry = 0;
                CloseStream(*it->second, "auth_revoked", "\"credential is no longer valid\"");
            }
        });
    }
}

void DbServer::Flush()
{
    std::vector<Pending> batch;
    {
        // The queue is swapped out and the lock released before anything is sent. The sink takes
        // this mutex while the core's lock is held, and SendChanges may read the core, so holding
        // it here would take the two locks in opposite order and could deadlock.
        std::lock_guard lock(pendingMutex_);
        batch.swap(pending_);
        flushPosted_ = false;
    }
    for (auto& p : batch) {
        auto it = streams_.find(p.tag);
        // The stream was closed after this snapshot was queued.
        if (it == streams_.end())
            continue;
        auto keep = it->second;  // a send that cuts the peer off ends the stream
        SendChanges(*keep, p.snapshot);
    }
}

void DbServer::SendChanges(Stream& stream, const Snapshot& snapshot)
{
    NodePtr tree = snapshot.Tree();
    auto changes = services::db::DiffTrees(stream.last, tree);
    // Moves on even when nothing is sent, so the next difference starts from this tree. A write
    // that leaves the value as it was gives no changes and no event.
    stream.last = tree;
    if (changes.empty() || !stream.out->IsOpen())
        return;
    // Asked before the event is built: a peer that this very write shuts out gets "cancel" and not
    // the new data.
    if (stream.recheck &&
        Rules::CanRead(stream.at.path, stream.at.uid, [this](std::string_view p) { return core_->Read(p); }) !=
            Rules::Verdict::Allowed) {
        CloseStream(stream, "cancel", "\"Permission denied\"");
        return;
    }
    if (!TokenStillValid(stream)) {
        CloseStream(stream, "auth_revoked", "\"credential is no longer valid\"");
        return;
    }
    Json event = Json::object();
    // One write is one event, so the peer applies it as one write.
    if (changes.size() == 1) {
        // Paths are relative to the stream's location, not to the root of the database.
        event["path"] = "/" + services::db::JoinSegments(changes[0].segments);
        event["data"] = services::db::Node::BuildJson(changes[0].value.get());
        stream.out->Send("put", engine::Dump(event));
        return;
    }
    // Several changes go out as one "patch" at "/", whose keys are the joined paths of the changed
    // places.
    Json data = Json::object();
    for (auto& c : changes)
        services::db::AppendMember(data, services::db::JoinSegments(c.segments),
            services::db::Node::BuildJson(c.value.get()));
    event["path"] = "/";
    event["data"] = std::move(data);
    stream.out->Send("patch", engine::Dump(event));
}

void DbServer::CloseStream(Stream& stream, const char* event, const char* data)
{
    // Closing can run onClosed, which drops the map's hold on the stream, so out is held here and
    // the stream is not touched after Send. The data is JSON text already, hence the inner quotes
    // at the callers.
    auto out = stream.out;
    out->Send(event, data);
    out->Close();
}

bool DbServer::TokenStillValid(Stream& stream) const
{
    // A stream opened without a token has nothing that could expire.
    if (stream.at.token.empty())
        return true;
    if (stream.at.expiresAt && stream.at.expiresAt * 1000 <= Now())
        return false;
    // The token itself is verified again, so a stream also ends when the verifier stops accepting
    // it before its expiry.
    return tokens_.Verify(stream.at.token).has_value();
}

void DbServer::KeepAlive()
{
    // A copy, because a send or a close can erase from streams_ during the walk.
    std::vector<std::shared_ptr<Stream>> all;
    for (auto& [tag, s] : streams_)
        all.push_back(s);
    for (auto& s : all) {
        // This also covers quiet streams, whose token SendChanges would not look at until the next
        // change.
        if (!TokenStillValid(*s))
            CloseStream(*s, "auth_revoked", "\"credential is no longer valid\"");
        else
            s->out->Send("keep-alive", "null");
    }
    // The timer fires once, so each run sets up the next.
    keepAliveTimer_ = http_.After(bounds_.keepAlive, [this] { KeepAlive(); });
}

} // namespace backend
