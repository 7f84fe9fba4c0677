/*
 * Finds the key for signing id tokens: a configured setting wins, otherwise the key is read from a
 * file in the data directory, which is created on first use. Get chooses between ReadSecret and
 * MakeSecret, and MakeSecret falls back to ReadSecret when the file appears in the meantime.
 * Losing or changing the file changes the key, and tokens signed before then no longer open.
 */
#include "backend/auth/SigningSecret.h"

#include "backend/auth/SecureRandom.h"
#include "backend/server/ServerLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace backend {

namespace {

// Written as hex, so the file holds 64 characters and a newline.
constexpr size_t kSecretBytes = 32;
constexpr size_t kMaxFileBytes = 4096;

engine::Result<std::string> ReadSecret(const std::filesystem::path& file)
{
    // O_NOFOLLOW makes the open fail when the file itself is a symbolic link.
    int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return engine::Fail("cannot open " + file.string() + ": " + std::strerror(errno));
    struct stat info {};
    // Asks the open descriptor, not the path, so the checks apply to the very file that is read
    // below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return engine::Fail(file.string() + " is not a plain file");
    }
    // A secret others can read is tightened rather than trusted as it is.
    if ((info.st_mode & 077) != 0) {
        // Mode 0644 leaves 044 under the mask and is reduced to 0600. If that fails, the secret is
        // not used.
        if (::fchmod(fd, 0600) != 0) {
            ::close(fd);
            return engine::Fail("cannot restrict " + file.string() + " to its owner");
        }
        ServerLog("restricted the secret file " + file.string() + " to its owner");
    }
    std::string text(kMaxFileBytes, '\0');
    ssize_t got = ::read(fd, text.data(), text.size());
    ::close(fd);
    if (got < 0)
        return engine::Fail("cannot read " + file.string());
    text.resize(static_cast<size_t>(got));
    // Drops the newline MakeSecret writes, so a later start gets the same key as the one that made
    // it.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    if (text.empty())
        return engine::Fail(file.string() + " is empty");
    return text;
}

engine::Result<std::string> MakeSecret(const std::filesystem::path& file)
{
    std::string secret = SecureRandom::Hex(kSecretBytes);
    // O_EXCL: never overwrite a secret another start made meanwhile; 0600 from the first byte on.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Another start won the race, so its secret is taken and both sign with the same key.
        if (errno == EEXIST)
            return ReadSecret(file);
        return engine::Fail("cannot create " + file.string() + ": " + std::strerror(errno));
    }
    std::string line = secret + "\n";
    // A short write counts as a failure, and fsync must succeed before the key is put to use.
    bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        std::error_code ec;
        // Removes the partial file; otherwise the next start would find it and read a cut-off key.
        std::filesystem::remove(file, ec);
        return engine::Fail("cannot write " + file.string());
    }
    ServerLog("made a new signing secret in " + file.string());
    return secret;
}

} // namespace

engine::Result<std::string> SigningSecret::Get(const std::filesystem::path& dataDir, std::string_view setting)
{
    // Returns before the data directory is touched, so nothing is created when a setting is given.
    if (!setting.empty())
        return std::string(setting);
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec)
        return engine::Fail("cannot make " + dataDir.string() + ": " + ec.message());
    auto file = dataDir / "secret";
    // symlink_status does not follow links, so a dangling link counts as existing and goes to
    // ReadSecret, which refuses it.
    if (std::filesystem::exists(std::filesystem::symlink_status(file)))
        return ReadSecret(file);
    return MakeSecret(file);
}

} // namespace backend
