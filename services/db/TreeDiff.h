#pragma once

#include "services/db/Node.h"

#include <string>
#include <vector>

namespace services::db {

// One write of a difference: the value (null removes) at a path relative to the diffed node.
struct TreeChange {
    std::vector<std::string> segments;
    NodePtr value;
};

// The fewest writes that turn `before` into `after`: unchanged subtrees (shared or equal) are skipped, objects
// are compared child by child, anything else is written whole. Empty when the two are equal.
std::vector<TreeChange> DiffTrees(const NodePtr& before, const NodePtr& after);

// "a/b" for the segments; "" for the node itself.
std::string JoinSegments(const std::vector<std::string>& segments);

} // namespace services::db
