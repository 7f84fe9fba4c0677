#pragma once

#include "engine/json/Json.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace backend {

// Keeps what it is handed, for tests to read.
class PushServer {
public:
    void AddTokenForUid(std::string uid, std::string token) { tokens.emplace_back(std::move(uid), std::move(token)); }
    void SendToUid(std::string_view, const engine::Json&, const engine::Json&) {}
    std::vector<std::pair<std::string, std::string>> tokens;
};

} // namespace backend
