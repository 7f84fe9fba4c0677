#pragma once

#include "engine/core/Result.h"
#include "engine/json/Json.h"

#include <filesystem>
#include <optional>
#include <string>

namespace services::common {

// The one JSON document a stand-in keeps in the persistent data folder (its session, its ids, its schedule). A
// save replaces the file atomically, so a crash mid-write leaves the previous state; a missing file is a first
// start and a corrupt one is logged and treated as a first start.
class StateFile {
public:
    // OwnerOnly: the file holds a secret (a session's refresh token) and is readable by its owner alone, from
    // its first byte on.
    enum class Access { Default, OwnerOnly };

    StateFile() = default;
    StateFile(std::filesystem::path folder, std::string fileName, Access access = Access::Default);

    std::optional<engine::Json> Load() const;
    engine::Result<void> Save(const engine::Json& document) const;

    const std::filesystem::path& Path() const { return path_; }
    bool IsSet() const { return !path_.empty(); }

private:
    std::filesystem::path path_;
    Access access_ = Access::Default;
};

} // namespace services::common
