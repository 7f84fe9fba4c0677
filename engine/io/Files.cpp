/*
 * Reads, writes and manages files, reporting failures as results that carry the path and the
 * system's message. Each public call first resolves relative paths against one shared data folder,
 * so that folder should be set before relative paths are used. Plain writes go straight to the
 * target, while atomic ones write a temporary file and rename it over the target.
 */
#include "engine/io/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace engine {

namespace fs = std::filesystem;

namespace {

fs::path& DataPath()
{
    // Created on first use, so it does not depend on the initialization order of other globals.
    static fs::path path;
    return path;
}

std::string Quote(const fs::path& path)
{
    // Built by appending: g++ 12 warns falsely (-Wrestrict) on "'" + string at -O2.
    std::string quoted(1, '\'');
    quoted += path.string();
    quoted += '\'';
    return quoted;
}

Error FailWith(const char* what, const fs::path& path, const std::error_code& ec)
{
    return Fail(std::string(what) + " " + Quote(path) + ": " + ec.message());
}

// Takes the error as a value, so building the message cannot overwrite the errno being reported.
Error FailWithErrno(const char* what, const fs::path& path, int error)
{
    return Fail(std::string(what) + " " + Quote(path) + ": " + std::strerror(error));
}

// fopen and friends rather than streams: they report errno, and fsync needs the descriptor.
class File {
public:
    File(const fs::path& path, const char* mode) : file_(std::fopen(path.c_str(), mode)) {}
    ~File()
    {
        if (file_)
            std::fclose(file_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    std::FILE* get() const { return file_; }
    explicit operator bool() const { return file_ != nullptr; }

    // Closes and reports the first error of the flush or close.
    int Close()
    {
        // The pointer is cleared before closing, because fclose ends the stream even when it fails
        // and the destructor must not close it again. The file must be open.
        std::FILE* file = std::exchange(file_, nullptr);
        return std::fclose(file) == 0 ? 0 : errno;
    }

private:
    std::FILE* file_;
};

Result<void> WriteFile(const fs::path& path, const void* data, size_t size, bool sync)
{
    // Opening truncates the target, so a failure further on can leave it empty or partly written.
    File file(path, "wb");
    if (!file)
        return FailWithErrno("Cannot write", path, errno);
    // Empty contents may come with a null pointer, so fwrite is skipped; the file is still
    // created.
    if (size > 0 && std::fwrite(data, 1, size, file.get()) != size)
        return FailWithErrno("Cannot write", path, errno);
    // Must come before fsync, which sees only what has left the stdio buffer.
    if (std::fflush(file.get()) != 0)
        return FailWithErrno("Cannot write", path, errno);
    if (sync && ::fsync(::fileno(file.get())) != 0)
        return FailWithErrno("Cannot write", path, errno);
    // Closed by hand because the destructor would swallow an error that shows up only here.
    if (int error = file.Close())
        return FailWithErrno("Cannot write", path, error);
    return Ok();
}

// The data is synced to disk before the rename, so the target name does not come to refer to
// contents still waiting to be written.
Result<void> WriteAtomicImpl(const fs::path& target, const void* data, size_t size)
{
    static std::atomic<unsigned> counter{0};
    fs::path temp = target;
    // The process id and counter keep concurrent writers apart, as in "save.json.tmp-1234-0".
    // Staying in the target's folder lets the rename work within one file system.
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    if (auto written = WriteFile(temp, data, size, true); !written.ok()) {
        // A separate code, so a failed cleanup does not hide the error that matters.
        std::error_code ignored;
        fs::remove(temp, ignored);
        return written;
    }
    std::error_code ec;
    // Replaces the target in one step: a reader opening it gets the old contents or the new, not a
    // mixture.
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return FailWith("Cannot replace", target, ec);
    }
    return Ok();
}

} // namespace

void Files::SetPersistentDataPath(const Path& path) { DataPath() = path; }

const Files::Path& Files::PersistentDataPath() { return DataPath(); }

// An empty path counts as relative and so resolves to the data folder itself.
Files::Path Files::Resolve(const Path& path) { return path.is_relative() ? DataPath() / path : path; }

Result<Bytes> Files::ReadAllBytes(const Path& path, uint64_t maxBytes)
{
    fs::path full = Resolve(path);
    // Opened without blocking, so that a FIFO with no writer cannot hang the open itself.
    int fd = ::open(full.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FailWithErrno("Cannot read", full, errno);
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks about the open descriptor, not the path, so the checks apply to the very file that is
    // read.
    if (::fstat(fd, &info) != 0)
        return FailWithErrno("Cannot read", full, errno);
    if (!S_ISREG(info.st_mode))
        return Fail("Cannot read " + Quote(full) + ": not a regular file");
    auto tooLarge = [&] {
        return Fail("Cannot read " + Quote(full) + ": larger than " + std::to_string(maxBytes) + " bytes");
    };
    // Rejects an oversized file before reading any of it; the loop checks again as the data
    // arrives.
    if (static_cast<uint64_t>(info.st_size) > maxBytes)
        return tooLarge();
    // Read to the end rather than trusting the size taken first: the file may still be growing.
    Bytes out;
    uint8_t buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before it delivered data, so it is simply repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return FailWithErrno("Cannot read", full, errno);
        if (got == 0)
            break;
        // Checked before appending, so out never exceeds the limit. With a limit of 100000, reads
        // of 65536 and 40000 bytes fail at the second; a file of exactly 100000 bytes passes.
        if (out.size() + static_cast<size_t>(got) > maxBytes)
            return tooLarge();
        out.insert(out.end(), buffer, buffer + got);
    }
    return out;
}

Result<std::string> Files::ReadAllText(const Path& path, uint64_t maxBytes)
{
    Result<Bytes> bytes = ReadAllBytes(path, maxBytes);
    if (!bytes.ok())
        return Fail(bytes.error());
    size_t skip = 0;
    // Drops a leading UTF-8 byte order mark, which would otherwise show up as a character at the
    // start of the text.
    if (bytes->size() >= 3 && (*bytes)[0] == 0xEF && (*bytes)[1] == 0xBB && (*bytes)[2] == 0xBF)
        skip = 3;
    return std::string(bytes->begin() + static_cast<std::ptrdiff_t>(skip), bytes->end());
}

Result<void> Files::WriteAllText(const Path& path, std::string_view text)
{
    // Not synced and written in place; WriteAtomic is the call for contents that must not be left
    // half written.
    return WriteFile(Resolve(path), text.data(), text.size(), false);
}

Result<void> Files::WriteAllBytes(const Path& path, std::span<const uint8_t> bytes)
{
    return WriteFile(Resolve(path), bytes.data(), bytes.size(), false);
}

Result<void> Files::WriteAtomic(const Path& path, std::string_view contents)
{
    return WriteAtomicImpl(Resolve(path), contents.data(), contents.size());
}

Result<void> Files::WriteAtomic(const Path& path, std::span<const uint8_t> contents)
{
    return WriteAtomicImpl(Resolve(path), contents.data(), contents.size());
}

Result<void> Files::Copy(const Path& from, const Path& to, bool overwrite)
{
    fs::path source = Resolve(from), target = Resolve(to);
    std::error_code ec;
    // ec separates a lookup that failed from a path that exists but is something else, such as a
    // folder.
    if (!fs::is_regular_file(source, ec))
        return ec ? FailWith("Cannot copy", source, ec) : Fail("Cannot copy " + Quote(source) + ": not a file");
    // Without overwrite, an existing target makes copy_file fail, and that is reported below.
    auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
    fs::copy_file(source, target, options, ec);
    if (ec)
        return Fail("Cannot copy " + Quote(source) + " to " + Quote(target) + ": " + ec.message());
    return Ok();
}

Result<void> Files::Move(const Path& from, const Path& to, bool overwrite)
{
    fs::path source = Resolve(from), target = Resolve(to);
    std::error_code ec;
    if (!fs::is_regular_file(source, ec))
        return ec ? FailWith("Cannot move", source, ec) : Fail("Cannot move " + Quote(source) + ": not a file");
    // Has to be asked first, because rename replaces an existing file without complaint.
    if (!overwrite && fs::exists(target, ec))
        return Fail("Cannot move " + Quote(source) + " to " + Quote(target) + ": the target exists");
    fs::rename(source, target, ec);
    if (ec == std::errc::cross_device_link) {
        // A rename cannot cross file systems; copy, then drop the source.
        if (auto copied = Copy(source, target, true); !copied.ok())
            return copied;
        // Reached only after a complete copy. If the delete fails, the error is returned and both
        // files remain.
        return Delete(source);
    }
    if (ec)
        return Fail("Cannot move " + Quote(source) + " to " + Quote(target) + ": " + ec.message());
    return Ok();
}

Result<void> Files::Delete(const Path& path)
{
    if (path.empty())
        return Fail("Cannot delete: no path given");  // it would name the data folder itself
    fs::path full = Resolve(path);
    std::error_code ec;
    // A path that does not exist is no error here, so deleting twice succeeds. An empty folder is
    // removed too; one with contents fails.
    fs::remove(full, ec);
    if (ec)
        return FailWith("Cannot delete", full, ec);
    return Ok();
}

Result<void> Files::CreateFolder(const Path& path)
{
    fs::path full = Resolve(path);
    std::error_code ec;
    // Makes missing parents as well, and an existing folder counts as success.
    fs::create_directories(full, ec);
    if (ec)
        return FailWith("Cannot create folder", full, ec);
    if (!fs::is_directory(full, ec))
        return Fail("Cannot create folder " + Quote(full) + ": a file is in the way");
    return Ok();
}

bool Files::Exists(const Path& path)
{
    // A lookup that fails, for example for lack of permission, reads as not existing.
    std::error_code ec;
    return fs::exists(Resolve(path), ec);
}

Result<std::vector<std::string>> Files::List(const Path& folder)
{
    fs::path full = Resolve(folder);
    std::error_code ec;
    fs::directory_iterator it(full, ec);
    if (ec)
        return FailWith("Cannot list", full, ec);
    std::vector<std::string> names;
    // A failed increment sets ec and turns the iterator into the end, so the loop stops and the
    // check below reports it instead of returning a partial list.
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    if (ec)
        return FailWith("Cannot list", full, ec);
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

bool Files::IsSafeName(std::string_view name)
{
    // Two dots are refused anywhere, so "a..b" fails as well, while ".hidden" passes.
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos)
        return false;
    return std::none_of(name.begin(), name.end(), [](char ch) {
        // Where char is signed, bytes of non-ASCII UTF-8 are negative and would be taken for
        // control characters without this cast.
        auto c = static_cast<unsigned char>(ch);
        return c == '/' || c == '\\' || c < 0x20 || c == 0x7F;
    });
}

} // namespace engine
