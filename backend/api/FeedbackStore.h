#pragma once

#include "engine/core/Result.h"
#include "engine/json/Json.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace backend {

// Feedback and reports as the players sent them, in the backend's data folder and never served:
// <folder>/<kind>/<uid or "anonymous">/<unix ms>[-n].json, and beside it each accepted file as
// <same stem>.<part name><extension>. Names are made here; nothing from the request reaches a path.
class FeedbackStore {
public:
    explicit FeedbackStore(std::filesystem::path folder);

    // kind: "feedback" or "reports". files: part name -> bytes; only the names in extensions are kept.
    engine::Result<std::filesystem::path> Keep(std::string_view kind, std::string_view uid, int64_t unixMillis,
                                               const engine::Json& text,
                                               const std::map<std::string, std::string>& files,
                                               const std::map<std::string, std::string>& extensions);

    bool IsSet() const { return !folder_.empty(); }

private:
    std::filesystem::path folder_;
};

} // namespace backend
