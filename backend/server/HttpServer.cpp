/*
 * Runs the HTTP server on a thread of its own: Start binds the port, begins accepting and launches
 * the thread; Stop closes everything on the strand and joins it. Connections, timers and posted
 * functions share one ServerState, and its strand takes the place of locks. The route lists are
 * plain vectors that requests read on that strand, so they must be filled before Start.
 */
#include "backend/server/HttpServer.h"

#include "backend/server/HttpConnection.h"
#include "backend/server/ServerLog.h"
#include "backend/server/ServerState.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>

#include <future>

namespace backend {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace detail {

bool PrefixMatches(const std::string& prefix, const std::string& path)
{
    // A path shorter than the prefix fails here, and the equal-size test below comes before
    // path[prefix.size()] is read. A "." also ends a segment: "/db" serves "/db.json".
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    // Whole segments only: "/db" serves "/db/x" but not "/dbx".
    return path.size() == prefix.size() || prefix.empty() || prefix.back() == '/' || path[prefix.size()] == '/' ||
           path[prefix.size()] == '.';
}

// The longest prefix wins: with "/db" and "/db/users", "/db/users/1" goes to the second. Between
// equal prefixes the first added stays. The pointer leads into routes, so adding a route later
// could invalidate it.
const ServerState::RouteEntry* ServerState::FindRoute(const std::string& method, const std::string& path) const
{
    const RouteEntry* best = nullptr;
    for (auto& r : routes)
        if (r.method == method && PrefixMatches(r.prefix, path) && (!best || r.prefix.size() > best->prefix.size()))
            best = &r;
    return best;
}

// No method to compare: the connection asks only for GET requests.
const ServerState::StreamRoute* ServerState::FindStreamRoute(const std::string& path) const
{
    const StreamRoute* best = nullptr;
    for (auto& r : streamRoutes)
        if (PrefixMatches(r.prefix, path) && (!best || r.prefix.size() > best->prefix.size()))
            best = &r;
    return best;
}

namespace {

void Accept(const std::shared_ptr<ServerState>& state)
{
    if (!state->acceptor || !state->acceptor->is_open())
        return;
    // Giving the strand to async_accept makes it the new socket's executor, so the connection's
    // handlers run there as well.
    state->acceptor->async_accept(state->strand, [state](boost::system::error_code ec, tcp::socket socket) {
        if (state->stopping)
            return;
        if (!ec) {
            boost::system::error_code ignored;
            // Sends small writes at once instead of letting TCP gather them.
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<HttpConnection>(state, std::move(socket))->Start();
        } else if (ec == asio::error::operation_aborted) {
            return;
        }
        // Re-arms after a failed accept too, so one bad connection attempt does not end the
        // listening; only an aborted accept does.
        Accept(state);
    });
}

} // namespace

} // namespace detail

HttpServer::HttpServer() : HttpServer(Limits{}) {}

HttpServer::HttpServer(Limits limits) : state_(std::make_shared<detail::ServerState>(limits)) {}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Route(std::string method, std::string pathPrefix, Handler handler, size_t maxBody)
{
    state_->routes.push_back({std::move(method), std::move(pathPrefix), std::move(handler), maxBody});
}

void HttpServer::RouteStream(std::string pathPrefix, StreamHandler handler)
{
    state_->streamRoutes.push_back({std::move(pathPrefix), std::move(handler)});
}

bool HttpServer::Start(const std::string& host, uint16_t port)
{
    if (state_->running)
        return false;
    boost::system::error_code ec;
    auto address = asio::ip::make_address(host, ec);
    if (ec) {
        ServerLog("cannot listen on \"" + host + "\": not an address");
        return false;
    }
    tcp::endpoint endpoint(address, port);
    auto& acceptor = state_->acceptor.emplace(state_->strand);
    acceptor.open(endpoint.protocol(), ec);
    // Each step runs only if the one before succeeded, so ec holds the first failure when it is
    // reported below.
    if (!ec)
        acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec)
        acceptor.bind(endpoint, ec);
    if (!ec)
        acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        ServerLog("cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message());
        state_->acceptor.reset();
        return false;
    }
    // Read back from the socket, because with port 0 the system picks the number.
    state_->port = acceptor.local_endpoint().port();
    state_->running = true;
    state_->stopping = false;
    // Keeps run() from returning while there is nothing to do.
    state_->work.emplace(state_->io.get_executor());
    detail::Accept(state_);
    state_->thread = std::thread([state = state_] { state->io.run(); });
    return true;
}

uint16_t HttpServer::Port() const { return state_->port; }

// Call it from a thread other than the server's: it waits for a function posted to the strand,
// which could not run while the strand itself was waiting. Does nothing when the server is not
// running.
void HttpServer::Stop()
{
    auto state = state_;
    if (!state->running)
        return;
    std::promise<void> closed;
    asio::post(state->strand, [state, &closed] {
        state->stopping = true;
        boost::system::error_code ignored;
        if (state->acceptor)
            state->acceptor->close(ignored);
        // Moved out first, so that the Untrack call within CloseNow cannot disturb the map being
        // walked.
        auto live = std::move(state->live);
        state->live.clear();
        for (auto& [id, weak] : live)
            if (auto c = weak.lock())
                c->CloseNow();
        for (auto& [id, timer] : state->timers)
            timer->cancel();
        state->timers.clear();
        closed.set_value();
    });
    closed.get_future().wait();
    // With every socket and timer closed, run() returns once their aborted handlers have run.
    state->work.reset();
    if (state->thread.joinable())
        state->thread.join();
    state->acceptor.reset();
    // A context whose run() has returned stays stopped; without this a later Start would launch a
    // thread that ends at once.
    state->io.restart();
    state->running = false;
}

// Never runs fn inside this call, even on the strand; it is queued.
void HttpServer::Post(std::function<void()> fn)
{
    asio::post(state_->strand, std::move(fn));
}

bool HttpServer::OnStrand() const { return state_->strand.running_in_this_thread(); }

// What waits in the io_context's queue holds the state weakly: the queue belongs to the state, so a strong
// hold there would keep both alive forever when the server stops before it runs.
HttpServer::TimerId HttpServer::After(std::chrono::milliseconds delay, std::function<void()> fn)
{
    TimerId id = state_->nextTimer++;
    std::weak_ptr<detail::ServerState> weak = state_;
    auto arm = [weak, id, delay, fn = std::move(fn)]() mutable {
        auto state = weak.lock();
        if (!state || state->stopping)
            return;
        auto timer = std::make_shared<asio::steady_timer>(state->strand);
        timer->expires_after(delay);
        // The map owns the timer and the wait handler holds only the id, so erasing the entry is
        // what ends it.
        state->timers[id] = timer;
        timer->async_wait([weak, id, fn = std::move(fn)](boost::system::error_code ec) {
            auto state = weak.lock();
            if (ec || !state)
                return;
            // A timer cancelled after it expired, but before this handler ran, still arrives
            // without an error; the absent entry is the only sign.
            auto it = state->timers.find(id);
            if (it == state->timers.end())
                return;  // cancelled
            // Erased before fn runs, so fn may itself call After or Cancel without meeting the
            // finished entry.
            state->timers.erase(it);
            fn();
        });
    };
    if (state_->strand.running_in_this_thread())
        arm();
    else
        asio::post(state_->strand, std::move(arm));
    return id;
}

void HttpServer::Cancel(TimerId id)
{
    std::weak_ptr<detail::ServerState> weak = state_;
    auto cancel = [weak, id] {
        auto state = weak.lock();
        if (!state)
            return;
        // An id that has fired or was cancelled is no longer in the map, so cancelling it again
        // does nothing.
        auto it = state->timers.find(id);
        if (it == state->timers.end())
            return;
        it->second->cancel();
        state->timers.erase(it);
    };
    if (state_->strand.running_in_this_thread() || !state_->running)
        cancel();
    else
        asio::post(state_->strand, std::move(cancel));
}

} // namespace backend
