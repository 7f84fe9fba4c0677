/*
 * Runs one event stream over a socket, from the handler's call to the closed connection. Start
 * lets the handler queue events or refuse, then puts the response head in front of what was queued
 * and begins writing. After that Send appends and WriteNext drains. Close ends the stream for the
 * caller but lets the queue go out, while CloseNow drops it; both go through Ended, which reports
 * the end, and Shutdown, which releases the socket.
 */
#include "backend/server/StreamConnection.h"

#include "backend/server/ServerLog.h"
#include "engine/json/Json.h"

#include <boost/asio/write.hpp>

#include <exception>

namespace backend::detail {

namespace asio = boost::asio;

namespace {

std::string StatusLine(int status)
{
    switch (status) {
    case 400: return "400 Bad Request";
    case 401: return "401 Unauthorized";
    case 403: return "403 Forbidden";
    case 404: return "404 Not Found";
    case 503: return "503 Service Unavailable";
    default: return std::to_string(status) + " Error";
    }
}

} // namespace

StreamConnection::StreamConnection(std::shared_ptr<ServerState> state, asio::ip::tcp::socket socket)
    : state_(std::move(state)), socket_(std::move(socket)), closeTimer_(state_->strand)
{
}

StreamConnection::~StreamConnection() = default;

void StreamConnection::Start(const HttpRequest& request, const HttpServer::StreamHandler& handler)
{
    // The live list holds only a weak pointer; pending reads, writes and timer waits keep the
    // object alive through their captured self.
    liveId_ = state_->Track(weak_from_this());
    ++state_->openStreams;
    counted_ = true;
    auto self = shared_from_this();
    try {
        handler(request, self);
    } catch (const std::exception&) {
        ServerLog("a stream handler failed on " + request.path);
        Refuse(500, "Internal error");
    }
    started_ = true;
    std::string head;
    if (refused_) {
        // refusal_ is three digits, a space and the JSON body: a 404 with a 21-byte body is 25
        // bytes long, so Content-Length is 25 - 4 = 21.
        head = "HTTP/1.1 " + StatusLine(std::stoi(refusal_.substr(0, 3))) +
               "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
               std::to_string(refusal_.size() - 4) + "\r\n\r\n" + refusal_.substr(4);
    } else if (!open_ && !sentEvent_) {
        // Closed by the handler without a word: a refusal all the same.
        std::string body = R"({"error":"Stream refused"})";
        head = "HTTP/1.1 403 Forbidden\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    } else {
        head = "HTTP/1.1 200 OK\r\nServer: quillora-backend\r\nContent-Type: text/event-stream\r\n"
               "Cache-Control: no-cache\r\nConnection: close\r\n\r\n";
    }
    // Events sent inside the handler are already queued, so the head must go in at the front. Its
    // size is counted too, because the write's completion subtracts it.
    queue_.push_front(std::move(head));
    queuedBytes_ += queue_.front().size();
    WriteNext();
    if (open_)
        WatchPeer();
}

bool StreamConnection::Send(std::string_view event, std::string_view data)
{
    if (!open_)
        return false;
    std::string bytes;
    // The 16 extra bytes are the framing: 7 for "event: ", 7 for the line break and "data: ", 2
    // for the ending.
    bytes.reserve(event.size() + data.size() + 16);
    bytes.append("event: ").append(event).append("\ndata: ").append(data).append("\n\n");
    if (queuedBytes_ + bytes.size() > state_->limits.maxQueuedStreamBytes) {
        ServerLog("cut off a stream whose peer does not read");
        CloseNow();
        return false;
    }
    sentEvent_ = true;
    Queue(std::move(bytes));
    return true;
}

void StreamConnection::Queue(std::string bytes)
{
    queuedBytes_ += bytes.size();
    queue_.push_back(std::move(bytes));
    if (started_)
        WriteNext();
}

void StreamConnection::WriteNext()
{
    if (writing_ || socketClosed_)
        return;
    if (queue_.empty()) {
        if (!open_)
            Shutdown();
        return;
    }
    writing_ = true;
    // The buffer points into the front string, so that string stays queued until its write
    // completes; appending to a deque does not move it.
    asio::async_write(socket_, asio::buffer(queue_.front()),
        [self = shared_from_this()](boost::system::error_code ec, size_t) {
            self->writing_ = false;
            // Shutdown has emptied the queue by now, so front() below would have nothing to refer
            // to.
            if (self->socketClosed_)
                return;
            if (ec) {
                self->CloseNow();
                return;
            }
            self->queuedBytes_ -= self->queue_.front().size();
            self->queue_.pop_front();
            self->WriteNext();
        });
}

void StreamConnection::WatchPeer()
{
    socket_.async_read_some(asio::buffer(sink_), [self = shared_from_this()](boost::system::error_code ec, size_t) {
        if (self->socketClosed_)
            return;
        if (ec) {
            self->CloseNow();  // the peer hung up
            return;
        }
        self->WatchPeer();
    });
}

void StreamConnection::Close()
{
    if (!open_)
        return;
    open_ = false;
    Ended();
    // What is queued may go out, within the time-out: a peer that stopped reading does not keep it open.
    closeTimer_.expires_after(state_->limits.requestTimeout);
    closeTimer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (!ec)
            self->Shutdown();
    });
    if (started_)
        WriteNext();  // shuts down once the queue is out
}

void StreamConnection::Refuse(int status, std::string_view message)
{
    if (!open_)
        return;
    // A status can no longer be sent once the head or an event is queued, so a late refusal is a
    // plain close.
    if (started_ || sentEvent_) {
        Close();
        return;
    }
    engine::Json body = engine::Json::object();
    body["error"] = std::string(message);
    std::string code = std::to_string(status);
    refusal_ = code.substr(0, 3) + " " + engine::Dump(body);
    refused_ = true;
    Close();
}

void StreamConnection::CloseNow()
{
    if (open_) {
        open_ = false;
        Ended();
    }
    Shutdown();
}

void StreamConnection::Ended()
{
    if (counted_) {
        counted_ = false;
        --state_->openStreams;
    }
    // Moved out and cleared before the call, so the callback runs once even if it closes the
    // stream again.
    if (auto fn = std::move(onClosed)) {
        onClosed = nullptr;
        fn();
    }
}

void StreamConnection::Shutdown()
{
    if (socketClosed_)
        return;
    socketClosed_ = true;
    closeTimer_.cancel();
    queue_.clear();
    queuedBytes_ = 0;
    boost::system::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    state_->Untrack(liveId_);
}

} // namespace backend::detail
