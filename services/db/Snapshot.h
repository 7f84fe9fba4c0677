#pragma once

#include "engine/json/JsonView.h"

#include "services/db/Node.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services::db {

// An immutable picture of one node at one moment. Copies are cheap and share the same data. A plain snapshot
// lists children in key order; a query snapshot holds only the query's window, in query order, and its
// Value() and RawJson() keep that order too.
class Snapshot {
public:
    // A null snapshot: not there, no children.
    Snapshot() = default;
    static Snapshot Of(std::string key, NodePtr node);
    static Snapshot OfWindow(std::string key, std::vector<NodeEntry> window);

    // The last segment of the path ("" for the root).
    const std::string& Key() const;
    bool Exists() const;
    // Null JSON when absent; never a null pointer. Built on first use and shared.
    std::shared_ptr<const engine::Json> Value() const;
    // Compact JSON text of Value(); none when absent.
    std::optional<std::string> RawJson() const;
    // The lenient reader over Value(); it keeps the value alive and carries the snapshot's child order.
    engine::JsonView View() const { return engine::JsonView(Value()); }

    // The tree this snapshot shows: the node itself, or for a query snapshot an object of the window's children
    // (null when empty). What mirrors and stream servers diff.
    NodePtr Tree() const;

    bool HasChild(std::string_view path) const;
    Snapshot Child(std::string_view path) const;
    std::vector<Snapshot> Children() const;
    size_t ChildrenCount() const;

private:
    struct Data {
        std::string key;
        NodePtr node;                   // plain snapshot
        std::vector<NodeEntry> window;  // query snapshot (node stays null)
        bool isWindow = false;
        mutable std::once_flag jsonOnce;
        mutable std::shared_ptr<const engine::Json> json;
    };
    const std::vector<NodeEntry>* Entries() const;
    NodePtr FirstLevel(std::string_view key) const;

    std::shared_ptr<const Data> data_;
};

} // namespace services::db
