#pragma once

#include "engine/core/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Saved preferences: a small typed key/value store kept in memory and written to prefs.json in the persistent
// data folder. Reads see writes at once; the file changes only on Save. A Get of a key stored with another type
// gives the caller's default. Main thread only.
class Prefs {
public:
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the store atomically (temp file + rename) when it has changed since the last Load or Save.
    // A failure is logged and returned; the store stays dirty so a later Save tries again.
    static Result<void> Save();
    // Replaces the store with the file in the current persistent data folder. A missing file gives an empty
    // store; an unreadable or corrupt one is logged as an error, renamed to prefs.json.corrupt beside it, and
    // gives an empty store that the next Save writes anew. Unsaved changes are dropped, as they would be by a
    // restart. The first use of the store loads it if nobody has.
    static void Load();

    // Whether the store differs from what the file holds.
    static bool Dirty();
    static std::filesystem::path FilePath();
};

} // namespace engine
