/*
 * Builds a query description step by step and applies it to a node's children. Each builder copies
 * the object, changes the copy and records the first conflict in problem_, so chains can be shared
 * and branched freely. Apply then selects the window: key order cuts a range out of children that
 * are already sorted, while value and child order filter, trim and sort a list of candidates. An
 * invalid query selects nothing.
 */
#include "services/db/QueryParams.h"

#include "services/db/Ordering.h"
#include "services/db/Path.h"

#include <algorithm>

namespace services::db {

using engine::Json;

// The first problem wins, so the log names the original mistake rather than one that follows from
// it.
void QueryParams::Fail(std::string why)
{
    if (problem_.empty())
        problem_ = std::move(why);
}

QueryParams QueryParams::WithOrder(Order order, std::vector<std::string> childPath) const
{
    QueryParams q = *this;
    if (q.order_ != Order::Default)
        q.Fail("two orderings");
    q.order_ = order;
    q.childPath_ = std::move(childPath);
    // Bounds set before the order could not be judged then, so they are checked again now that the
    // order is known.
    q.CheckBounds();
    return q;
}

QueryParams QueryParams::OrderByChild(std::string_view path) const
{
    Path p = Path::Parse(path);
    if (!p.Valid() || p.IsRoot()) {
        // The order is set even for a bad path, so a second ordering is still noticed and bounds
        // do not look unordered.
        QueryParams q = WithOrder(Order::Child, {});
        q.Fail("invalid child path \"" + std::string(path) + "\"");
        return q;
    }
    return WithOrder(Order::Child, p.Segments());
}

QueryParams QueryParams::OrderByKey() const { return WithOrder(Order::Key, {}); }
QueryParams QueryParams::OrderByValue() const { return WithOrder(Order::Value, {}); }

// An object or array leaves `value` null and reports through `problem`, but the bound still counts
// as set, so a second one is seen as a duplicate.
QueryParams::Bound QueryParams::MakeBound(const Json& value, std::optional<std::string> key, bool inclusive,
    std::string& problem)
{
    Bound b;
    b.set = true;
    b.inclusive = inclusive;
    b.key = std::move(key);
    if (value.is_object() || value.is_array())
        problem = "a bound must be null, a boolean, a number or a string";
    else
        b.value = Node::MakeScalar(value);
    return b;
}

QueryParams QueryParams::WithStart(const Json& value, std::optional<std::string> key, bool inclusive) const
{
    QueryParams q = *this;
    if (q.start_.set)
        q.Fail("two start bounds");
    std::string problem;
    q.start_ = MakeBound(value, std::move(key), inclusive, problem);
    if (!problem.empty())
        q.Fail(problem);
    q.CheckBounds();
    return q;
}

QueryParams QueryParams::WithEnd(const Json& value, std::optional<std::string> key, bool inclusive) const
{
    QueryParams q = *this;
    if (q.end_.set)
        q.Fail("two end bounds");
    std::string problem;
    q.end_ = MakeBound(value, std::move(key), inclusive, problem);
    if (!problem.empty())
        q.Fail(problem);
    q.CheckBounds();
    return q;
}

QueryParams QueryParams::StartAt(const Json& v, std::optional<std::string> k) const { return WithStart(v, std::move(k), true); }
QueryParams QueryParams::StartAfter(const Json& v, std::optional<std::string> k) const { return WithStart(v, std::move(k), false); }
QueryParams QueryParams::EndAt(const Json& v, std::optional<std::string> k) const { return WithEnd(v, std::move(k), true); }
QueryParams QueryParams::EndBefore(const Json& v, std::optional<std::string> k) const { return WithEnd(v, std::move(k), false); }

QueryParams QueryParams::EqualTo(const Json& value, std::optional<std::string> key) const
{
    QueryParams q = *this;
    if (q.start_.set || q.end_.set)
        q.Fail("equalTo with another bound");
    std::string problem;
    // The key is copied for the start and moved only for the end; moving it first would hand the
    // other bound a moved-from string.
    q.start_ = MakeBound(value, key, true, problem);
    q.end_ = MakeBound(value, std::move(key), true, problem);
    if (!problem.empty())
        q.Fail(problem);
    q.equal_ = true;
    q.CheckBounds();
    return q;
}

// Runs after every change of order or bounds, so the order of the calls does not matter. Key order
// compares the child's key with the bound's string value and never looks at the bound's own key,
// which is why only strings without a key name are accepted.
void QueryParams::CheckBounds()
{
    for (const Bound* b : {&start_, &end_}) {
        if (!b->set)
            continue;
        if (order_ == Order::Key) {
            if (b->key)
                Fail("orderByKey takes no key name in a bound");
            if (!b->value || b->value->GetKind() != Node::Kind::String)
                Fail("orderByKey takes string bounds only");
        }
    }
}

QueryParams QueryParams::WithLimit(int n, bool last) const
{
    QueryParams q = *this;
    if (q.limit_ != 0)
        q.Fail("two limits");
    if (n < 1)
        q.Fail("a limit below 1");
    // Zero means "no limit", so a refused count is stored as 1. That keeps the limit marked as set
    // and positive for the size casts in Apply.
    q.limit_ = n < 1 ? 1 : n;
    q.limitLast_ = last;
    return q;
}

QueryParams QueryParams::LimitToFirst(int n) const { return WithLimit(n, false); }
QueryParams QueryParams::LimitToLast(int n) const { return WithLimit(n, true); }

// The problem counts too: FromRest can record one while order, bounds and limit are all still
// unset, and such a query must not pass for a plain read.
bool QueryParams::IsDefault() const
{
    return order_ == Order::Default && !start_.set && !end_.set && limit_ == 0 && problem_.empty();
}

bool QueryParams::Valid() const { return Problem().empty(); }

const std::string& QueryParams::Problem() const
{
    // Bounds without an order are checked here rather than when set, so the calls may come in any order.
    static const std::string unordered = "a bound without an order";
    if (problem_.empty() && order_ == Order::Default && (start_.set || end_.set))
        return unordered;
    return problem_;
}

// Ordering by child "a/b" from 5 with the last 2 gives "c:/a/b|s[5|l2"; an exclusive start would
// read "|s(5". EqualTo(5) and StartAt(5).EndAt(5) both give "|s[5|e[5", as they select the same
// children, so equal_ is left out.
std::string QueryParams::Identifier() const
{
    std::string id;
    switch (order_) {
    case Order::Default: id = "d"; break;
    case Order::Key: id = "k"; break;
    case Order::Value: id = "v"; break;
    case Order::Child:
        id = "c:";
        for (auto& s : childPath_)
            id += "/" + s;
        break;
    }
    auto bound = [&](const char* tag, const Bound& b) {
        if (!b.set)
            return;
        id += tag;
        id += b.inclusive ? "[" : "(";
        id += Node::BuildJson(b.value.get()).dump();
        if (b.key)
            id += "," + Json(*b.key).dump();
    };
    bound("|s", start_);
    bound("|e", end_);
    if (limit_)
        id += (limitLast_ ? "|l" : "|f") + std::to_string(limit_);
    return id;
}

// Returns a borrowed pointer that lives as long as the entry's node. A missing step, or a scalar
// in the middle of the path, gives null, which CompareValues sorts before everything else.
const Node* QueryParams::OrderingValue(const NodeEntry& entry) const
{
    if (order_ == Order::Value)
        return entry.node.get();
    const Node* n = entry.node.get();
    for (auto& seg : childPath_) {
        if (!n || !n->IsObject())
            return nullptr;
        n = n->FindChild(seg);  // raw: the walk over every child must not touch reference counts
    }
    return n;
}

// A bound without a key ties with every child of equal value. With a: 5, b: 5 and c: 5, StartAt(5)
// keeps all three and StartAfter(5) none, while StartAt(5, "b") keeps b and c and StartAfter(5,
// "b") only c.
int QueryParams::CompareToBound(const Node* value, const std::string& key, const Bound& bound) const
{
    if (order_ == Order::Key || order_ == Order::Default)
        return CompareKeys(key, bound.value ? std::string_view(bound.value->AsString()) : std::string_view());
    int c = CompareValues(value, bound.value.get());
    if (c != 0 || !bound.key)
        return c;
    return CompareKeys(key, *bound.key);
}

bool QueryParams::Keeps(const Node* value, const std::string& key) const
{
    if (start_.set) {
        int c = CompareToBound(value, key, start_);
        if (start_.inclusive ? c < 0 : c <= 0)
            return false;
    }
    if (end_.set) {
        int c = CompareToBound(value, key, end_);
        if (end_.inclusive ? c > 0 : c >= 0)
            return false;
    }
    return true;
}

std::vector<NodeEntry> QueryParams::Apply(const Node* node) const
{
    std::vector<NodeEntry> out;
    if (!node || !node->IsObject() || !Valid())
        return out;
    const auto& children = node->Children();

    if (order_ == Order::Key || order_ == Order::Default) {
        // Children are stored in key order: the bounds cut a range and the limit trims one end of it.
        auto first = children.begin();
        auto last = children.end();
        // Each search needs a predicate that is true for a prefix of the range: children before
        // the window here, children not past its end below. With keys "1", "2", "10", "a", a start
        // at "2" and an end before "a" leave "2" and "10"; LimitToLast(1) then keeps "10".
        if (start_.set)
            first = std::partition_point(first, last, [&](const NodeEntry& e) {
                int c = CompareToBound(nullptr, e.key, start_);
                return start_.inclusive ? c < 0 : c <= 0;
            });
        // This search starts from `first`, so even an end bound below the start gives an empty
        // range and the count never goes negative.
        if (end_.set)
            last = std::partition_point(first, last, [&](const NodeEntry& e) {
                int c = CompareToBound(nullptr, e.key, end_);
                return end_.inclusive ? c <= 0 : c < 0;
            });
        auto count = static_cast<size_t>(last - first);
        if (limit_ && count > static_cast<size_t>(limit_)) {
            if (limitLast_)
                first = last - limit_;
            else
                last = first + limit_;
        }
        out.assign(first, last);
        return out;
    }

    // Pairs an entry with its ordering value, so the child path is walked once per child and not
    // again in each comparison. Both pointers borrow from `node`.
    struct Candidate {
        const NodeEntry* entry;
        const Node* value;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(children.size());
    for (auto& e : children) {
        const Node* v = OrderingValue(e);
        if (Keeps(v, e.key))
            candidates.push_back({&e, v});
    }
    // Unique keys break all ties between values, so which children fall inside a limit does not
    // depend on how the algorithms move them.
    auto less = [](const Candidate& a, const Candidate& b) {
        int c = CompareValues(a.value, b.value);
        return c != 0 ? c < 0 : CompareKeys(a.entry->key, b.entry->key) < 0;
    };
    // Partitioning first means only the window gets fully sorted. With values 3, 1, 2 and
    // LimitToLast(2), mid is index 1: the 1 lands before it and is erased, and 3 and 2 remain in
    // either order. The strict size test keeps mid inside the list.
    if (limit_ && candidates.size() > static_cast<size_t>(limit_)) {
        if (limitLast_) {
            auto mid = candidates.end() - limit_;
            std::nth_element(candidates.begin(), mid, candidates.end(), less);
            candidates.erase(candidates.begin(), mid);
        } else {
            auto mid = candidates.begin() + limit_;
            std::nth_element(candidates.begin(), mid, candidates.end(), less);
            candidates.erase(mid, candidates.end());
        }
    }
    // nth_element leaves the kept side unsorted, so this sort is needed with a limit as well.
    std::sort(candidates.begin(), candidates.end(), less);
    out.reserve(candidates.size());
    for (auto& c : candidates)
        out.push_back(*c.entry);
    return out;
}

} // namespace services::db
