#pragma once

#include "engine/core/Bytes.h"
#include "engine/core/Result.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Zip archives (libzip). Relative paths are under the persistent data folder, as for Files.
class Zip {
public:
    // Packs every file under `folder` into a new archive at `zipPath` (replacing one that is there): entry names
    // relative to the folder with '/' separators, sorted, deflated. Each file is read whole first, so one that is
    // still being appended goes in as far as it was written. On failure no archive is left at `zipPath` and the
    // error is returned. The archive itself is skipped when it lies inside the folder.
    static Result<void> CreateFromFolder(const std::filesystem::path& folder, const std::filesystem::path& zipPath);

    // Every file entry of an archive with its contents, in archive order.
    static Result<std::vector<std::pair<std::string, Bytes>>> ReadAll(const std::filesystem::path& zipPath);
};

} // namespace engine
