#pragma once

#include "engine/core/Result.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace engine {

// The owning JSON tree. Object keys keep the order in which they were first set, as the wire formats need.
using Json = nlohmann::ordered_json;

// Strict JSON (no comments, no trailing commas, nothing after the value). A duplicate key keeps its first place
// and its last value. Never throws: the parser's message comes back in the result.
Result<Json> ParseJson(std::string_view text);

// Compact text for the wire and for files. Integers print as decimals; an integral double below 2^53 prints
// without a fraction ("3", and "0" for -0); other doubles print as their shortest round-trip text ("0.1",
// "1e-07"); NaN and infinities print as null. Strings keep their UTF-8; only '"', '\' and control characters
// are escaped, and bytes that are not valid UTF-8 become U+FFFD. Never throws.
std::string Dump(const Json& value);

// The JSON library's exception message without its "[json.exception.…] " prefix.
std::string JsonErrorMessage(const char* what);

// A float as the number its shortest text names, so 0.1f is stored (and printed) as 0.1 rather than as the
// double 0.10000000149011612. JsonView::AsFloat reads it back bit for bit.
Json JsonFromFloat(float value);

} // namespace engine
