#pragma once

#include "engine/core/Result.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace engine {

// Appends lines to a file (log files). Every line is flushed as it is written, so another reader (the zip of
// the log folder, a crash upload) sees everything written so far while the writer keeps the file open.
class AppendWriter {
public:
    AppendWriter() = default;
    ~AppendWriter() { Close(); }
    AppendWriter(AppendWriter&& other) noexcept;
    AppendWriter& operator=(AppendWriter&& other) noexcept;
    AppendWriter(const AppendWriter&) = delete;
    AppendWriter& operator=(const AppendWriter&) = delete;

    // Opens (creating if needed) for appending; a relative path is under the persistent data folder, which
    // must exist. A writer that was open closes its previous file first.
    Result<void> Open(const std::filesystem::path& path);
    // Writes the text and a newline, then flushes.
    Result<void> WriteLine(std::string_view text);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
};

} // namespace engine
