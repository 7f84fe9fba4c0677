/*
 * Answers real HTTP requests with scripted replies and keeps a record of each request it serves.
 * An accept thread passes connections to a worker pool; a worker wraps its socket in a
 * RecordingStream, lets httplib parse and route the request, and ends up in Impl::Serve, which
 * records, optionally holds, and then answers it. The test thread changes handlers and holds
 * through the public methods, so these, the waiters and the recorded requests are shared under one
 * mutex. The stopping flag is atomic instead, because the streams poll it without taking that
 * mutex.
 */
#include "tests/support/FakeRestServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

constexpr int kIoTimeoutMillis = 10000;
constexpr int kIoSliceMillis = 20;

bool SameName(std::string_view a, std::string_view b)
{
    // The four-iterator form of std::equal also compares lengths, so "Host" does not match
    // "Hostname". The casts matter because tolower is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// httplib hands headers over in a map sorted by name; tests need them as they came. This stream sits
// between the socket and httplib's parser and keeps every byte the parser consumed, so the request head
// can be read again in wire order.
class RecordingStream final : public httplib::Stream {
public:
    RecordingStream(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}

    using httplib::Stream::write;

    // Bytes already taken from the socket are invisible to poll, so the buffer has to be checked
    // first; otherwise a request that arrived in one chunk would seem to stall.
    bool is_readable() const override { return pos_ < buffer_.size() || WaitFor(POLLIN); }
    bool is_writable() const override { return WaitFor(POLLOUT); }

    ssize_t read(char* ptr, size_t size) override
    {
        // The socket is touched only when the buffer is used up. A read may therefore return less
        // than size, and 0 passes on the client's end of stream.
        if (pos_ == buffer_.size()) {
            if (!WaitFor(POLLIN))
                return -1;
            char chunk[4096];
            ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
            if (got <= 0)
                return got;
            buffer_.assign(chunk, static_cast<size_t>(got));
            pos_ = 0;
        }
        size_t n = std::min(size, buffer_.size() - pos_);
        std::memcpy(ptr, buffer_.data() + pos_, n);
        pos_ += n;
        // Only bytes handed to the parser are recorded, not everything received, so read-ahead
        // left in buffer_ never shows up in Consumed().
        consumed_.append(ptr, n);
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!WaitFor(POLLOUT))
            return -1;
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE could end the whole test process. A short count is returned as it is.
        return ::send(fd_, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { Describe(true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Describe(false, ip, port); }
    socket_t socket() const override { return fd_; }

    const std::string& Consumed() const { return consumed_; }

private:
    // Waits in slices so a stopping server never stays stuck on a silent client.
    bool WaitFor(short events) const
    {
        // Waits at most 10000 / 20 = 500 slices, so a stop is noticed after about 20 ms instead of
        // 10 seconds. An interrupted poll counts as a full slice, which can make the total wait
        // shorter.
        for (int waited = 0; waited < kIoTimeoutMillis; waited += kIoSliceMillis) {
            if (stopping_)
                return false;
            pollfd p{fd_, events, 0};
            int ready = ::poll(&p, 1, kIoSliceMillis);
            if (ready > 0)
                return true;
            if (ready < 0 && errno != EINTR)
                return false;
        }
        return false;
    }

    void Describe(bool remote, std::string& ip, int& port) const
    {
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        int rc = remote ? ::getpeername(fd_, reinterpret_cast<sockaddr*>(&addr), &len)
                        : ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        // An address that cannot be read, or is not IPv4, is reported as an empty ip and port -1.
        if (rc != 0 || addr.sin_family != AF_INET) {
            ip.clear();
            port = -1;
            return;
        }
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
        ip = text;
        port = ntohs(addr.sin_port);
    }

    int fd_;
    const std::atomic<bool>& stopping_;
    std::string buffer_;
    size_t pos_ = 0;
    std::string consumed_;
};

// The stream of the request the current server thread is handling.
thread_local RecordingStream* currentStream = nullptr;

// Serves one request per connection through a RecordingStream; routing, body and multipart parsing stay
// httplib's.
class CapturingServer final : public httplib::Server {
public:
    explicit CapturingServer(const std::atomic<bool>& stopping) : stopping_(stopping) {}

    // httplib listens with a backlog of 5; a burst of parallel requests beyond that loses SYNs, which the
    // client only retries a second later. Listening again on Linux just raises the backlog.
    void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }

private:
    // Called by httplib on a worker thread, and takes over closing the socket. Passing true as the
    // second argument of process_request ends the connection after one request, so Consumed()
    // holds the bytes of a single request.
    bool process_and_close_socket(socket_t sock) override
    {
        {
            RecordingStream stream(sock, stopping_);
            // Serve runs inside process_request on this same thread and gets only httplib's own
            // types, so the thread-local pointer is its way to the stream. It is cleared before
            // the stream goes out of scope.
            currentStream = &stream;
            bool closed = false;
            process_request(stream, true, closed, nullptr);
            currentStream = nullptr;
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return true;
    }

    const std::atomic<bool>& stopping_;
};

// The client hung up: end of stream (or an error) on a connection whose request was read in full.
bool PeerClosed(int fd)
{
    // A zero timeout makes this a pure check that never blocks, which matters as Serve calls it
    // with the mutex held.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    if (p.revents & (POLLHUP | POLLERR))
        return true;
    char byte;
    // Readable can mean data or end of stream; recv gives 0 only for the latter. MSG_PEEK leaves a
    // waiting byte in place.
    return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// The header lines of the request head, in order; headEnd is set to where the body starts.
HeaderList ParseHead(const std::string& raw, size_t& headEnd)
{
    HeaderList headers;
    size_t end = raw.find("\r\n\r\n");
    // For "GET / HTTP/1.1\r\nA: 1\r\n\r\n" the blank line is found at 20, so headEnd is 24, and
    // the loop starts its only header line at 14 + 2 = 16 and yields ("A", "1"). Without a blank
    // line all of raw counts as head and the body is empty.
    headEnd = end == std::string::npos ? raw.size() : end + 4;
    std::string_view head(raw.data(), end == std::string::npos ? raw.size() : end);
    size_t lineStart = head.find("\r\n");  // skip the request line
    while (lineStart != std::string_view::npos) {
        lineStart += 2;
        size_t lineEnd = head.find("\r\n", lineStart);
        size_t length = lineEnd == std::string_view::npos ? head.npos : lineEnd - lineStart;
        std::string_view line = head.substr(lineStart, length);
        // Splits at the first colon, so values such as "localhost:80" stay whole; a line without a
        // colon is dropped.
        if (auto colon = line.find(':'); colon != std::string_view::npos)
            headers.emplace_back(std::string(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1))));
        lineStart = lineEnd;
    }
    return headers;
}

} // namespace

std::string RecordedRequest::Header(std::string_view name) const
{
    for (const auto& [key, value] : headers)
        if (SameName(key, name))
            return value;
    return {};
}

// Lives on the heap at a fixed address, which the server's callbacks and the accept thread
// capture. stopping is declared before server because server keeps a reference to it.
struct FakeRestServer::Impl {
    std::atomic<bool> stopping{false};
    std::atomic<bool> listenEnded{false};
    CapturingServer server{stopping};
    int port = 0;
    std::thread thread;

    mutable std::mutex mutex;
    std::condition_variable released;
    std::map<std::string, Handler> handlers;
    std::set<std::string> holds;
    // One request blocked in Serve. clientConnected goes from true to false once and never back.
    struct Waiter {
        std::string path;
        bool clientConnected = true;
    };
    std::list<Waiter> waiters;
    std::vector<RecordedRequest> requests;

    // Runs on a worker thread. reader is null for GET; for POST the body is still unread on entry
    // and is pulled in here.
    void Serve(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* reader)
    {
        RecordedRequest rec;
        rec.method = req.method;
        rec.path = req.path;
        rec.target = req.target;
        RecordingStream* stream = currentStream;
        size_t headEnd = 0;
        if (stream)
            rec.headers = ParseHead(stream->Consumed(), headEnd);
        if (reader) {
            if (req.is_multipart_form_data()) {
                (*reader)(
                    [&](const httplib::MultipartFormData& part) {
                        rec.parts.push_back({part.name, part.filename, part.content_type, {}});
                        return true;
                    },
                    [&](const char* data, size_t length) {
                        // Content arrives in pieces after its part's header callback, so it
                        // belongs to the last part added.
                        if (!rec.parts.empty())
                            rec.parts.back().content.append(data, length);
                        return true;
                    });
                // httplib delivers only the decoded parts, so the raw body is cut from the
                // recorded bytes, after the reader has consumed them all.
                if (stream)
                    rec.body = stream->Consumed().substr(std::min(headEnd, stream->Consumed().size()));
            } else {
                (*reader)([&](const char* data, size_t length) {
                    rec.body.append(data, length);
                    return true;
                });
            }
        }

        Handler handler;
        {
            std::unique_lock lock(mutex);
            // Recorded before the hold is checked, so a test can see a held request in Requests()
            // while it still waits.
            requests.push_back(rec);
            if (holds.count(rec.path)) {
                // A list keeps this iterator valid while other workers add and remove their own
                // waiters.
                auto waiter = waiters.insert(waiters.end(), Waiter{rec.path});
                while (!stopping && holds.count(rec.path)) {
                    // Unlocks the mutex while waiting. The timeout is needed besides the
                    // notification because a client hanging up notifies nobody.
                    released.wait_for(lock, std::chrono::milliseconds(kIoSliceMillis));
                    if (waiter->clientConnected && stream && PeerClosed(stream->socket()))
                        waiter->clientConnected = false;
                }
                waiters.erase(waiter);
            }
            if (stopping) {
                res.status = 503;
                return;
            }
            // Looked up after the hold, so a handler set with On while the request was waiting is
            // the one used. It is copied and called without the lock, so it may itself call On or
            // Hold, and a slow one does not block other requests.
            if (auto it = handlers.find(rec.path); it != handlers.end())
                handler = it->second;
        }

        Reply reply{404, "not scripted", "text/plain", {}};
        if (handler) {
            try {
                reply = handler(rec);
            } catch (const std::exception& e) {
                reply = Reply{500, std::string("handler threw: ") + e.what(), "text/plain", {}};
            }
        }
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            res.set_header(name, value);
        res.set_content(reply.body, reply.contentType);
    }
};

FakeRestServer::FakeRestServer() : impl_(std::make_unique<Impl>())
{
    Impl* impl = impl_.get();
    // Each held request occupies a worker, so 32 can wait at once before further connections queue
    // up. httplib takes ownership of the pool.
    impl->server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    impl->server.Get(".*", [impl](const httplib::Request& req, httplib::Response& res) {
        impl->Serve(req, res, nullptr);
    });
    impl->server.Post(".*", [impl](const httplib::Request& req, httplib::Response& res,
                                   const httplib::ContentReader& reader) { impl->Serve(req, res, &reader); });
    impl->port = impl->server.bind_to_any_port("127.0.0.1");
    if (impl->port <= 0)
        throw std::runtime_error("FakeRestServer: could not bind a loopback port");
    impl->server.WidenBacklog();
    impl->thread = std::thread([impl] {
        impl->server.listen_after_bind();
        // Ends the start-up wait below if the accept loop returns before it was ever seen running.
        impl->listenEnded = true;
    });
    // stop() only takes effect once the accept loop runs, so the destructor must not race its start.
    while (!impl->server.is_running() && !impl->listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeRestServer::~FakeRestServer()
{
    {
        std::lock_guard lock(impl_->mutex);
        // Held requests leave their wait on this flag and answer 503. The join below returns after
        // httplib has shut down its workers, so none of them still uses Impl when it is destroyed.
        impl_->stopping = true;
        impl_->holds.clear();
    }
    impl_->released.notify_all();
    impl_->server.stop();
    if (impl_->thread.joinable())
        impl_->thread.join();
}

uint16_t FakeRestServer::port() const { return static_cast<uint16_t>(impl_->port); }

std::string FakeRestServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

std::string FakeRestServer::Url(std::string_view path) const { return BaseUrl() + std::string(path); }

void FakeRestServer::On(std::string path, Handler handler)
{
    std::lock_guard lock(impl_->mutex);
    // Paths match exactly, without the query, and a later call replaces the earlier handler.
    impl_->handlers[std::move(path)] = std::move(handler);
}

void FakeRestServer::On(std::string path, Reply reply)
{
    On(std::move(path), [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void FakeRestServer::Hold(std::string path)
{
    std::lock_guard lock(impl_->mutex);
    // Affects requests that reach the check in Serve from now on. Holds do not add up: one Release
    // frees all requests waiting on the path.
    impl_->holds.insert(std::move(path));
}

void FakeRestServer::Release(const std::string& path)
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->holds.erase(path);
    }
    impl_->released.notify_all();
}

size_t FakeRestServer::HeldCount() const
{
    std::lock_guard lock(impl_->mutex);
    return static_cast<size_t>(std::count_if(impl_->waiters.begin(), impl_->waiters.end(),
                                             [](const auto& w) { return w.clientConnected; }));
}

bool FakeRestServer::HoldsAll(const std::vector<std::string>& urls) const
{
    const std::string base = BaseUrl();
    // Counts repeats, so two urls for "/a" need two waiting requests. "/a?x=1" counts as "/a", the
    // form in which Serve stores a waiter's path.
    std::map<std::string, size_t> wanted;
    for (std::string_view url : urls) {
        if (!url.starts_with(base))
            return false;
        std::string_view path = url.substr(base.size());
        path = path.substr(0, path.find_first_of("?#"));
        if (path.empty())
            path = "/";
        if (path.front() != '/')
            return false;  // another port that merely starts with this one's digits
        ++wanted[std::string(path)];
    }
    std::lock_guard lock(impl_->mutex);
    for (const auto& entry : wanted) {
        const std::string& path = entry.first;
        const size_t count = entry.second;
        auto matches = [&](const Impl::Waiter& w) { return w.clientConnected && w.path == path; };
        auto waiting = static_cast<size_t>(std::count_if(impl_->waiters.begin(), impl_->waiters.end(), matches));
        // Just after a Release its waiters may still be listed until their threads wake, so the
        // hold itself must be there too.
        if (!impl_->holds.count(path) || waiting < count)
            return false;
    }
    return true;
}

std::vector<RecordedRequest> FakeRestServer::Requests() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

} // namespace testsupport
