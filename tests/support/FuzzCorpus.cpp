/*
 * Lists and reads the corpus files of one fuzz harness from the source tree, and turns their names
 * into names for parameterized tests.
 */
#include "tests/support/FuzzCorpus.h"

#include "engine/io/Files.h"

#include <algorithm>
#include <cctype>

namespace testsupport {

FuzzCorpus::FuzzCorpus(const std::string& name)
    : folder_(std::filesystem::path(QUILLORA_SOURCE_DIR) / "fuzz" / "corpus" / name)
{
}

std::vector<std::string> FuzzCorpus::Files() const
{
    std::vector<std::string> names;
    std::error_code ec;
    // With ec a missing folder gives an empty list instead of an exception. Directory order is
    // unspecified, hence the sort.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string FuzzCorpus::Read(const std::string& file) const
{
    auto bytes = engine::Files::ReadAllBytes(folder_ / file);
    // Does not end the test; an unreadable file is reported and read as empty.
    EXPECT_TRUE(bytes) << bytes.error();
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

bool FuzzCorpus::HasFileStartingWith(const std::string& prefix) const
{
    auto names = Files();
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
}

std::string FuzzCorpus::TestName(const testing::TestParamInfo<std::string>& info)
{
    std::string name;
    // gtest accepts only letters, digits and underscores here: "a-1.json" becomes "a_1_json".
    for (char c : info.param)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

} // namespace testsupport
