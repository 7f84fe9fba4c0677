#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The seed corpus of one fuzz harness (fuzz/corpus/<name>), for a test that replays every file of it, so that an
// input the fuzzer found once stays covered.
class FuzzCorpus {
public:
    explicit FuzzCorpus(const std::string& name);

    const std::filesystem::path& Folder() const { return folder_; }
    // The regular files, sorted by name.
    std::vector<std::string> Files() const;
    // The bytes of one of them, exactly as the fuzzer is given them.
    std::string Read(const std::string& file) const;
    bool HasFileStartingWith(const std::string& prefix) const;

    // A file name as a test name (letters and digits kept, anything else "_").
    static std::string TestName(const testing::TestParamInfo<std::string>& info);

private:
    std::filesystem::path folder_;
};

} // namespace testsupport
