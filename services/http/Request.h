#pragma once

#include "engine/core/Bytes.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace services::http {

// Header lists keep the order in which they were set; that order is the order on the wire.
using Headers = std::vector<std::pair<std::string, std::string>>;

enum class Method { Get, Post };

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
    // Set: a streamed reply (an event stream). While the reply's status is below 400 its body is handed to this
    // piece by piece as it arrives, in the network phase on the main thread and only while the owner lives,
    // instead of being kept for the response; the response comes when the server ends the stream or it is
    // aborted. A stream never counts as a transfer that will finish by itself (WaitForTransfers).
    std::function<void(std::string_view bytes)> onStreamData;
};

} // namespace services::http
