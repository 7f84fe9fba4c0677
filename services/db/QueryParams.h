#pragma once

#include "services/db/Node.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services::db {

// What a query asks of the children of one node: an order, optional bounds and a limit. Builders return a
// new value and never fail on the spot: an impossible combination marks the result invalid, and the read or
// listener that uses it reports "Invalid query".
class QueryParams {
public:
    enum class Order { Default, Key, Value, Child };

    QueryParams OrderByChild(std::string_view path) const;
    QueryParams OrderByKey() const;
    QueryParams OrderByValue() const;
    QueryParams StartAt(const engine::Json& value, std::optional<std::string> key = {}) const;
    QueryParams StartAfter(const engine::Json& value, std::optional<std::string> key = {}) const;
    QueryParams EndAt(const engine::Json& value, std::optional<std::string> key = {}) const;
    QueryParams EndBefore(const engine::Json& value, std::optional<std::string> key = {}) const;
    QueryParams EqualTo(const engine::Json& value, std::optional<std::string> key = {}) const;
    QueryParams LimitToFirst(int n) const;
    QueryParams LimitToLast(int n) const;

    // No order, bound or limit: the node itself, children in key order.
    bool IsDefault() const;
    bool Valid() const;
    // Why it is invalid, for the log; empty when valid.
    const std::string& Problem() const;

    // Equal for queries that select the same window, so listeners can share one computed view.
    std::string Identifier() const;

    // The query as REST parameters (name, JSON text) in a fixed order, and back. A bound with a key name adds
    // "<bound>Key" (startAtKey, ...); an open start or end bound is startAfter / endBefore.
    using RestParameter = std::pair<std::string, std::string>;
    std::vector<RestParameter> ToRest() const;
    // Reads the parameters `get` answers (null when absent); what is malformed makes the result invalid.
    static QueryParams FromRest(const std::function<const std::string*(std::string_view)>& get);

    // The selected children of `node` in query order: ordering value, then key. Only the window is copied.
    std::vector<NodeEntry> Apply(const Node* node) const;

private:
    struct Bound {
        NodePtr value;
        std::optional<std::string> key;
        bool inclusive = true;
        bool set = false;
    };

    QueryParams WithStart(const engine::Json& value, std::optional<std::string> key, bool inclusive) const;
    QueryParams WithEnd(const engine::Json& value, std::optional<std::string> key, bool inclusive) const;
    QueryParams WithOrder(Order order, std::vector<std::string> childPath) const;
    QueryParams WithLimit(int n, bool last) const;
    static Bound MakeBound(const engine::Json& value, std::optional<std::string> key, bool inclusive, std::string& problem);
    void Fail(std::string why);
    void CheckBounds();

    const Node* OrderingValue(const NodeEntry& entry) const;
    int CompareToBound(const Node* value, const std::string& key, const Bound& bound) const;
    bool Keeps(const Node* value, const std::string& key) const;

    Order order_ = Order::Default;
    std::vector<std::string> childPath_;
    Bound start_, end_;
    bool equal_ = false;
    int limit_ = 0;
    bool limitLast_ = false;
    std::string problem_;
};

} // namespace services::db
