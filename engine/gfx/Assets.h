#pragma once

#include "engine/core/Bytes.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Read-only files shipped with the program, addressed by paths relative to the assets folder
// ("Avatars/3.png"). Paths that are absolute or climb out with ".." resolve to nothing.
class Assets {
public:
    // The build's assets folder unless SetRoot changed it.
    static std::filesystem::path Root();
    static void SetRoot(std::filesystem::path root);

    static std::optional<std::filesystem::path> Resolve(std::string_view relativePath);
    static std::optional<std::filesystem::path> Resolve(const std::filesystem::path& root, std::string_view relativePath);

    static std::optional<std::string> ReadText(std::string_view relativePath);
    static std::optional<Bytes> ReadBytes(std::string_view relativePath);

    // Whole-file reads of any path; none when it cannot be opened.
    static std::optional<Bytes> ReadFile(const std::filesystem::path& path);
};

} // namespace engine
