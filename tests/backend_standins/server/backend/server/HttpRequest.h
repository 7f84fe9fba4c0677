/*
 * Plain data for one HTTP request, with two lookups that return a pointer into its own lists, or
 * null when the name is absent.
 */
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace backend {

struct HttpRequest {
    std::string method;
    std::string target;
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    const std::string* Header(std::string_view name) const;
    const std::string* Query(std::string_view name) const;
};

} // namespace backend
