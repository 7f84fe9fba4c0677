#pragma once

#include "services/crash/Crash.h"

#include <string>
#include <utility>
#include <vector>

namespace services::crash {

// The crash reporter stand-in: records every call in order, whole (nothing truncated, nothing sent).
class LocalCrash : public Crash {
public:
    struct Entry {
        enum class Kind { Log, UserId, CustomKey, NonFatal };
        Kind kind;
        std::string key;   // CustomKey only
        std::string text;  // the line, uid, value or report
    };

    void Log(std::string_view line) override;
    void SetUserId(std::string_view uid) override;
    void SetCustomKey(std::string_view key, std::string_view value) override;
    void RecordNonFatal(std::string_view report) override;

    const std::vector<Entry>& Entries() const { return entries_; }
    const std::string& UserId() const { return userId_; }
    // The latest value of each key, keys in first-set order.
    const std::vector<std::pair<std::string, std::string>>& CustomKeys() const { return keys_; }
    std::vector<std::string> NonFatals() const;

private:
    std::vector<Entry> entries_;
    std::string userId_;
    std::vector<std::pair<std::string, std::string>> keys_;
};

} // namespace services::crash
