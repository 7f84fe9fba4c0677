/*
 * Loads and saves one JSON document at a fixed path. Load gives nothing when no path is set or
 * when the file is absent, unreadable or not a JSON object, and logs a warning in the last two
 * cases. Save creates the folder first, then replaces the whole file by way of a temporary one:
 * WriteOwnerOnly does this for owner-only files, the engine's atomic write for the rest.
 */
#include "services/common/StateFile.h"

#include "engine/core/Log.h"
#include "engine/io/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace services::common {

namespace {

// As Files::WriteAtomic, with the temporary file made 0600 before anything is written to it.
engine::Result<void> WriteOwnerOnly(const std::filesystem::path& target, const std::string& text)
{
    std::filesystem::path temp = target;
    temp += ".tmp-" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return engine::Fail("Cannot write " + temp.string() + ": " + std::strerror(errno));
    // The mode passed to open() applies only to a file it creates, so a leftover temporary file of
    // the same name is narrowed here, before the first byte goes in.
    bool ok = ::fchmod(fd, 0600) == 0;
    for (size_t done = 0; ok && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A short write just moves done forward; a return of 0 counts as a failure, so the loop
        // cannot spin.
        ok = n > 0;
        done += ok ? static_cast<size_t>(n) : 0;
    }
    // The calls stand to the left of && so that the descriptor is closed even after a failed
    // write. The flush has to come before the rename.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    std::error_code ec;
    if (ok)
        std::filesystem::rename(temp, target, ec);
    if (!ok || ec) {
        std::filesystem::remove(temp, ec);
        return engine::Fail("Cannot replace " + target.string());
    }
    return {};
}

} // namespace

StateFile::StateFile(std::filesystem::path folder, std::string fileName, Access access)
    : path_(std::move(folder) / fileName), access_(access)
{
}

std::optional<engine::Json> StateFile::Load() const
{
    if (path_.empty() || !engine::Files::Exists(path_))
        return std::nullopt;
    auto text = engine::Files::ReadAllText(path_);
    if (!text) {
        engine::Log::Warning("Cannot read a state file: " + text.error());
        return std::nullopt;
    }
    auto document = engine::ParseJson(*text);
    if (!document || !document->is_object()) {
        engine::Log::Warning("Ignoring a corrupt state file " + path_.string() +
                             (document ? std::string() : ": " + document.error()));
        return std::nullopt;
    }
    return std::move(document).value();
}

engine::Result<void> StateFile::Save(const engine::Json& document) const
{
    if (path_.empty())
        return engine::Fail("No state file set");
    if (auto made = engine::Files::CreateFolder(path_.parent_path()); !made)
        return made;
    if (access_ == Access::OwnerOnly)
        return WriteOwnerOnly(path_, engine::Dump(document));
    return engine::Files::WriteAtomic(path_, engine::Dump(document));
}

} // namespace services::common
