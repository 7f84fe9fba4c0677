#pragma once

#include "backend/server/HttpRequest.h"
#include "backend/server/HttpResponse.h"
#include "backend/server/ServerState.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace backend::detail {

// One client connection: reads a request (head first, so the route's body bound applies before the body is
// read), hands it to its handler and writes the reply; keeps the connection for the next request when both
// sides agree. Each request, from its first byte to its reply, is bounded by the request time-out.
class HttpConnection final : public Closable, public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(std::shared_ptr<ServerState> state, boost::asio::ip::tcp::socket socket);
    ~HttpConnection() override;

    void Start();
    void CloseNow() override;

private:
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

    void ReadHead();
    void OnHead(boost::beast::error_code ec);
    void ReadBody();
    void OnBody(boost::beast::error_code ec);
    void Dispatch();
    void OnReply(uint64_t generation, HttpResponse response);
    void Write(HttpResponse response, bool keepAlive);
    void Drain();
    void ArmTimer();
    void OnTimeout(uint64_t generation);
    bool WantsStream() const;

    std::shared_ptr<ServerState> state_;
    boost::asio::ip::tcp::socket socket_;
    boost::asio::steady_timer timer_;
    boost::beast::flat_buffer buffer_;
    std::optional<Parser> parser_;
    std::optional<boost::beast::http::response<boost::beast::http::string_body>> out_;
    HttpRequest request_;
    const ServerState::RouteEntry* route_ = nullptr;
    uint64_t liveId_ = 0;
    uint64_t generation_ = 0;  // one per request; a late reply or timer of an earlier one is ignored
    bool awaitingReply_ = false;
    bool closed_ = false;
    std::array<char, 16 * 1024> drain_{};
};

} // namespace backend::detail
