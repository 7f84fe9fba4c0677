#pragma once

#include "engine/json/Json.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace services::common {

// Reading a stand-in's own state file without throwing: a field of the wrong type reads as the fallback, so a
// hand-edited or older file degrades instead of failing the start-up.
inline std::string TextField(const engine::Json& j, std::string_view key, std::string fallback = {})
{
    if (!j.is_object())
        return fallback;
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

inline int64_t IntField(const engine::Json& j, std::string_view key, int64_t fallback = 0)
{
    if (!j.is_object())
        return fallback;
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int64_t>() : fallback;
}

inline bool BoolField(const engine::Json& j, std::string_view key, bool fallback = false)
{
    if (!j.is_object())
        return fallback;
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// The array under key, or an empty one.
inline const engine::Json& ArrayField(const engine::Json& j, std::string_view key)
{
    static const engine::Json empty = engine::Json::array();
    if (!j.is_object())
        return empty;
    auto it = j.find(key);
    return it != j.end() && it->is_array() ? *it : empty;
}

} // namespace services::common
