/*
 * Holds the database as one tree of nodes and tells listeners what each write changed. Set, Remove
 * and Update check the path, take mutex_ and build a new root; Commit logs the write, swaps the
 * root, refreshes the views near the written paths and hands each affected connection one ordered
 * batch through its sink. A view remembers the node and window it last saw, which Refresh compares
 * with the new tree. Commit, Refresh and the methods ending in Locked expect mutex_ to be held.
 * The listener maps and the view maps describe the same listeners and must change together.
 */
#include "services/db/Core.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "services/db/Ordering.h"

#include <algorithm>
#include <array>

namespace services::db {

using engine::Json;

// Listeners on the same path with the same query see the same thing, so they share one view: its window is
// computed once per write however many listeners hang on it.
struct Core::View {
    // The key of this view in views_, built in Listen from the path and the query; UnlistenLocked
    // erases by it.
    std::string id;
    Path path;
    QueryParams query;
    bool isQuery = false;
    NodePtr node;                   // the node at `path` as of the last write
    std::vector<NodeEntry> window;  // a query view's window as of the last write
    size_t listeners = 0;
    // How many listeners want child events. While it is 0, Refresh skips the child comparison for
    // a view without a query.
    size_t childListeners = 0;
    std::vector<uint64_t> seqs;  // its listeners, in attach order
    uint64_t visited = 0;        // the commit that last refreshed it

    // The last write's difference, valid while that write raises its events.
    bool changed = false;
    std::vector<NodeEntry> removed, added, changedChildren;
    // Built once in Refresh and given to each value listener of the view.
    Snapshot value;

    const std::vector<NodeEntry>& Entries() const
    {
        // The result is a reference, so a missing node or a plain value needs an empty list that
        // outlives the call.
        static const std::vector<NodeEntry> none;
        if (isQuery)
            return window;
        return node && node->IsObject() ? node->Children() : none;
    }
    Snapshot CurrentValue() const
    {
        return isQuery ? Snapshot::OfWindow(path.Key(), window) : Snapshot::Of(path.Key(), node);
    }
};

namespace {

// The engine clock, so a manual clock in tests also drives server time stamps.
int64_t WallClockMillis() { return engine::Clock::NowUnixMillis(); }

engine::Result<void> RefusePath(std::string_view path)
{
    engine::Log::Warning("Database: invalid path \"" + std::string(path) + "\"");
    return engine::Fail("Invalid path");
}

// Children of two versions of a node, both in key order: what left, what came, what changed.
void DiffSorted(const std::vector<NodeEntry>& before, const std::vector<NodeEntry>& after,
    std::vector<NodeEntry>& removed, std::vector<NodeEntry>& added, std::vector<NodeEntry>& changed)
{
    size_t i = 0, j = 0;
    while (i < before.size() || j < after.size()) {
        // Negative takes from before, positive from after, zero steps both; a side that has run
        // out yields to the other. Going from a, b to b, c reports a as removed, compares the two
        // versions of b, then reports c as added.
        int c;
        if (i == before.size())
            c = 1;
        else if (j == after.size())
            c = -1;
        else if (before[i].key == after[j].key)
            c = 0;
        else
            c = CompareKeys(before[i].key, after[j].key);
        if (c < 0) {
            removed.push_back(before[i++]);
        } else if (c > 0) {
            added.push_back(after[j++]);
        } else {
            // Compared by pointer, not by content: a child that is still the same node object
            // counts as unchanged, without walking its subtree.
            if (before[i].node != after[j].node)
                changed.push_back(after[j]);
            ++i;
            ++j;
        }
    }
}

// Two windows in query order: removed in the old order, added and changed in the new one.
void DiffWindows(const std::vector<NodeEntry>& before, const std::vector<NodeEntry>& after,
    std::vector<NodeEntry>& removed, std::vector<NodeEntry>& added, std::vector<NodeEntry>& changed)
{
    // Windows are in query order, so they cannot be merged by key as in DiffSorted. The maps
    // borrow their key text from before and after, which outlive them.
    std::unordered_map<std::string_view, const Node*> old;
    old.reserve(before.size());
    for (auto& e : before)
        old.emplace(e.key, e.node.get());
    std::unordered_map<std::string_view, bool> kept;
    kept.reserve(after.size());
    for (auto& e : after) {
        // With a window of two going from a, b to b, c, c is added and a removed. b is reported
        // only if its node was replaced, not because its position moved.
        auto it = old.find(e.key);
        if (it == old.end()) {
            added.push_back(e);
        } else {
            kept.emplace(e.key, true);
            if (it->second != e.node.get())
                changed.push_back(e);
        }
    }
    for (auto& e : before)
        if (!kept.count(e.key))
            removed.push_back(e);
}

} // namespace

Core::Core() : clock_(WallClockMillis) {}
Core::~Core() = default;

void Core::SetClock(std::function<int64_t()> clock)
{
    std::lock_guard lock(mutex_);
    // An empty function restores the engine clock, so clock_ can be called without a check. It
    // runs with mutex_ held, both in Now and when a write converts its JSON.
    clock_ = clock ? std::move(clock) : std::function<int64_t()>(WallClockMillis);
}

int64_t Core::Now() const
{
    std::lock_guard lock(mutex_);
    return clock_();
}

std::string Core::NameOf(ConnectionId who) const
{
    // Takes no lock, as Commit calls it with mutex_ already held. The admin has no entry in
    // connections_, so it is answered before the lookup.
    if (who == kAdmin)
        return "admin";
    auto it = connections_.find(who);
    return it == connections_.end() ? std::string("closed") : it->second.name;
}

// ---- writes ----

engine::Result<void> Core::AdminSet(std::string_view path, const Json& value)
{
    Path p = Path::Parse(path);
    // Refused here so that the warning shows the text as the caller gave it, not as the parsed
    // path prints it.
    if (!p.Valid())
        return RefusePath(path);
    return Set(kAdmin, p, value);
}

engine::Result<void> Core::AdminUpdate(std::string_view path, const Json& pathToValue)
{
    Path p = Path::Parse(path);
    if (!p.Valid())
        return RefusePath(path);
    return Update(kAdmin, p, pathToValue);
}

engine::Result<void> Core::AdminRemove(std::string_view path)
{
    Path p = Path::Parse(path);
    if (!p.Valid())
        return RefusePath(path);
    return Remove(kAdmin, p);
}

// Refusals are logged after the lock is released: a log listener may well read the database.
engine::Result<void> Core::Set(ConnectionId who, const Path& path, const Json& value)
{
    if (!path.Valid())
        return RefusePath(path.ToString());
    std::string warning;
    engine::Result<void> r = engine::Ok();
    {
        std::lock_guard lock(mutex_);
        // A null value means removal, and the write log names it so.
        r = SetLocked(who, path, value, value.is_null() ? "remove" : "set", warning);
    }
    if (!warning.empty())
        engine::Log::Warning(warning);
    return r;
}

engine::Result<void> Core::Remove(ConnectionId who, const Path& path)
{
    if (!path.Valid())
        return RefusePath(path.ToString());
    std::string warning;
    std::lock_guard lock(mutex_);
    return SetLocked(who, path, Json(), "remove", warning);  // removing cannot be refused
}

engine::Result<void> Core::Update(ConnectionId who, const Path& path, const Json& pathToValue)
{
    if (!path.Valid())
        return RefusePath(path.ToString());
    std::string warning;
    engine::Result<void> r = engine::Ok();
    {
        std::lock_guard lock(mutex_);
        r = UpdateLocked(who, path, pathToValue, warning);
    }
    if (!warning.empty())
        engine::Log::Warning(warning);
    return r;
}

engine::Result<void> Core::SetLocked(ConnectionId who, const Path& path, const Json& value, const char* operation,
    std::string& warning)
{
    // The clock reading lets the conversion fill in server time stamps. A refused value returns
    // before Commit, so it leaves neither a log record nor a change.
    auto node = Node::FromJson(value, clock_());
    if (!node) {
        warning = "Database: refused a write at " + path.ToString() + ": a key is not a valid path segment";
        return engine::Fail(node.error());
    }
    NodePtr newRoot = Node::SetAt(root_, path.Segments(), 0, *node);
    // The log gets JSON rebuilt from the node, so it shows what was stored and not what was passed
    // in.
    Commit(who, std::move(newRoot), path.ToString(), operation, Node::BuildJson(node->get()), {path});
    return engine::Ok();
}

engine::Result<void> Core::UpdateLocked(ConnectionId who, const Path& path, const Json& pathToValue,
    std::string& warning)
{
    if (!pathToValue.is_object()) {
        warning = "Database: an update at " + path.ToString() + " is not an object";
        return engine::Fail("Invalid update");
    }
    // Read once, so that all entries of one update share the same time.
    int64_t now = clock_();
    std::vector<Node::Write> writes;
    writes.reserve(pathToValue.size());
    Json logged = Json::object();
    std::vector<Path> touched;
    touched.reserve(pathToValue.size());
    // Everything is checked before anything is applied, so a bad entry leaves the tree as it was.
    for (auto it = pathToValue.begin(); it != pathToValue.end(); ++it) {
        Path target = path.Child(it.key());
        if (!target.Valid()) {
            warning = "Database: invalid path \"" + target.ToString() + "\"";
            return engine::Fail("Invalid path");
        }
        auto node = Node::FromJson(it.value(), now);
        if (!node) {
            warning = "Database: refused an update at " + target.ToString() + ": a key is not a valid path segment";
            return engine::Fail(node.error());
        }
        AppendMember(logged, it.key(), Node::BuildJson(node->get()));
        writes.push_back({target.Segments(), std::move(*node)});
        touched.push_back(std::move(target));
    }
    // The entries go into a single new root and a single commit, so listeners get one set of
    // events and never see a half-applied update.
    NodePtr root = Node::SetMany(root_, std::move(writes));
    Commit(who, std::move(root), path.ToString(), "update", std::move(logged), touched);
    return engine::Ok();
}

void Core::Commit(ConnectionId who, NodePtr newRoot, std::string path, const char* operation, Json logged,
    const std::vector<Path>& touched)
{
    // Recorded before the comparison below, so a write that changes nothing still shows up in the
    // log.
    log_.push_back({NameOf(who), std::move(path), operation, std::move(logged)});
    if (newRoot == root_)
        return;  // nothing changed: no events
    root_ = std::move(newRoot);

    // Only views on, above or below a written path can have changed: they are found through the index by path,
    // so a write costs the same however many locations are listened to elsewhere.
    ++commits_;
    std::vector<View*> refreshed;
    auto visit = [&](View* v) {
        // Several written paths can lead to the same view. A second Refresh in one commit would
        // find the node already up to date and clear the difference just computed, losing its
        // events.
        if (v->visited == commits_)
            return;
        v->visited = commits_;
        Refresh(*v);
        if (v->changed)
            refreshed.push_back(v);
    };
    for (const Path& t : touched) {
        // Walks from the written path up to the root, since a change below a view changes the
        // view's own node too.
        for (Path at = t; at.Valid(); at = at.Parent()) {
            if (auto it = viewsByPath_.find(at.ToString()); it != viewsByPath_.end())
                for (View* v : it->second)
                    visit(v);
            if (at.IsRoot())
                break;
        }
        // The closing slash keeps siblings out: for a write at /a/b the prefix /a/b/ matches
        // /a/b/c but not /a/bc. The map is sorted, so the matches lie side by side and the scan
        // stops at the first other key.
        std::string below = t.IsRoot() ? "/" : t.ToString() + "/";
        for (auto it = viewsByPath_.lower_bound(below);
             it != viewsByPath_.end() && it->first.compare(0, below.size(), below) == 0; ++it)
            for (View* v : it->second)
                visit(v);
    }
    if (refreshed.empty())
        return;
    // Their listeners, in attach order.
    std::vector<uint64_t> seqs;
    for (View* v : refreshed)
        seqs.insert(seqs.end(), v->seqs.begin(), v->seqs.end());
    // Sequence numbers rise with each attach, so sorting them merges the lists of separate views
    // into attach order.
    std::sort(seqs.begin(), seqs.end());

    // Raise order: by kind (removed, added, changed, value), then attach order, then view order. Connections
    // are handed their share in the order of their first listener, so deliveries across clients follow
    // attach order too.
    struct Share {
        ConnectionId connection;
        // Indexed by the numeric value of EventType, so the raise order rests on the order of its
        // enumerators.
        std::array<std::vector<Event>, 4> byKind;
    };
    std::vector<Share> shares;
    std::unordered_map<ConnectionId, size_t> shareOf;
    for (uint64_t seq : seqs) {
        const Listener& l = listeners_.at(seq);
        View& v = *l.view;
        // Maps a connection to its place in shares. If the sorted listeners belong to connections
        // 2, 1 and 2, shares becomes 2, 1: the third listener finds slot 0 again, and connection 2
        // is served first.
        auto [slot, fresh] = shareOf.try_emplace(l.connection, shares.size());
        if (fresh)
            shares.push_back(Share{l.connection, {}});
        auto& bucket = shares[slot->second].byKind[static_cast<int>(l.type)];
        switch (l.type) {
        case EventType::ChildRemoved:
            for (auto& e : v.removed)
                bucket.push_back({l.tag, l.type, Snapshot::Of(e.key, e.node)});
            break;
        case EventType::ChildAdded:
            for (auto& e : v.added)
                bucket.push_back({l.tag, l.type, Snapshot::Of(e.key, e.node)});
            break;
        case EventType::ChildChanged:
            for (auto& e : v.changedChildren)
                bucket.push_back({l.tag, l.type, Snapshot::Of(e.key, e.node)});
            break;
        case EventType::Value:
            bucket.push_back({l.tag, l.type, v.value});
            break;
        }
    }
    for (auto& share : shares) {
        auto it = connections_.find(share.connection);
        if (it == connections_.end())
            continue;
        // Joined into one batch, so a connection gets all events of this write in one sink call.
        // The sink runs with mutex_ held, which keeps the batches of successive writes in commit
        // order.
        std::vector<Event> events;
        for (auto& b : share.byKind)
            for (auto& e : b)
                events.push_back(std::move(e));
        if (!events.empty())
            it->second.sink(std::move(events));
    }
}

void Core::Refresh(View& v)
{
    // Cleared before the early return, so that no difference from an earlier write is left
    // standing.
    v.changed = false;
    v.removed.clear();
    v.added.clear();
    v.changedChildren.clear();
    NodePtr node = Node::Descend(root_, v.path.Segments());
    if (node == v.node)
        return;
    if (v.isQuery) {
        auto window = v.query.Apply(node.get());
        DiffWindows(v.window, window, v.removed, v.added, v.changedChildren);
        v.window = std::move(window);
        v.node = std::move(node);
        // The node can change while the window does not, for instance when a child outside a
        // limited window is written. Such a write raises nothing for this view.
        v.changed = !v.removed.empty() || !v.added.empty() || !v.changedChildren.empty();
    } else {
        if (v.childListeners) {
            static const std::vector<NodeEntry> none;
            const auto& before = v.node && v.node->IsObject() ? v.node->Children() : none;
            const auto& after = node && node->IsObject() ? node->Children() : none;
            DiffSorted(before, after, v.removed, v.added, v.changedChildren);
        }
        // Replaced only after the comparison, because before refers to the children of the old
        // node, which this assignment may release.
        v.node = std::move(node);
        v.changed = true;
    }
    if (v.changed)
        v.value = v.CurrentValue();
}

// ---- reads and listeners ----

Json Core::Read(std::string_view path) const
{
    Path p = Path::Parse(path);
    // An invalid path gives null JSON, with no warning.
    if (!p.Valid())
        return Json();
    // Only the pointer is fetched under the lock. It keeps the node alive while the JSON is built
    // afterwards, even if a write replaces the root in between.
    NodePtr node;
    {
        std::lock_guard lock(mutex_);
        node = Node::Descend(root_, p.Segments());
    }
    return Node::BuildJson(node.get());
}

Snapshot Core::Get(const Path& path, const QueryParams& query) const
{
    // The path is not checked here; Client::Read refuses an invalid one before calling. As in
    // Read, the slower work on the node happens after the lock is released.
    NodePtr node;
    {
        std::lock_guard lock(mutex_);
        node = Node::Descend(root_, path.Segments());
    }
    if (query.IsDefault())
        return Snapshot::Of(path.Key(), std::move(node));
    return Snapshot::OfWindow(path.Key(), query.Apply(node.get()));
}

Core::ConnectionId Core::Connect(std::string name, Sink sink)
{
    std::lock_guard lock(mutex_);
    ConnectionId id = nextConnection_++;
    connections_[id] = Connection{std::move(name), std::move(sink)};
    return id;
}

void Core::Disconnect(ConnectionId id)
{
    std::lock_guard lock(mutex_);
    for (auto it = listeners_.begin(); it != listeners_.end();) {
        // Taken first, because UnlistenLocked erases the entry and makes its iterator invalid.
        auto next = std::next(it);
        if (it->second.connection == id)
            UnlistenLocked(it);
        it = next;
    }
    connections_.erase(id);
}

void Core::Listen(ConnectionId who, uint64_t tag, const Path& path, const QueryParams& query, EventType type)
{
    std::lock_guard lock(mutex_);
    auto conn = connections_.find(who);
    if (conn == connections_.end())
        return;
    // A connection has at most one listener for a tag, so attaching with a tag in use replaces the
    // old listener.
    if (auto old = listenerIndex_.find({who, tag}); old != listenerIndex_.end())
        UnlistenLocked(listeners_.find(old->second));
    bool isQuery = !query.IsDefault();
    // The line break separates the path from the query's identifier. A default query leaves the
    // second part empty, so it does not share a view with a real query on the same path.
    std::string id = path.ToString() + '\n' + (isQuery ? query.Identifier() : std::string());
    auto& slot = views_[id];
    // A new view starts from the current tree. An existing one needs no refresh here, because each
    // commit that could affect it has already brought it up to date.
    if (!slot) {
        slot = std::make_unique<View>();
        slot->id = id;
        slot->path = path;
        slot->query = query;
        slot->isQuery = isQuery;
        slot->node = Node::Descend(root_, path.Segments());
        if (isQuery)
            slot->window = query.Apply(slot->node.get());
        viewsByPath_[path.ToString()].push_back(slot.get());
    }
    View& v = *slot;
    ++v.listeners;
    if (type != EventType::Value)
        ++v.childListeners;
    uint64_t seq = nextListener_++;
    v.seqs.push_back(seq);
    // The plain pointer to the view stays valid because views_ owns the view through a unique_ptr,
    // and the view goes only with its last listener.
    listeners_[seq] = Listener{who, tag, type, &v};
    listenerIndex_[{who, tag}] = seq;

    // A value listener starts with the current value and a child-added listener with one event per
    // present child; the other two kinds start with nothing. Sent under the same lock as the
    // registration, so no write can fall between these events and the later ones.
    std::vector<Event> initial;
    if (type == EventType::Value) {
        initial.push_back({tag, type, v.CurrentValue()});
    } else if (type == EventType::ChildAdded) {
        for (auto& e : v.Entries())
            initial.push_back({tag, type, Snapshot::Of(e.key, e.node)});
    }
    if (!initial.empty())
        conn->second.sink(std::move(initial));
}

void Core::Unlisten(ConnectionId who, uint64_t tag)
{
    std::lock_guard lock(mutex_);
    auto idx = listenerIndex_.find({who, tag});
    if (idx != listenerIndex_.end())
        UnlistenLocked(listeners_.find(idx->second));
}

void Core::UnlistenLocked(std::map<uint64_t, Listener>::iterator it)
{
    if (it == listeners_.end())
        return;
    uint64_t seq = it->first;
    // Copied because the erase destroys the original, while its tag, type and view are still
    // needed.
    Listener l = it->second;
    listeners_.erase(it);
    listenerIndex_.erase({l.connection, l.tag});
    View* v = l.view;
    --v->listeners;
    if (l.type != EventType::Value)
        --v->childListeners;
    v->seqs.erase(std::find(v->seqs.begin(), v->seqs.end(), seq));
    // The last listener takes the view with it. The path index holds only a plain pointer, so its
    // entry goes first, while the view's path can still be read. The lookup relies on Listen
    // having indexed every view it made.
    if (v->listeners == 0) {
        auto byPath = viewsByPath_.find(v->path.ToString());
        auto& list = byPath->second;
        list.erase(std::find(list.begin(), list.end(), v));
        if (list.empty())
            viewsByPath_.erase(byPath);
        views_.erase(v->id);
    }
}

size_t Core::ListenerCount() const
{
    std::lock_guard lock(mutex_);
    return listeners_.size();
}

std::vector<Core::WriteRecord> Core::WriteLog() const
{
    std::lock_guard lock(mutex_);
    // Returned as a copy, so the caller can go through it while further writes are logged.
    return log_;
}

void Core::ClearWriteLog()
{
    std::lock_guard lock(mutex_);
    log_.clear();
}

engine::Result<void> Core::LoadSeed(const std::filesystem::path& file)
{
    // A relative seed path is taken from the working folder, as given, not from the data folder.
    std::error_code ec;
    // If the path cannot be made absolute, the read is skipped and the failure takes the same
    // branch as an unreadable file.
    std::filesystem::path full = std::filesystem::absolute(file, ec);
    auto text = ec ? engine::Result<std::string>(engine::Fail(ec.message())) : engine::Files::ReadAllText(full);
    if (!text) {
        engine::Log::Warning("Database: cannot read the seed " + file.string());
        return engine::Fail("Cannot read " + file.string());
    }
    Json seed = Json::parse(*text, nullptr, false);
    if (seed.is_discarded()) {
        engine::Log::Warning("Database: the seed " + file.string() + " is not valid JSON");
        return engine::Fail("Invalid JSON");
    }
    // Written at the root, so the seed replaces whatever the tree held. It goes the way of an
    // ordinary admin write: it is logged, and listeners already attached get events.
    return AdminSet("/", seed);
}

} // namespace services::db
