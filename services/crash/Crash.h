#pragma once

#include <string_view>

namespace services::crash {

// The crash reporter: breadcrumbs, the user and custom keys attached to reports, and non-fatal reports. Never
// fails.
class Crash {
public:
    virtual ~Crash() = default;
    virtual void Log(std::string_view line) = 0;
    virtual void SetUserId(std::string_view uid) = 0;
    virtual void SetCustomKey(std::string_view key, std::string_view value) = 0;
    virtual void RecordNonFatal(std::string_view report) = 0;
};

} // namespace services::crash
