#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services::analytics {

using Parameters = std::vector<std::pair<std::string, std::string>>;

// Product analytics: named events with text parameters. Never fails.
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void LogEvent(std::string_view name, Parameters parameters = {}) = 0;
    virtual void SetUserId(std::string_view uid) = 0;
};

} // namespace services::analytics
