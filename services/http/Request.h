#pragma once

#include "engine/core/Bytes.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services::http {

// Header lists keep the order in which they were set; that order is the order on the wire.
using Headers = std::vector<std::pair<std::string, std::string>>;

// Put, Patch and Delete send `body` as Post does (a database's REST verbs).
enum class Method { Get, Post, Put, Patch, Delete };

// One part of a multipart form. Without a file name or a file it is a text field (UTF-8, no content type);
// with either it is a file upload sent as application/octet-stream, its bytes read from `file` when the
// request starts (or taken from `text` when no file is given).
struct FormField {
    std::string name = {};
    std::string text = {};
    std::optional<std::string> fileName = {};
    std::optional<std::filesystem::path> file = {};
};

struct Request {
    Method method = Method::Get;
    std::string url;
    Headers headers;
    // A POST sends `form` as multipart when it has fields, otherwise `body` as it is (empty: Content-Length 0).
    engine::Bytes body;
    std::vector<FormField> form;
    // Set: the reply body goes to this file, replacing it only when the request succeeds.
    std::optional<std::filesystem::path> downloadTo;
    // Engine seconds; 0 waits as long as the transfer takes.
    float timeoutSeconds = 0;
    // Set: a streamed reply (an event stream). Each piece of a successful reply's body is handed here as it
    // arrives, in the network phase, instead of being kept for the response; the transfer runs until the
    // server ends it or it is aborted. Not counted by WaitForTransfers, since a stream never ends by itself.
    std::function<void(std::string_view)> onData = {};
};

} // namespace services::http
