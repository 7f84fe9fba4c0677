/*
 * Reads one shared, fixed block of data in two forms: a plain node, or the window of a query.
 * Exists, Value, Tree, Entries and FirstLevel each choose by isWindow, and the child methods build
 * on them. A default snapshot has no data and reads as absent. Only the JSON of a window is filled
 * in later, once for all copies.
 */
#include "services/db/Snapshot.h"

#include "services/db/Ordering.h"
#include "services/db/Path.h"

#include <algorithm>

namespace services::db {

using engine::Json;

Snapshot Snapshot::Of(std::string key, NodePtr node)
{
    auto d = std::make_shared<Data>();
    d->key = std::move(key);
    d->node = std::move(node);
    Snapshot s;
    s.data_ = std::move(d);
    return s;
}

Snapshot Snapshot::OfWindow(std::string key, std::vector<NodeEntry> window)
{
    auto d = std::make_shared<Data>();
    d->key = std::move(key);
    d->window = std::move(window);
    d->isWindow = true;
    Snapshot s;
    s.data_ = std::move(d);
    return s;
}

const std::string& Snapshot::Key() const
{
    // The result is a reference, so the empty key has to outlive the call.
    static const std::string none;
    return data_ ? data_->key : none;
}

bool Snapshot::Exists() const
{
    if (!data_)
        return false;
    return data_->isWindow ? !data_->window.empty() : data_->node != nullptr;
}

std::shared_ptr<const Json> Snapshot::Value() const
{
    static const auto null = std::make_shared<const Json>();
    if (!Exists())
        return null;
    if (!data_->isWindow)
        return data_->node->ToJson();
    // Copies share the flag with the data, so the JSON is built once, and threads that ask at the
    // same moment wait for it. Members are appended in window order.
    std::call_once(data_->jsonOnce, [d = data_.get()] {
        Json out = Json::object();
        out.get_ref<Json::object_t&>().reserve(d->window.size());
        for (auto& e : d->window)
            AppendMember(out, e.key, *e.node->ToJson());
        d->json = std::make_shared<const Json>(std::move(out));
    });
    return data_->json;
}

std::optional<std::string> Snapshot::RawJson() const
{
    if (!Exists())
        return std::nullopt;
    return Value()->dump();
}

NodePtr Snapshot::Tree() const
{
    if (!data_)
        return nullptr;
    if (!data_->isWindow)
        return data_->node;
    if (data_->window.empty())
        return nullptr;
    // The window is in query order, but a diff walks children in key order, so a copy is sorted.
    std::vector<NodeEntry> sorted = data_->window;
    std::sort(sorted.begin(), sorted.end(),
        [](const NodeEntry& a, const NodeEntry& b) { return CompareKeys(a.key, b.key) < 0; });
    return Node::MakeObject(std::move(sorted));
}

// The pointer leads into the shared data and is good only while a snapshot holds it.
const std::vector<NodeEntry>* Snapshot::Entries() const
{
    if (!data_)
        return nullptr;
    if (data_->isWindow)
        return &data_->window;
    if (data_->node && data_->node->IsObject())
        return &data_->node->Children();
    return nullptr;
}

NodePtr Snapshot::FirstLevel(std::string_view key) const
{
    if (!data_)
        return nullptr;
    if (!data_->isWindow)
        return data_->node ? data_->node->Child(key) : nullptr;
    for (auto& e : data_->window)
        if (e.key == key)
            return e.node;
    return nullptr;
}

Snapshot Snapshot::Child(std::string_view path) const
{
    Path p = Path::Parse(path);
    if (!p.Valid() || p.IsRoot())
        return Snapshot::Of(p.Valid() ? std::string() : std::string(path), nullptr);
    NodePtr first = FirstLevel(p.Segments().front());
    // For "a/b", FirstLevel finds a, the descent goes on from segment 1, and the key is "b". In a
    // window, a child outside it is absent.
    return Snapshot::Of(p.Key(), Node::Descend(first, p.Segments(), 1));
}

bool Snapshot::HasChild(std::string_view path) const { return Child(path).Exists(); }

std::vector<Snapshot> Snapshot::Children() const
{
    std::vector<Snapshot> out;
    if (auto entries = Entries()) {
        out.reserve(entries->size());
        for (auto& e : *entries)
            out.push_back(Snapshot::Of(e.key, e.node));
    }
    return out;
}

size_t Snapshot::ChildrenCount() const
{
    auto entries = Entries();
    return entries ? entries->size() : 0;
}

} // namespace services::db
