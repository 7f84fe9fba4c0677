/*
 * Creates a uniquely named folder and deletes it on destruction.
 */
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace testsupport {

TempFolder::TempFolder(std::string_view prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp writes the chosen name over the X's in pattern, which path_ then takes.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temp folder from " + pattern);
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // Filesystem errors go into ec instead of being thrown from the destructor.
    std::filesystem::remove_all(path_, ec);
}

} // namespace testsupport
