#pragma once

#include "engine/core/Result.h"
#include "engine/json/Json.h"

#include <cstddef>
#include <string_view>

namespace quillora {

// Strict JSON parsing with a ceiling on what the tree may cost, for documents that come from other players'
// clients. The grammar, number forms and duplicate-key rule are those of engine::ParseJson; on top of that the
// parse fails, without building further, once the tree would hold more than `maxValues` values (every scalar,
// array and object counts one) or nest deeper than `maxDepth` containers. A shallow tree also keeps the
// recursive copies and comparisons of engine::Json safe.
class BoundedJson {
public:
    static engine::Result<engine::Json> Parse(std::string_view text, size_t maxValues, size_t maxDepth);

    // Whether `value` nests no deeper than `maxDepth` containers (a scalar is depth 0). Walks without recursion.
    static bool DepthAtMost(const engine::Json& value, size_t maxDepth);
};

} // namespace quillora
