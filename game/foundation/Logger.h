#pragma once

#include "engine/core/Result.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillora {

// The app's own log: numbered text files in "Logs" under the persistent data folder, one per start, one a day
// (LogRotator) and one after each zip of the folder, with the engine's log stream captured into the same file.
// Lines look like "HH:mm:ss.fff: TAG: text", in UTC.
//
// A line that comes while no file is open (before Init, between closing one file and opening the next, or when a
// file could not be opened) is held in memory, up to kMaxPendingLines, and written at the top of the next file
// that opens; lines beyond that limit are dropped, so a run that never opens its log cannot grow without bound.
class Logger {
public:
    // Saved preference holding the number of the next log file (default 1).
    static constexpr const char* prefName = "logIndex";
    // Files 1 to NUM_FIRST_N_LOG_FILES_TO_KEEP are kept for good, besides the latest NUM_LOG_FILES_TO_KEEP.
    static constexpr int NUM_LOG_FILES_TO_KEEP = 1000;
    static constexpr int NUM_FIRST_N_LOG_FILES_TO_KEEP = 10;
    static constexpr std::size_t kMaxPendingLines = 1000;

    // Opens the next file and starts capturing the engine's log. Runs once per process; later calls do nothing.
    static void Init();
    static bool IsInited();

    static void LogInfo(std::string_view text);
    static void LogError(std::string_view text);
    static void LogTest(std::string_view text);

    // Packs the whole log folder into "logs.zip" in the persistent data folder and returns the archive's path.
    // Logging carries on in the next file whether or not the archive could be made; a failure comes back as the
    // error, and the caller sends without the archive.
    static engine::Result<std::string> ZipLogFiles();
    // Carries on in the next file. Does nothing before Init.
    static void Rotate();

    static std::filesystem::path LogsDir();
    // The file lines go to; empty before Init.
    static std::filesystem::path LogFilePath();
    static std::filesystem::path ZipPath();

    // Tests: close the file, stop the capture, forget held lines, and let Init run again (as a new process would).
    static void Reset();
};

} // namespace quillora
