/*
 * Converts JSON to a tree of shared nodes and back, and applies writes by building new nodes along
 * the written paths while sharing the rest. Absence is a null pointer: JSON null, empty objects
 * and empty arrays all end up as one, so no empty object is stored. Children stay sorted by
 * CompareKeys, which lookups, merges and comparison rely on. A write that changes nothing returns
 * the very pointer it was given, so callers detect change by comparing pointers.
 */
#include "services/db/Node.h"

#include "services/db/Ordering.h"
#include "services/db/Path.h"

#include <algorithm>
#include <cmath>

namespace services::db {

using engine::Json;

namespace {

// Only an object with exactly this one member counts. With a second member beside it, the object
// is converted as ordinary children and its keys are checked.
bool IsTimestampPlaceholder(const Json& value)
{
    if (!value.is_object() || value.size() != 1)
        return false;
    auto it = value.begin();
    return it.key() == ".sv" && it.value().is_string() && it.value().get_ref<const std::string&>() == "timestamp";
}

} // namespace

// Appends straight to the container under the ordered map, skipping the search for an equal key.
// The caller must therefore pass each key once, and `object` must already be a JSON object.
void AppendMember(Json& object, const std::string& key, Json value)
{
    auto& members = object.get_ref<Json::object_t&>();
    members.Json::object_t::Container::emplace_back(key, std::move(value));
}

// Brings numbers to one form, so that equal values get equal kinds: 3.0 is stored as Int 3, while
// 3.5 stays Double. Null and non-scalar types give a null pointer.
NodePtr Node::MakeScalar(const Json& scalar)
{
    auto node = std::make_shared<Node>();
    switch (scalar.type()) {
    case Json::value_t::boolean:
        node->kind_ = Kind::Bool;
        node->bool_ = scalar.get<bool>();
        return node;
    case Json::value_t::number_integer:
        node->kind_ = Kind::Int;
        node->int_ = scalar.get<int64_t>();
        return node;
    case Json::value_t::number_unsigned: {
        auto u = scalar.get<uint64_t>();
        if (u <= static_cast<uint64_t>(INT64_MAX)) {
            node->kind_ = Kind::Int;
            node->int_ = static_cast<int64_t>(u);
        } else {
            node->kind_ = Kind::Double;
            node->double_ = static_cast<double>(u);
        }
        return node;
    }
    case Json::value_t::number_float: {
        double d = scalar.get<double>();
        if (!std::isfinite(d))
            return nullptr;  // no JSON form; stored as absent
        // The upper bound is strict because 2^63 is a valid double but one past INT64_MAX, and
        // casting it would be undefined. The lower bound, -2^63, fits exactly.
        if (d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
            node->kind_ = Kind::Int;
            node->int_ = static_cast<int64_t>(d);
        } else {
            node->kind_ = Kind::Double;
            node->double_ = d;
        }
        return node;
    }
    case Json::value_t::string:
        node->kind_ = Kind::String;
        node->string_ = scalar.get_ref<const std::string&>();
        return node;
    default:
        return nullptr;
    }
}

// Expects unique keys in CompareKeys order and no null nodes. Returning null for an empty list is
// what makes a parent vanish with its last child.
NodePtr Node::MakeObject(std::vector<NodeEntry> sortedChildren)
{
    if (sortedChildren.empty())
        return nullptr;
    auto node = std::make_shared<Node>();
    node->kind_ = Kind::Object;
    node->children_ = std::move(sortedChildren);
    return node;
}

engine::Result<NodePtr> Node::FromJson(const Json& value, int64_t now) { return FromJsonAt(value, now); }

// Recurses with the same `now`, so all time stamps in one value agree. The first bad key at any
// depth fails the whole conversion.
engine::Result<NodePtr> Node::FromJsonAt(const Json& value, int64_t now)
{
    if (value.is_array()) {
        std::vector<NodeEntry> children;
        children.reserve(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
            auto child = FromJsonAt(value[i], now);
            // A failed result ends the conversion, while a good result holding null is merely left
            // out. [7, null, 9] becomes "0": 7 and "2": 9, keeping the original indexes.
            if (!child)
                return child;
            if (*child)
                children.push_back({std::to_string(i), std::move(*child)});
        }
        return MakeObject(std::move(children));  // "0".."n-1" are already in key order
    }
    if (value.is_object()) {
        if (IsTimestampPlaceholder(value)) {
            auto node = std::make_shared<Node>();
            node->kind_ = Kind::Int;
            node->int_ = now;
            return NodePtr(node);
        }
        std::vector<NodeEntry> children;
        children.reserve(value.size());
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!Path::IsValidKey(it.key()))
                return engine::Fail("Invalid path");
            auto child = FromJsonAt(it.value(), now);
            if (!child)
                return child;
            if (*child)
                children.push_back({it.key(), std::move(*child)});
        }
        // The input's member order is arbitrary, but the binary search in Find and the merges need
        // key order.
        std::sort(children.begin(), children.end(),
            [](const NodeEntry& a, const NodeEntry& b) { return CompareKeys(a.key, b.key) < 0; });
        return MakeObject(std::move(children));
    }
    return MakeScalar(value);
}

namespace {
const NodeEntry* Find(const std::vector<NodeEntry>& children, std::string_view key)
{
    // Records are narrow: a plain scan of a few keys (mostly rejected on length) beats a binary search that
    // must run the key order on each probe.
    if (children.size() <= 8) {
        for (auto& e : children)
            if (e.key == key)
                return &e;
        return nullptr;
    }
    // The search gives the first key not below the wanted one, which may be a different key, hence
    // the equality test.
    auto it = std::lower_bound(children.begin(), children.end(), key,
        [](const NodeEntry& e, std::string_view k) { return CompareKeys(e.key, k) < 0; });
    return it != children.end() && it->key == key ? &*it : nullptr;
}
} // namespace

NodePtr Node::Child(std::string_view key) const
{
    const NodeEntry* e = Find(children_, key);
    return e ? e->node : nullptr;
}

// Borrows the child without sharing ownership, so the pointer is good only while something keeps
// the child alive.
const Node* Node::FindChild(std::string_view key) const
{
    const NodeEntry* e = Find(children_, key);
    return e ? e->node.get() : nullptr;
}

NodePtr Node::Descend(const NodePtr& node, const std::vector<std::string>& segments, size_t from)
{
    const NodePtr* current = &node;
    NodePtr holder;
    for (size_t i = from; i < segments.size(); ++i) {
        if (!*current)
            return nullptr;
        // `current` may already point at `holder`. Child returns an owning pointer before the
        // assignment releases the old node, so the step down is sound. A scalar has no children
        // and yields null here.
        holder = (*current)->Child(segments[i]);
        current = &holder;
    }
    return *current;
}

// Shared subtrees match on the pointer alone, so comparing two versions of a tree only descends
// where they differ. Objects compare position by position, which works because both sides are
// sorted.
bool Node::Equal(const Node* a, const Node* b)
{
    if (a == b)
        return true;
    if (!a || !b || a->kind_ != b->kind_)
        return false;
    switch (a->kind_) {
    case Kind::Bool: return a->bool_ == b->bool_;
    case Kind::Int: return a->int_ == b->int_;
    case Kind::Double: return a->double_ == b->double_;
    case Kind::String: return a->string_ == b->string_;
    case Kind::Object:
        if (a->children_.size() != b->children_.size())
            return false;
        for (size_t i = 0; i < a->children_.size(); ++i) {
            if (a->children_[i].key != b->children_[i].key
                || !Equal(a->children_[i].node.get(), b->children_[i].node.get()))
                return false;
        }
        return true;
    }
    return false;
}

// Replaces the value at `segments` from index `from` on, with null meaning removal. Only objects
// along the path are rebuilt; siblings are shared with the old tree.
NodePtr Node::SetAt(const NodePtr& node, const std::vector<std::string>& segments, size_t from, const NodePtr& value)
{
    // Keeping the old pointer for an equal value lets the callers above see that nothing changed.
    if (from == segments.size())
        return Equal(node.get(), value.get()) ? node : value;
    const std::string& key = segments[from];
    bool isObject = node && node->IsObject();
    NodePtr oldChild = isObject ? node->Child(key) : nullptr;
    NodePtr newChild = SetAt(oldChild, segments, from + 1, value);
    if (newChild == oldChild)
        return node;  // nothing below changed (a scalar here stays when only absent children were removed)

    std::vector<NodeEntry> children;
    if (isObject) {
        const auto& old = node->children_;
        auto pos = std::lower_bound(old.begin(), old.end(), key,
            [](const NodeEntry& e, const std::string& k) { return CompareKeys(e.key, k) < 0; });
        children.reserve(old.size() + 1);
        children.insert(children.end(), old.begin(), pos);
        bool present = pos != old.end() && pos->key == key;
        if (newChild)
            children.push_back({key, newChild});
        // Skips the old entry when the key was present, since its replacement is already in, or it
        // is being removed.
        children.insert(children.end(), present ? pos + 1 : pos, old.end());
    } else if (newChild) {
        children.push_back({key, newChild});  // a scalar overwritten by an object
    }
    // Removing a/b from {a: {b: 1}} gives null for a, which then drops a from the root and leaves
    // the root null too.
    return MakeObject(std::move(children));
}

// Gives the result of applying the writes in their given order, but rebuilds shared ancestors just
// once when no paths overlap.
NodePtr Node::SetMany(const NodePtr& node, std::vector<Write> writes)
{
    if (writes.empty())
        return node;
    std::vector<const Write*> sorted;
    sorted.reserve(writes.size());
    for (auto& w : writes)
        sorted.push_back(&w);
    std::sort(sorted.begin(), sorted.end(), [](const Write* a, const Write* b) { return a->segments < b->segments; });
    // In segment order a path that is another's prefix sits right before one that extends it. Overlapping
    // writes depend on their order, so they go one by one.
    for (size_t i = 0; i + 1 < sorted.size(); ++i) {
        const auto& a = sorted[i]->segments;
        const auto& b = sorted[i + 1]->segments;
        // Checking neighbours is enough, as whatever sorts between a prefix and its extension
        // starts with that prefix too. Equal paths also match, and there the later write wins.
        if (a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin())) {
            NodePtr current = node;
            for (auto& w : writes)
                current = SetAt(current, w.segments, 0, w.value);
            return current;
        }
    }
    return MergeWrites(node, sorted, 0);
}

// All `writes` share their first `depth` segments and none is a prefix of another.
NodePtr Node::MergeWrites(const NodePtr& node, std::vector<const Write*>& writes, size_t depth)
{
    if (writes.size() == 1)
        return SetAt(node, writes[0]->segments, depth, writes[0]->value);
    // Two or more writes remain, and none is a prefix of another, so each has a segment at
    // `depth`. SetMany sorted by plain text, which puts "10" before "2", so the order must be
    // redone by key.
    std::stable_sort(writes.begin(), writes.end(), [depth](const Write* a, const Write* b) {
        return CompareKeys(a->segments[depth], b->segments[depth]) < 0;
    });
    static const std::vector<NodeEntry> none;
    // A missing node or a scalar counts as having no children, so a child written below replaces
    // it.
    const auto& old = node && node->IsObject() ? node->children_ : none;
    std::vector<NodeEntry> children;
    children.reserve(old.size() + writes.size());
    bool changed = false;
    size_t o = 0;
    for (size_t g = 0; g < writes.size();) {
        const std::string& key = writes[g]->segments[depth];
        size_t end = g + 1;
        while (end < writes.size() && writes[end]->segments[depth] == key)
            ++end;
        while (o < old.size() && CompareKeys(old[o].key, key) < 0)
            children.push_back(old[o++]);
        NodePtr oldChild;
        if (o < old.size() && old[o].key == key)
            oldChild = old[o++].node;
        std::vector<const Write*> group(writes.begin() + static_cast<std::ptrdiff_t>(g),
            writes.begin() + static_cast<std::ptrdiff_t>(end));
        NodePtr newChild = MergeWrites(oldChild, group, depth + 1);
        if (newChild != oldChild)
            changed = true;
        if (newChild)
            children.push_back({key, std::move(newChild)});
        g = end;
    }
    // Hands back the original node, which also keeps a scalar in place when the writes only
    // removed absent children.
    if (!changed)
        return node;
    children.insert(children.end(), old.begin() + static_cast<std::ptrdiff_t>(o), old.end());
    return MakeObject(std::move(children));
}

Json Node::BuildJson() const
{
    switch (kind_) {
    case Kind::Bool: return bool_;
    case Kind::Int: return int_;
    case Kind::Double: return double_;
    case Kind::String: return string_;
    case Kind::Object: break;
    }
    Json out = Json::object();
    out.get_ref<Json::object_t&>().reserve(children_.size());
    // Children are unique and sorted, so appending without a duplicate check is correct and the
    // JSON comes out in key order.
    for (auto& child : children_)
        AppendMember(out, child.key, child.node->BuildJson());
    return out;
}

// Built on the first call and then shared; call_once makes concurrent first callers wait for one
// build. Caching works because the node's content stays fixed once built. Nodes below do not get
// their own caches filled.
std::shared_ptr<const Json> Node::ToJson() const
{
    std::call_once(jsonOnce_, [this] { json_ = std::make_shared<const Json>(BuildJson()); });
    return json_;
}

} // namespace services::db
