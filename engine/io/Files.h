#pragma once

#include "engine/core/Bytes.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// File helpers over the persistent data folder. A relative path is taken under PersistentDataPath(); failures
// come back as results carrying the reason, never as exceptions.
class Files {
public:
    using Path = std::filesystem::path;

    // The app sets it from --data-dir, tests to a temp folder. Until set, relative paths are taken as given.
    static void SetPersistentDataPath(const Path& path);
    static const Path& PersistentDataPath();
    // `path` as the helpers below see it.
    static Path Resolve(const Path& path);

    // What a read takes at most unless the caller names another ceiling: far above any file the app keeps.
    static constexpr uint64_t kMaxReadBytes = 64u << 20;

    // Regular files only, of at most maxBytes: a FIFO, a device (a link to /dev/zero) or an endless file in
    // place of a file the app keeps is an error, never a read that blocks or fills the memory.
    static Result<Bytes> ReadAllBytes(const Path& path, uint64_t maxBytes = kMaxReadBytes);
    // UTF-8 text; a leading byte order mark is dropped.
    static Result<std::string> ReadAllText(const Path& path, uint64_t maxBytes = kMaxReadBytes);
    // Creates or truncates the file; the folder must exist. Text is written without a byte order mark.
    static Result<void> WriteAllText(const Path& path, std::string_view text);
    static Result<void> WriteAllBytes(const Path& path, std::span<const uint8_t> bytes);
    // Writes a temp file beside the target, then renames it over the target: readers (and a crash half-way)
    // see either the old contents or the new, never a torn file.
    static Result<void> WriteAtomic(const Path& path, std::string_view contents);
    static Result<void> WriteAtomic(const Path& path, std::span<const uint8_t> contents);

    // Files only. Without `overwrite`, an existing target is an error and stays untouched.
    static Result<void> Copy(const Path& from, const Path& to, bool overwrite);
    static Result<void> Move(const Path& from, const Path& to, bool overwrite);
    // A file or an empty folder; deleting something that is not there succeeds.
    static Result<void> Delete(const Path& path);
    // With any missing parents; an existing folder is fine.
    static Result<void> CreateFolder(const Path& path);
    static bool Exists(const Path& path);
    // Names of the entries (files and folders) in a folder, sorted bytewise.
    static Result<std::vector<std::string>> List(const Path& folder);

    // Whether a name built from outside data (a room, drawing or user id) can be used as one file name: not
    // empty, not "." or "..", no "..", no separators, no control characters.
    static bool IsSafeName(std::string_view name);
};

} // namespace engine
