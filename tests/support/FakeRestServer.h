#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct RecordedPart {
    std::string name;
    std::string fileName;     // empty for a text field
    std::string contentType;  // empty when the part carried none
    std::string content;
};

struct RecordedRequest {
    std::string method;
    std::string path;    // without the query
    std::string target;  // as on the request line
    HeaderList headers;  // in wire order, names as sent
    std::string body;    // for a multipart request the raw multipart body
    std::vector<RecordedPart> parts;

    // The first header of that name (any case); empty when absent.
    std::string Header(std::string_view name) const;
};

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    HeaderList headers;
};

// A cpp-httplib server on 127.0.0.1 with a free port, for tests that talk to it through real HTTP. Paths are
// scripted with handlers (unscripted ones answer 404); every request is recorded before it is answered.
// A held path keeps its requests waiting on the server until released or the server stops. Handlers run
// on the server's threads.
class FakeRestServer {
public:
    using Handler = std::function<Reply(const RecordedRequest&)>;

    FakeRestServer();
    ~FakeRestServer();
    FakeRestServer(const FakeRestServer&) = delete;
    FakeRestServer& operator=(const FakeRestServer&) = delete;

    uint16_t port() const;
    std::string BaseUrl() const;                  // "http://127.0.0.1:<port>"
    std::string Url(std::string_view path) const;  // BaseUrl() + path

    void On(std::string path, Handler handler);
    void On(std::string path, Reply reply);

    void Hold(std::string path);
    void Release(const std::string& path);
    // Requests waiting on a held path whose client is still connected (an aborted or timed-out client
    // leaves its request waiting for the release, but it no longer counts).
    size_t HeldCount() const;
    // True when every url is on this server and each is matched by a request waiting on its held path;
    // fits http::Client::WaitForTransfers.
    bool HoldsAll(const std::vector<std::string>& urls) const;

    std::vector<RecordedRequest> Requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace testsupport
