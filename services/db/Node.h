#pragma once

#include "engine/core/Result.h"
#include "engine/json/Json.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace services::db {

class Node;
// Nodes are immutable and shared between tree versions: a write copies only the nodes on its path, so an
// untouched subtree keeps its pointer and "same pointer" means "unchanged". An absent node is a null pointer.
using NodePtr = std::shared_ptr<const Node>;

struct NodeEntry {
    std::string key;
    NodePtr node;
};

// One node of the stored tree: a scalar (bool, integer, double, string) or an object whose children are kept
// sorted in key order and never empty.
class Node {
public:
    enum class Kind : uint8_t { Bool, Int, Double, String, Object };

    // The stored form of a written value: an integral double becomes an integer, an array an object keyed
    // "0".."n-1", null and {} nothing, and {".sv":"timestamp"} the given time. Fails on a key that is not a
    // valid path segment.
    static engine::Result<NodePtr> FromJson(const engine::Json& value, int64_t now);
    static NodePtr MakeScalar(const engine::Json& scalar);

    Kind GetKind() const { return kind_; }
    bool IsObject() const { return kind_ == Kind::Object; }
    bool AsBool() const { return bool_; }
    int64_t AsInt() const { return int_; }
    double AsDouble() const { return kind_ == Kind::Int ? static_cast<double>(int_) : double_; }
    const std::string& AsString() const { return string_; }
    const std::vector<NodeEntry>& Children() const { return children_; }

    NodePtr Child(std::string_view key) const;
    // The same without touching reference counts, for walks over many children.
    const Node* FindChild(std::string_view key) const;
    static NodePtr Descend(const NodePtr& node, const std::vector<std::string>& segments, size_t from = 0);

    // Deep equality; shared subtrees compare by pointer first.
    static bool Equal(const Node* a, const Node* b);

    // `node` with the value at segments[from..] replaced (nullptr removes it). Returns `node` itself when
    // nothing changes; an object left without children collapses to nullptr, up the chain.
    static NodePtr SetAt(const NodePtr& node, const std::vector<std::string>& segments, size_t from,
        const NodePtr& value);

    // Several writes as one: each (path below `node`, value) applied as SetAt would, in the given order.
    // Paths that do not overlap are merged level by level, so a node is rebuilt once however many of its
    // children change.
    struct Write {
        std::vector<std::string> segments;
        NodePtr value;
    };
    static NodePtr SetMany(const NodePtr& node, std::vector<Write> writes);

    // The node as JSON, children in key order. Built once per node and shared by every snapshot of it.
    std::shared_ptr<const engine::Json> ToJson() const;
    // Builds without caching.
    engine::Json BuildJson() const;
    static engine::Json BuildJson(const Node* node) { return node ? node->BuildJson() : engine::Json(); }

    // Builds an object node from children already sorted in key order (none of them null, keys unique).
    static NodePtr MakeObject(std::vector<NodeEntry> sortedChildren);

    Node() = default;

private:
    static NodePtr MergeWrites(const NodePtr& node, std::vector<const Write*>& writes, size_t depth);
    static engine::Result<NodePtr> FromJsonAt(const engine::Json& value, int64_t now);

    // What queries read on every child comes first, to share a cache line.
    Kind kind_ = Kind::Object;
    bool bool_ = false;
    int64_t int_ = 0;
    double double_ = 0;
    std::vector<NodeEntry> children_;
    std::string string_;
    mutable std::once_flag jsonOnce_;
    mutable std::shared_ptr<const engine::Json> json_;
};

// Appends members to a JSON object without the per-insert duplicate scan of ordered_json (quadratic on wide
// nodes); the caller guarantees the keys are unique.
void AppendMember(engine::Json& object, const std::string& key, engine::Json value);

} // namespace services::db
