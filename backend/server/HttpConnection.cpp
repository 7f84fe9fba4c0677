/*
 * Runs one client connection as a chain of asynchronous steps: read the head, pick a route, read
 * the body, call the handler, write the reply, and start again if the connection is kept. Pending
 * socket and timer operations hold the connection by shared_ptr, while the reply callback given to
 * a handler holds it weakly. generation_ moves on with each new head, write and close, which tells
 * late timers and replies from current ones. A GET that asks for an event stream and matches a
 * stream route gives its socket away instead. The fields have no lock, so everything here must run
 * on the server's strand.
 */
#include "backend/server/HttpConnection.h"

#include "backend/server/StreamConnection.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <exception>
#include <limits>

namespace backend::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

std::string_view View(boost::beast::string_view s) { return {s.data(), s.size()}; }

bool HasToken(std::string_view value, std::string_view token)
{
    // A comma list such as "text/event-stream, */*"; compared without case.
    size_t pos = 0;
    // pos can equal the size after a trailing comma; substr then gives an empty item, which
    // matches no real token.
    while (pos <= value.size()) {
        size_t comma = value.find(',', pos);
        std::string_view item = value.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
            item.remove_prefix(1);
        // Parameters are cut before the trailing blanks are trimmed, so "text/event-stream ;q=0.9"
        // is compared as "text/event-stream".
        size_t semi = item.find(';');
        if (semi != std::string_view::npos)
            item = item.substr(0, semi);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t'))
            item.remove_suffix(1);
        if (item.size() == token.size()) {
            bool same = true;
            // The casts matter: std::tolower is undefined for the negative values a plain char may
            // hold.
            for (size_t i = 0; i < item.size() && same; ++i)
                same = std::tolower(static_cast<unsigned char>(item[i])) == std::tolower(static_cast<unsigned char>(token[i]));
            if (same)
                return true;
        }
        if (comma == std::string_view::npos)
            break;
        pos = comma + 1;
    }
    return false;
}

} // namespace

// The timer is built from the member state_, as the parameter has been moved from by then; this
// relies on state_ being declared before timer_.
HttpConnection::HttpConnection(std::shared_ptr<ServerState> state, asio::ip::tcp::socket socket)
    : state_(std::move(state)), socket_(std::move(socket)), timer_(state_->strand)
{
}

HttpConnection::~HttpConnection() = default;

// Separate from the constructor because weak_from_this and shared_from_this work only once a
// shared_ptr owns the object.
void HttpConnection::Start()
{
    liveId_ = state_->Track(weak_from_this());
    ReadHead();
}

// May be called repeatedly; only the first call acts. closed_ is set before the socket is closed,
// so the handlers of the aborted operations find it set and return without touching the connection
// further.
void HttpConnection::CloseNow()
{
    if (closed_)
        return;
    closed_ = true;
    ++generation_;
    awaitingReply_ = false;
    timer_.cancel();
    beast::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    state_->Untrack(liveId_);
}

// Setting a new expiry cancels the previous wait. A wait that had already expired may still have
// its handler queued without an error, and the captured generation is what makes that one
// harmless.
void HttpConnection::ArmTimer()
{
    timer_.expires_after(state_->limits.requestTimeout);
    timer_.async_wait([self = shared_from_this(), generation = generation_](beast::error_code ec) {
        if (!ec)
            self->OnTimeout(generation);
    });
}

void HttpConnection::OnTimeout(uint64_t generation)
{
    if (closed_ || generation != generation_)
        return;
    if (awaitingReply_) {
        // The handler took too long: the late reply, if it ever comes, is dropped.
        awaitingReply_ = false;
        ++generation_;
        // Write arms a fresh timer, and awaitingReply_ is now false, so a peer that does not take
        // this 503 is closed at the next time-out.
        Write(HttpResponse::Error(503, "The request took too long"), false);
        return;
    }
    CloseNow();  // a request that does not arrive in time (or an idle kept-alive connection)
}

void HttpConnection::ReadHead()
{
    if (closed_)
        return;
    ++generation_;
    // A Beast parser serves one message, so each request gets a new one. buffer_ is kept, since it
    // may already hold the first bytes of the next request.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(state_->limits.maxHeaderBytes));
    // The route decides the body's bound once the head is in.
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    ArmTimer();
    http::async_read_header(socket_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, size_t) { self->OnHead(ec); });
}

bool HttpConnection::WantsStream() const
{
    const std::string* accept = request_.Header("Accept");
    return request_.method == "GET" && accept && HasToken(*accept, "text/event-stream");
}

void HttpConnection::OnHead(beast::error_code ec)
{
    if (closed_)
        return;
    if (ec == http::error::header_limit) {
        Write(HttpResponse::Error(413, "The request headers are too large"), false);
        return;
    }
    // A peer that hung up, or an aborted read, is closed without a reply; other errors mean bytes
    // that are not valid HTTP and get a 400.
    if (ec) {
        if (ec != http::error::end_of_stream && ec != asio::error::operation_aborted && ec != asio::error::eof &&
            ec != asio::error::connection_reset)
            Write(HttpResponse::Error(400, "Malformed request"), false);
        else
            CloseNow();
        return;
    }
    auto& head = parser_->get();
    request_ = HttpRequest{};
    request_.method = std::string(head.method_string());
    if (!request_.SetTarget(View(head.target()))) {
        Write(HttpResponse::Error(400, "Bad request target"), false);
        return;
    }
    for (auto& field : head)
        request_.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));

    // Stream routes are tried first. If none matches the path, the request goes on to the ordinary
    // routes below.
    if (WantsStream()) {
        if (const ServerState::StreamRoute* stream = state_->FindStreamRoute(request_.path)) {
            // Checked while this connection still owns the socket, so the refusal can go out
            // through Write.
            if (state_->openStreams >= state_->limits.maxStreams) {
                Write(HttpResponse::Error(503, "Too many open streams"), false);
                return;
            }
            // The socket now belongs to the stream; this connection ends here.
            timer_.cancel();
            ++generation_;
            // Set by hand rather than through CloseNow, which would shut down the socket that is
            // about to be handed over.
            closed_ = true;
            state_->Untrack(liveId_);
            auto streamConnection = std::make_shared<StreamConnection>(state_, std::move(socket_));
            streamConnection->Start(request_, stream->handler);
            return;
        }
    }

    route_ = state_->FindRoute(request_.method, request_.path);
    if (!route_) {
        Write(HttpResponse::Error(404, "Not found"), false);
        return;
    }
    // A route's maxBody of 0 means the server-wide bound.
    size_t bound = route_->maxBody ? route_->maxBody : state_->limits.maxBodyBytes;
    // A declared length is refused before any more of the body is read: with a bound of 1000, 1001
    // gets the 413 and 1000 goes on. A chunked body declares none and is caught by body_limit
    // during the read, in OnBody.
    if (auto length = parser_->content_length(); length && *length > bound) {
        Write(HttpResponse::Error(413, "The request body is too large"), false);
        return;
    }
    parser_->body_limit(bound);
    // A request without a body is complete with its head.
    if (parser_->is_done()) {
        Dispatch();
        return;
    }
    // Such a client holds its body back until it sees the interim reply. Coming after the bound
    // checks, this invites no body already known to be too large.
    auto expect = head.find(http::field::expect);
    if (expect != head.end() && HasToken(View(expect->value()), "100-continue")) {
        // Static because async_write refers to the bytes without copying them, so they must
        // outlast this call.
        static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        asio::async_write(socket_, asio::buffer(kContinue),
            [self = shared_from_this()](beast::error_code writeError, size_t) {
                if (writeError)
                    self->CloseNow();
                else
                    self->ReadBody();
            });
        return;
    }
    ReadBody();
}

// The timer armed in ReadHead is still running, so the head, the body and the handler share one
// time limit.
void HttpConnection::ReadBody()
{
    if (closed_)
        return;
    http::async_read(socket_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, size_t) { self->OnBody(ec); });
}

void HttpConnection::OnBody(beast::error_code ec)
{
    if (closed_)
        return;
    if (ec == http::error::body_limit) {
        Write(HttpResponse::Error(413, "The request body is too large"), false);
        return;
    }
    // The body broke off or was malformed; the connection is closed without a reply.
    if (ec) {
        CloseNow();
        return;
    }
    Dispatch();
}

void HttpConnection::Dispatch()
{
    // Only the body is moved out; the parser stays, because OnReply still asks it about
    // keep-alive.
    request_.body = std::move(parser_->get().body());
    awaitingReply_ = true;
    uint64_t generation = generation_;
    // A handler may store the reply for long, and this must not keep a closed connection alive.
    // While the reply is awaited, the pending timer's shared_ptr is what holds the connection.
    std::weak_ptr<HttpConnection> weak = weak_from_this();
    auto state = state_;
    HttpServer::Reply reply = [weak, generation, state](HttpResponse response) {
        auto deliver = [weak, generation, response = std::move(response)]() mutable {
            if (auto self = weak.lock())
                self->OnReply(generation, std::move(response));
        };
        // The handler may reply from another thread; the answer is then posted, so OnReply runs on
        // the strand either way.
        if (state->strand.running_in_this_thread())
            deliver();
        else
            asio::post(state->strand, std::move(deliver));
    };
    try {
        route_->handler(request_, std::move(reply));
    } catch (const std::exception&) {
        // If the handler replied before it threw, awaitingReply_ is already false and OnReply
        // drops this 500.
        OnReply(generation, HttpResponse::Error(500, "Internal error"));
    }
}

void HttpConnection::OnReply(uint64_t generation, HttpResponse response)
{
    if (closed_ || generation != generation_ || !awaitingReply_)
        return;  // a second reply, or one after the time-out
    awaitingReply_ = false;
    // Whether the connection is kept follows the request's HTTP version and Connection header.
    Write(std::move(response), parser_ && parser_->get().keep_alive());
}

// A refused request may still be sending its body; reading it away until the peer hangs up (or the time-out)
// lets the peer see the reply instead of a reset.
void HttpConnection::Drain()
{
    // The timer is not armed again here: the one from Write still runs and bounds the whole drain,
    // however steadily the peer sends.
    socket_.async_read_some(asio::buffer(drain_), [self = shared_from_this()](beast::error_code ec, size_t) {
        if (self->closed_)
            return;
        if (ec)
            self->CloseNow();
        else
            self->Drain();
    });
}

void HttpConnection::Write(HttpResponse response, bool keepAlive)
{
    if (closed_)
        return;
    // Moved on before ArmTimer, so the new timer carries the new number and the request's old one
    // no longer counts.
    ++generation_;
    timer_.cancel();
    // Writing is bounded too: a peer that never reads its reply is dropped.
    ArmTimer();
    // 11 is Beast's notation for HTTP/1.1. The message is a member because async_write uses it
    // until its handler runs.
    out_.emplace(static_cast<http::status>(response.status), 11);
    out_->set(http::field::server, "quillora-backend");
    if (!response.contentType.empty())
        out_->set(http::field::content_type, response.contentType);
    // insert keeps repeated names, such as several Set-Cookie lines, where set would replace the
    // earlier one.
    for (auto& [name, value] : response.headers)
        out_->insert(name, value);
    out_->body() = std::move(response.body);
    out_->keep_alive(keepAlive);
    // Derives the Content-Length from the body, so it comes after the body is set.
    out_->prepare_payload();
    http::async_write(socket_, *out_, [self = shared_from_this(), keepAlive](beast::error_code ec, size_t) {
        if (self->closed_)
            return;
        self->out_.reset();
        if (ec) {
            self->CloseNow();
            return;
        }
        // Only the sending side is shut: the peer sees the end of the reply while Drain goes on
        // reading.
        if (!keepAlive) {
            beast::error_code ignored;
            self->socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
            self->Drain();
            return;
        }
        self->ReadHead();
    });
}

} // namespace backend::detail
