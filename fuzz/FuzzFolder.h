#pragma once

// A data folder of the fuzzing process's own, on a memory file system where there is one: the stores sync every
// save to the disk, which would otherwise take most of the fuzzer's time.

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fuzzfolder {

inline std::filesystem::path Private(const std::string& name)
{
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                               : std::filesystem::temp_directory_path();
    return base / ("quillora-fuzz-" + name + "-" + std::to_string(::getpid()));
}

} // namespace fuzzfolder
