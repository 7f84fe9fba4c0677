/*
 * Owns a C file handle opened in append mode and writes lines through it. Open, move assignment
 * and destruction all go through Close, so a handle is released before it is replaced or dropped.
 */
#include "engine/io/AppendWriter.h"

#include "engine/io/Files.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {

AppendWriter::AppendWriter(AppendWriter&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), path_(std::move(other.path_))
{
}

AppendWriter& AppendWriter::operator=(AppendWriter&& other) noexcept
{
    // Without this check a self-move would close its own file.
    if (this != &other) {
        Close();
        file_ = std::exchange(other.file_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

Result<void> AppendWriter::Open(const std::filesystem::path& path)
{
    Close();
    path_ = Files::Resolve(path);
    file_ = std::fopen(path_.c_str(), "ab");
    if (!file_)
        return Fail("Cannot open '" + path_.string() + "' for appending: " + std::strerror(errno));
    return Ok();
}

Result<void> AppendWriter::WriteLine(std::string_view text)
{
    if (!file_)
        return Fail("Cannot write a line: the writer is not open");
    bool written = (text.empty() || std::fwrite(text.data(), 1, text.size(), file_) == text.size()) &&
                   std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
    if (!written) {
        // Saved first, because later calls may change errno. Clearing the stream's error flag lets
        // a later line be tried.
        int error = errno;
        std::clearerr(file_);
        return Fail("Cannot write to '" + path_.string() + "': " + std::strerror(error));
    }
    return Ok();
}

void AppendWriter::Close()
{
    if (file_)
        std::fclose(std::exchange(file_, nullptr));
}

} // namespace engine
