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
    StateFile() = default;
    StateFile(std::filesystem::path folder, std::string fileName);

    std::optional<engine::Json> Load() const;
    engine::Result<void> Save(const engine::Json& document) const;

    const std::filesystem::path& Path() const { return path_; }
    bool IsSet() const { return !path_.empty(); }

private:
    std::filesystem::path path_;
};

} // namespace services::common
