#pragma once

#include "engine/core/Result.h"
#include "engine/json/Json.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace backend {

class HttpServer;
class TokenVerifier;

// A database that keeps its tree in memory as the database core would: arrays as objects keyed "0", "1", ...,
// null and empty values store nothing.
class DbServer {
public:
    DbServer(HttpServer& http, const TokenVerifier& tokens, std::filesystem::path sqliteFile, std::string prefix = "/db");
    bool Open() { return true; }
    engine::Result<void> ServerSet(std::string_view path, const engine::Json& value);
    engine::Result<void> ServerUpdate(const engine::Json& rootPathToValue);
    engine::Result<void> ServerRemove(std::string_view path);
    engine::Json Read(std::string_view path) const;
    void SetClock(std::function<int64_t()> unixMillis) { clock_ = std::move(unixMillis); }

private:
    engine::Json tree_ = engine::Json::object();
    std::function<int64_t()> clock_;
};

} // namespace backend
