/*
 * Turns stored JSON of uncertain shape into typed values, so a missing key, a non-object node or a
 * wrong type gives a fallback or an empty result. TextsOf builds on ListOf, and CurrentMetadata
 * passes the version through IsPlainId before putting it in a path. Nothing here keeps state or
 * writes to the database.
 */
#include "backend/game/UserRecord.h"

#include "backend/db/DbServer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

namespace backend::record {

std::string UserPath(std::string_view uid, std::string_view key)
{
    std::string path = "users/" + std::string(uid);
    if (!key.empty())
        path += "/" + std::string(key);
    return path;
}

int64_t IntOf(const engine::Json& node, std::string_view key, int64_t fallback)
{
    if (!node.is_object())
        return fallback;
    auto it = node.find(key);
    if (it == node.end())
        return fallback;
    if (it->is_number_integer())
        return it->get<int64_t>();
    if (it->is_number_unsigned())
        return static_cast<int64_t>(std::min<uint64_t>(it->get<uint64_t>(), INT64_MAX));
    return fallback;
}

bool BoolOf(const engine::Json& node, std::string_view key, bool fallback)
{
    if (!node.is_object())
        return fallback;
    auto it = node.find(key);
    return it != node.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::string TextOf(const engine::Json& node, std::string_view key)
{
    if (!node.is_object())
        return {};
    auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<engine::Json> ListOf(const engine::Json& value)
{
    if (value.is_array())
        return std::vector<engine::Json>(value.begin(), value.end());
    std::vector<engine::Json> out;
    if (!value.is_object())
        return out;
    // Sorted by number, not by text, so "2" comes before "10". Gaps close up: keys "0" and "2"
    // give two elements. The pointers stay valid because value outlives the map.
    std::map<uint64_t, const engine::Json*> byIndex;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string& key = it.key();
        uint64_t index = 0;
        auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), index);
        // The whole key must be a number: "3a" parses as 3 but stops before its end, so it is
        // skipped.
        if (error == std::errc() && end == key.data() + key.size())
            byIndex.emplace(index, &it.value());
    }
    for (auto& [index, element] : byIndex)
        out.push_back(*element);
    return out;
}

std::vector<std::string> TextsOf(const engine::Json& value)
{
    std::vector<std::string> out;
    for (const auto& element : ListOf(value)) {
        if (element.is_string())
            out.push_back(element.get<std::string>());
        else if (element.is_number_integer())
            out.push_back(element.dump());
    }
    return out;
}

int64_t AddToBalance(int64_t balance, int64_t amount)
{
    // Both sides are clamped before the sum, which is then at most 2^41 and cannot overflow. A
    // negative amount counts as 0, so this cannot take anything away: -5 plus 10 gives 10.
    return std::clamp<int64_t>(std::clamp<int64_t>(balance, 0, MaxBalance) + std::clamp<int64_t>(amount, 0, MaxBalance),
                               0, MaxBalance);
}

bool IsPlainId(std::string_view id, size_t maxLength)
{
    // The cast matters: isalnum is undefined for negative char values.
    return !id.empty() && id.size() <= maxLength &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

engine::Json CurrentMetadata(const DbServer& db, const engine::Json& seeded)
{
    const engine::Json version = db.Read("metadata/version");
    std::string key;
    if (version.is_string())
        key = version.get<std::string>();
    else if (version.is_number_integer())
        key = version.dump();
    // An empty version, or one such as "1.2", falls through to the seeded document.
    if (IsPlainId(key)) {
        engine::Json document = db.Read("metadata/" + key);
        if (document.is_object())
            return document;
    }
    return seeded;
}

} // namespace backend::record
