#pragma once

#include "backend/server/EventStream.h"
#include "backend/server/ServerState.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <array>
#include <deque>
#include <memory>
#include <string>

namespace backend::detail {

// A socket turned into an event stream. The status line goes out once the stream handler returns (unless it
// refused the stream); events queue behind it and are written one at a time. A read stays posted so a peer
// that hangs up is noticed while the stream idles.
class StreamConnection final : public EventStream, public Closable,
                               public std::enable_shared_from_this<StreamConnection> {
public:
    StreamConnection(std::shared_ptr<ServerState> state, boost::asio::ip::tcp::socket socket);
    ~StreamConnection() override;

    // Runs the handler, then sends the head (or the refusal) and starts watching the socket.
    void Start(const HttpRequest& request, const HttpServer::StreamHandler& handler);

    bool Send(std::string_view event, std::string_view data) override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    void Refuse(int status, std::string_view message) override;
    void CloseNow() override;

private:
    void Queue(std::string bytes);
    void WriteNext();
    void WatchPeer();
    void Ended();
    void Shutdown();

    std::shared_ptr<ServerState> state_;
    boost::asio::ip::tcp::socket socket_;
    boost::asio::steady_timer closeTimer_;
    uint64_t liveId_ = 0;
    std::deque<std::string> queue_;
    size_t queuedBytes_ = 0;
    bool open_ = true;
    bool writing_ = false;
    bool started_ = false;     // the handler has returned
    bool sentEvent_ = false;
    bool refused_ = false;
    bool counted_ = false;
    bool socketClosed_ = false;
    std::string refusal_;
    std::array<char, 512> sink_{};
};

} // namespace backend::detail
