#pragma once

#include "engine/json/Json.h"

#include <map>
#include <string>
#include <utility>

namespace backend {

// One call of the game REST API whose token and uid checks have passed.
struct ApiCall {
    std::string family, id, operation;          // POST /api/<family>/<id>/<operation> ("register": id empty)
    std::string uid;                            // the verified token's uid (= "User-ID"); empty only where a
                                                // route takes calls before sign-in
    std::string deviceId;                       // "Device-ID"
    engine::Json body;                          // the JSON body, or the multipart "data" field; null when empty
    std::map<std::string, std::string> files;   // multipart parts by name ("drawingJson", "drawingImage", "logs")
};

// What a handler answers: {"success": success, "data": data}; data is always an object, with "reason" on refusals.
struct ApiResult {
    int success = 0;
    engine::Json data = engine::Json::object();
};

// A refusal: a non-zero code and a sentence the client may show.
static inline ApiResult Refuse(int code, std::string reason)
{
    ApiResult result;
    result.success = code;
    result.data["reason"] = std::move(reason);
    return result;
}

// The codes where nothing more particular is said: 1 refused by the game's rules, 2 malformed or failed.
inline constexpr int RefusedByRules = 1;
inline constexpr int Malformed = 2;

} // namespace backend
