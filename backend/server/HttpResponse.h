/*
 * Holds one reply as plain data until the connection writes it; left at its defaults it is a 200
 * with no body.
 */
#pragma once

#include "engine/json/Json.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace backend {

struct HttpResponse {
    int status = 200;
    // When empty, no Content-Type header is sent.
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    static HttpResponse Json(int status, const engine::Json& body);
    static HttpResponse Error(int status, std::string_view message);  // {"error": message}
};

} // namespace backend
