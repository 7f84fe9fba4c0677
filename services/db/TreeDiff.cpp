/*
 * Finds the smallest set of replaced subtrees that turns one tree into another, by walking both
 * child lists side by side in key order.
 */
#include "services/db/TreeDiff.h"

#include "services/db/Ordering.h"

namespace services::db {

namespace {

void Diff(const NodePtr& before, const NodePtr& after, std::vector<std::string>& at, std::vector<TreeChange>& out)
{
    // Trees that share a node are equal below it, so the walk stops there.
    if (before == after)
        return;
    if (!before || !after || !before->IsObject() || !after->IsObject()) {
        if (!Node::Equal(before.get(), after.get()))
            out.push_back({at, after});
        return;
    }
    const auto& a = before->Children();
    const auto& b = after->Children();
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        // An exhausted side yields to the other. From children a, b to b, c: a is removed, b is
        // compared further, and c is added.
        int c = i == a.size() ? 1 : j == b.size() ? -1 : a[i].key == b[j].key ? 0 : CompareKeys(a[i].key, b[j].key);
        const std::string& key = c <= 0 ? a[i].key : b[j].key;
        at.push_back(key);
        if (c < 0)
            out.push_back({at, nullptr});
        else if (c > 0)
            out.push_back({at, b[j].node});
        else
            Diff(a[i].node, b[j].node, at, out);
        // The path is shared by the whole recursion, so each key is taken off again.
        at.pop_back();
        if (c <= 0)
            ++i;
        if (c >= 0)
            ++j;
    }
}

} // namespace

std::vector<TreeChange> DiffTrees(const NodePtr& before, const NodePtr& after)
{
    std::vector<TreeChange> out;
    std::vector<std::string> at;
    Diff(before, after, at, out);
    return out;
}

std::string JoinSegments(const std::vector<std::string>& segments)
{
    std::string out;
    for (auto& s : segments) {
        if (!out.empty())
            out += '/';
        out += s;
    }
    return out;
}

} // namespace services::db
