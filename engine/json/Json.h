#pragma once

#include <nlohmann/json.hpp>

namespace engine {

// The owning JSON tree. Object keys keep the order in which they were first set, as the wire formats need.
using Json = nlohmann::ordered_json;

} // namespace engine
