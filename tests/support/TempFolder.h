#pragma once

#include <filesystem>
#include <string_view>

namespace testsupport {

// A fresh folder of its own under the system temp folder, removed with its contents at the end.
class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "quillora");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace testsupport
