/*
 * Keeps the database as one JSON tree in memory, with no file, rules or network. Writes funnel
 * through ServerUpdate, which checks the paths, normalizes each value and places it with SetAt;
 * Read walks the same split keys down the tree. Empty branches are pruned on the way, so an absent
 * value and an emptied one both read as null.
 */
#include "backend/db/DbServer.h"

#include <vector>

namespace backend {

namespace {

// "/a/b/" gives {"a", "b"}, while "a//b" fails on the empty key. A path of slashes alone gives an
// empty list, which Read takes as the root and ServerUpdate refuses.
engine::Result<std::vector<std::string>> Split(std::string_view path)
{
    std::vector<std::string> out;
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    size_t pos = 0;
    while (pos < path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string_view::npos)
            slash = path.size();
        std::string key(path.substr(pos, slash - pos));
        if (key.empty() || key.find_first_of(".#$[]") != std::string::npos)
            return engine::Fail("invalid path");
        out.push_back(std::move(key));
        pos = slash + 1;
    }
    return out;
}

// Children are normalized first, so emptiness spreads upwards: [null, "x", {}] becomes {"1": "x"},
// and [[], {}] becomes null.
engine::Json Normalized(const engine::Json& value)
{
    if (value.is_array() || value.is_object()) {
        engine::Json out = engine::Json::object();
        if (value.is_array()) {
            for (size_t i = 0; i < value.size(); ++i)
                if (auto child = Normalized(value[i]); !child.is_null())
                    out[std::to_string(i)] = std::move(child);
        } else {
            for (const auto& [key, child] : value.items())
                if (auto n = Normalized(child); !n.is_null())
                    out[key] = std::move(n);
        }
        return out.empty() ? engine::Json() : out;
    }
    return value;
}

// Writes by recursion and prunes on the way back. Setting a/b to null in {"a": {"b": 1}} erases b,
// turns the empty a into null, and the caller then erases a.
void SetAt(engine::Json& node, const std::vector<std::string>& keys, size_t i, engine::Json value)
{
    if (i == keys.size()) {
        node = std::move(value);
        return;
    }
    if (!node.is_object())
        node = engine::Json::object();
    SetAt(node[keys[i]], keys, i + 1, std::move(value));
    if (node[keys[i]].is_null())
        node.erase(keys[i]);
    // The root is left as an empty object instead of null, so the tree stays an object.
    if (node.empty() && i > 0)
        node = nullptr;
}

} // namespace

DbServer::DbServer(HttpServer&, const TokenVerifier&, std::filesystem::path, std::string) {}

engine::Result<void> DbServer::ServerSet(std::string_view path, const engine::Json& value)
{
    engine::Json update = engine::Json::object();
    update[std::string(path)] = value;
    return ServerUpdate(update);
}

engine::Result<void> DbServer::ServerUpdate(const engine::Json& rootPathToValue)
{
    if (!rootPathToValue.is_object())
        return engine::Fail("an update must be an object");
    // All paths are checked before the first write, so one bad path leaves the tree untouched.
    for (const auto& [path, value] : rootPathToValue.items())
        if (auto keys = Split(path); !keys || keys->empty())
            return engine::Fail("invalid path " + path);
    for (const auto& [path, value] : rootPathToValue.items())
        SetAt(tree_, *Split(path), 0, Normalized(value));
    return engine::Ok();
}

// A null value makes SetAt erase the key, so removing is just a set.
engine::Result<void> DbServer::ServerRemove(std::string_view path) { return ServerSet(path, nullptr); }

engine::Json DbServer::Read(std::string_view path) const
{
    auto keys = Split(path);
    if (!keys)
        return nullptr;
    const engine::Json* node = &tree_;
    for (const auto& key : *keys) {
        if (!node->is_object() || !node->contains(key))
            return nullptr;
        node = &(*node)[key];
    }
    // Only the root can be an empty object here, and it reads as null like any other empty place.
    return node->empty() && node->is_object() ? engine::Json() : *node;
}

} // namespace backend
