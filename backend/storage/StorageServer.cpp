/*
 * Keeps objects as files below one root folder and answers GET requests for them. FileOf turns an
 * object path into a file path or rejects it, and both Write and Handle go through it, so the two
 * accept the same paths. UrlOf joins host, port, prefix and object path into the matching address.
 * The route captures this instance by pointer, so the instance must outlive the route's use.
 */
#include "backend/storage/StorageServer.h"

#include "backend/auth/SecureRandom.h"
#include "backend/server/HttpServer.h"
#include "backend/server/ServerLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace backend {

namespace {

constexpr size_t kMaxSegmentChars = 200;
constexpr size_t kMaxSegments = 16;

bool SafeSegment(std::string_view s)
{
    if (s.empty() || s.size() > kMaxSegmentChars || s == "." || s == "..")
        return false;
    for (char c : s) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

engine::Result<void> WriteFileSynced(const std::filesystem::path& file, std::string_view bytes)
{
    // O_EXCL makes an existing file an error instead of writing over it.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return engine::Fail(std::string("cannot create a storage file: ") + std::strerror(errno));
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes: if 4,096 of 10,000 are taken, the next round
        // starts at 4,096 with 5,904 left. An interrupted call is repeated.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return engine::Fail("cannot write a storage file");
        }
        done += static_cast<size_t>(n);
    }
    // Synced before the caller renames, so the final name does not come to stand for contents that
    // are still only in memory.
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced)
        return engine::Fail("cannot sync a storage file");
    return {};
}

} // namespace

StorageServer::StorageServer(HttpServer& http, std::filesystem::path root, std::string host, std::string prefix)
    : http_(http), root_(std::move(root)), host_(std::move(host)), prefix_(std::move(prefix))
{
    http.Route("GET", prefix_, [this](const HttpRequest& request, HttpServer::Reply reply) {
        reply(Handle(request));
    });
}

std::optional<std::filesystem::path> StorageServer::FileOf(std::string_view objectPath) const
{
    std::filesystem::path file = root_;
    size_t segments = 0;
    while (true) {
        auto slash = objectPath.find('/');
        std::string_view segment = objectPath.substr(0, slash);
        // "drawings/x.png" passes in two rounds: "drawings", then "x.png" with no slash left.
        // "a//b", "/a" and "a/" each contain an empty segment and are refused, as is a 17th
        // segment.
        if (!SafeSegment(segment) || ++segments > kMaxSegments)
            return std::nullopt;
        file /= std::string(segment);
        if (slash == std::string_view::npos)
            break;
        objectPath.remove_prefix(slash + 1);
    }
    return file;
}

engine::Result<void> StorageServer::Write(std::string_view objectPath, std::string_view bytes)
{
    auto file = FileOf(objectPath);
    if (!file)
        return engine::Fail("not a storage object path: " + std::string(objectPath));
    std::error_code ec;
    std::filesystem::create_directories(file->parent_path(), ec);
    if (ec)
        return engine::Fail("cannot make a storage folder: " + ec.message());
    // The temporary file sits in the target's own folder, since a rename replaces a file in one
    // step only within one file system.
    auto temporary = *file;
    temporary += ".tmp-" + SecureRandom::Hex(8);
    if (auto written = WriteFileSynced(temporary, bytes); !written) {
        std::filesystem::remove(temporary, ec);
        return written;
    }
    std::filesystem::rename(temporary, *file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return engine::Fail("cannot store " + std::string(objectPath) + ": " + ec.message());
    }
    return {};
}

std::string StorageServer::UrlOf(std::string_view objectPath) const
{
    // The port is asked for on each call, because a server started with port 0 learns its real
    // port only then.
    return "http://" + host_ + ":" + std::to_string(http_.Port()) + prefix_ + "/" + std::string(objectPath);
}

HttpResponse StorageServer::Handle(const HttpRequest& request) const
{
    std::string_view path = request.path;
    if (!path.starts_with(prefix_ + "/"))
        return HttpResponse::Error(404, "Not found");
    // For "/storage/a.png" this drops 8 + 1 characters and leaves "a.png".
    path.remove_prefix(prefix_.size() + 1);
    auto file = FileOf(path);
    if (!file) {
        ServerLog("storage: refused a request outside the stored objects");
        return HttpResponse::Error(400, "Not a storage object path");
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec))
        return HttpResponse::Error(404, "Not found");
    std::ifstream in(*file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return HttpResponse::Error(500, "Cannot read the object");
    HttpResponse response;
    response.contentType = "application/octet-stream";
    response.body = std::move(bytes);
    return response;
}

} // namespace backend
