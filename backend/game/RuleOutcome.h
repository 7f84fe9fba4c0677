#pragma once

#include "backend/api/ApiCall.h"

#include "engine/json/Json.h"

namespace backend {

// What a game rule decided for one request: the reply, and the database update ({"a/b": value, ...} at the root)
// that goes with it. A refusal carries no update.
struct RuleOutcome {
    ApiResult result;
    engine::Json update = engine::Json::object();
};

inline RuleOutcome Refused(int code, std::string reason) { return RuleOutcome{Refuse(code, std::move(reason)), {}}; }

} // namespace backend
