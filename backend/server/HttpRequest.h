#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace backend {

// One request as the handlers see it: the target split and percent-decoded, headers and body as received.
struct HttpRequest {
    std::string method;                                        // "GET", "POST", "PUT", "PATCH", "DELETE"
    std::string target;                                        // as sent, with the query
    std::string path;                                          // percent-decoded, without the query
    std::vector<std::pair<std::string, std::string>> query;    // percent-decoded, in order
    std::vector<std::pair<std::string, std::string>> headers;  // in order, names as sent
    std::string body;

    const std::string* Header(std::string_view name) const;  // case-insensitive; null when absent
    const std::string* Query(std::string_view name) const;   // null when absent

    // Fills target, path and query from a request target. False when the target is not a path ("*", an
    // absolute URL) or holds a bad percent escape.
    bool SetTarget(std::string_view requestTarget);
};

} // namespace backend
