#pragma once

#include "backend/server/HttpRequest.h"
#include "backend/server/HttpResponse.h"
#include "engine/core/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

class HttpServer;

// Files the server writes (drawings, pictures, avatars) under <data>/storage, served by GET under the prefix
// without a token: the client fetches them by address alone, and the addresses hold unguessable ids. Object
// paths are "/"-separated segments of [A-Za-z0-9._-], none of them "." or "..", so no request reaches outside
// the folder.
class StorageServer {
public:
    // Routes are added here, so construct before the server starts. host: the name clients reach the server by
    // ("127.0.0.1"), for the addresses handed out.
    StorageServer(HttpServer& http, std::filesystem::path root, std::string host, std::string prefix = "/storage");

    // Writes to a temporary name and renames, so a reader never sees half a file. On the strand.
    engine::Result<void> Write(std::string_view objectPath, std::string_view bytes);
    // The address a client fetches the object at.
    std::string UrlOf(std::string_view objectPath) const;

    HttpResponse Handle(const HttpRequest& request) const;

    // The file of a safe object path; nullopt for any other.
    std::optional<std::filesystem::path> FileOf(std::string_view objectPath) const;

private:
    HttpServer& http_;
    std::filesystem::path root_;
    std::string host_;
    std::string prefix_;
};

} // namespace backend
