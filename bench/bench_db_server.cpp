// The database server over loopback with 1,000 event streams open, each on its own user record:
//   BM_HttpRoundTrip          a plain GET of a small value on a kept-alive connection: the base of the ratio
//   BM_WriteToEvent           a client PUT to one record until its stream's event arrives (counters p50_us and
//                             p99_us; the goal is p99 within 5x BM_HttpRoundTrip's p99)
//   BM_FanOutEventsPerSecond  server writes to a location all 1,000 streams listen to: events delivered per second
// The server runs one io thread however many streams are open.

#include "backend/auth/TokenVerifier.h"
#include "backend/db/DbServer.h"
#include "backend/server/HttpServer.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kStreams = 1000;

// "t<uid>" is the token of <uid>.
class BenchTokens : public backend::TokenVerifier {
public:
    // Takes the uid straight from the token: "tu5" verifies as "u5". A token shorter than two
    // characters or without the leading 't' gives no value.
    std::optional<backend::VerifiedToken> Verify(std::string_view token) const override
    {
        if (token.size() < 2 || token[0] != 't')
            return std::nullopt;
        return backend::VerifiedToken{std::string(token.substr(1)), 0, 4102444800};
    }
};

// Opens a blocking loopback connection that the caller must close. TCP_NODELAY sends small
// requests at once instead of holding them back to be merged, which would distort the latencies.
// Failure gives -1, on which a later send fails and WriteAll aborts.
int Connect(uint16_t port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void WriteAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return, which aborts below, instead of a SIGPIPE.
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            std::abort();
        sent += static_cast<size_t>(n);
    }
}

// Reads into `buffer` until it holds `marker`; drops everything up to and including it.
void ReadUntil(int fd, std::string& buffer, std::string_view marker)
{
    char chunk[65536];
    for (;;) {
        // The search comes before the read: an earlier recv may already have brought the marker
        // in, and reading first could then block with nothing more to come. Bytes after the marker
        // stay in the buffer for the next call.
        size_t at = buffer.find(marker);
        if (at != std::string::npos) {
            buffer.erase(0, at + marker.size());
            return;
        }
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            std::abort();
        buffer.append(chunk, static_cast<size_t>(n));
    }
}

// One kept-alive request (none when empty) and its whole reply (the server always sends Content-Length).
void RoundTrip(int fd, std::string& buffer, const std::string& request)
{
    if (!request.empty())
        WriteAll(fd, request);
    char chunk[65536];
    auto more = [&] {
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            std::abort();
        buffer.append(chunk, static_cast<size_t>(n));
    };
    size_t end;
    while ((end = buffer.find("\r\n\r\n")) == std::string::npos)
        more();
    size_t field = buffer.find("Content-Length: ");
    // A match beyond the end of the headers would belong to the body or to a later reply, so it
    // counts as missing.
    if (field == std::string::npos || field > end)
        std::abort();
    // 16 is the length of "Content-Length: ", and strtoul stops at the carriage return after the
    // digits. With the headers ending at 100 and a length of 4, the reply is complete at 100 + 4 +
    // 4 = 108 bytes, the first 4 being the blank line's "\r\n\r\n".
    size_t length = std::strtoul(buffer.c_str() + field + 16, nullptr, 10);
    while (buffer.size() < end + 4 + length)
        more();
    buffer.erase(0, end + 4 + length);
}

// A running server with its database folder, kStreams open event streams and one further
// connection, `rest`, for plain requests, so replies and event bytes never share a socket. Entry i
// of `streams` and of `buffers` belong together; the buffer holds what was received but not yet
// consumed. The constructor returns only once every stream has had its first event, so benchmarks
// start with all listeners in place.
struct Rig {
    std::filesystem::path folder;
    BenchTokens tokens;
    std::unique_ptr<backend::HttpServer> http;
    std::unique_ptr<backend::DbServer> db;
    std::vector<int> streams;
    std::vector<std::string> buffers;
    int rest = -1;
    std::string restBuffer;

    // Every stream listens to `location(i)`.
    template<class Location>
    explicit Rig(Location location)
    {
        folder = std::filesystem::temp_directory_path() / ("quillora-bench-db-" + std::to_string(::getpid()));
        // Clears anything left by an earlier process that had the same id, so the database starts
        // empty.
        std::filesystem::remove_all(folder);
        backend::HttpServer::Limits limits;
        limits.maxStreams = kStreams + 16;
        http = std::make_unique<backend::HttpServer>(limits);
        db = std::make_unique<backend::DbServer>(*http, tokens, folder / "backend.sqlite");
        // The database is opened before the server starts accepting connections. Port 0 lets the
        // system pick a free port, which is read back below.
        if (!db->Open() || !http->Start("127.0.0.1", 0))
            std::abort();
        uint16_t port = http->Port();
        for (int i = 0; i < kStreams; ++i) {
            int fd = Connect(port);
            // Stream i signs in as "u" + i, so with per-user locations each stream reads its own
            // record. All requests go out before the first wait, so the server can work on them
            // together.
            WriteAll(fd, "GET /db" + location(i) + ".json?auth=tu" + std::to_string(i) +
                             " HTTP/1.1\r\nHost: x\r\nAccept: text/event-stream\r\n\r\n");
            streams.push_back(fd);
            buffers.emplace_back();
        }
        for (int i = 0; i < kStreams; ++i)
            ReadUntil(streams[i], buffers[i], "\n\n");  // the first put
        rest = Connect(port);
    }
    // Order matters: the client sockets close first, then the server stops, then `db` goes before
    // `http` because it was built on a reference to it. The folder is removed last, once nothing
    // holds the database file.
    ~Rig()
    {
        for (int fd : streams)
            ::close(fd);
        ::close(rest);
        http->Stop();
        db.reset();
        http.reset();
        std::filesystem::remove_all(folder);
    }
};

// Threads of this process (the bench's own, the server's io thread), with 1,000 streams open.
double ThreadCount()
{
    double n = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// Sorts the samples in place and picks by index: of 200 samples, p50 is the one at index 100 and
// p99 the one at index 198. Without samples no counters are set.
void Percentiles(benchmark::State& state, std::vector<double>& micros)
{
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

void BM_HttpRoundTrip(benchmark::State& state)
{
    // The 1,000 streams are open but idle here too, so this base is measured with the same number
    // of connections as BM_WriteToEvent.
    Rig rig([](int i) { return "/users/u" + std::to_string(i); });
    std::string request = "GET /db/users/u0/isNotificationEnabled.json?auth=tu0 HTTP/1.1\r\nHost: x\r\n\r\n";
    std::vector<double> micros;
    for (auto _ : state) {
        auto t0 = Clock::now();
        RoundTrip(rig.rest, rig.restBuffer, request);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    Percentiles(state, micros);
}
BENCHMARK(BM_HttpRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_WriteToEvent(benchmark::State& state)
{
    Rig rig([](int i) { return "/users/u" + std::to_string(i); });
    std::vector<double> micros;
    int n = 0;
    std::vector<int> writers(kStreams, -1);
    for (auto _ : state) {
        // 37 shares no factor with 1000, so 1,000 successive rounds reach each stream once in
        // scattered order: 0, 37, 74 and so on, with n = 28 wrapping to 36. The value flips only
        // after a full pass (true for n 0 to 999, false for 1000 to 1999), so every write to a
        // record differs from the one before it.
        int k = (n * 37) % kStreams;
        bool value = (n / kStreams) % 2 == 0;
        ++n;
        std::string body = value ? "true" : "false";
        std::string uid = "u" + std::to_string(k);
        std::string request = "PUT /db/users/" + uid + "/isNotificationEnabled.json?auth=t" + uid +
                              " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body;
        // Taken after the request text is built, so the sample covers only sending, the server's
        // work and the event's arrival.
        auto t0 = Clock::now();
        WriteAll(rig.rest, request);
        ReadUntil(rig.streams[k], rig.buffers[k], "event: put\n");
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        // The sample is already taken. The rest of the event and the PUT's reply are read off
        // outside the timing, since nothing else reads `rest` in this loop and replies would
        // otherwise pile up on it.
        state.PauseTiming();
        ReadUntil(rig.streams[k], rig.buffers[k], "\n\n");
        RoundTrip(rig.rest, rig.restBuffer, "");  // the PUT's reply
        state.ResumeTiming();
    }
    Percentiles(state, micros);
    state.counters["threads"] = ThreadCount();
}
BENCHMARK(BM_WriteToEvent)->Unit(benchmark::kMicrosecond);

void BM_FanOutEventsPerSecond(benchmark::State& state)
{
    Rig rig([](int) { return std::string("/asyncPlay/recentUsers/users"); });
    int epoll = ::epoll_create1(0);
    for (int i = 0; i < kStreams; ++i) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        // Carries the stream's index, not its descriptor, so a ready entry leads directly to both
        // the socket and its buffer.
        ev.data.u32 = static_cast<uint32_t>(i);
        ::epoll_ctl(epoll, EPOLL_CTL_ADD, rig.streams[i], &ev);
    }
    int64_t events = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        std::promise<void> written;
        // The lambda captures locals by reference, so the wait below must come before this
        // iteration ends. The child repeats every 100 rounds but the uid carries the full round:
        // rounds 1 and 101 both write child "1", as "u1" and then "u101", so the stored value
        // changes.
        rig.http->Post([&] {
            (void)rig.db->ServerSet("/asyncPlay/recentUsers/users/" + std::to_string(round % 100),
                engine::Json::object({{"uid", "u" + std::to_string(round)}}));
            written.set_value();
        });
        written.get_future().wait();
        // Every stream's event of this write.
        int left = kStreams;
        // Counts each stream once per write. Further events from the same stream are removed from
        // its buffer without lowering `left`, which therefore reaches 0 only when all streams have
        // answered.
        std::vector<bool> seen(kStreams, false);
        epoll_event ready[256];
        char chunk[8192];
        while (left > 0) {
            // Five seconds without a ready stream abort the run instead of hanging it.
            int n = ::epoll_wait(epoll, ready, 256, 5000);
            if (n <= 0)
                std::abort();
            for (int j = 0; j < n; ++j) {
                int i = static_cast<int>(ready[j].data.u32);
                // One read per wake-up is enough: epoll is level-triggered here, so bytes beyond
                // the chunk make the socket ready again.
                ssize_t got = ::recv(rig.streams[i], chunk, sizeof chunk, 0);
                if (got <= 0)
                    std::abort();
                rig.buffers[i].append(chunk, static_cast<size_t>(got));
                size_t at;
                // A read can end in the middle of an event or bring several. Complete ones are
                // taken out here and a partial one waits for the next read.
                while ((at = rig.buffers[i].find("\n\n")) != std::string::npos) {
                    rig.buffers[i].erase(0, at + 2);
                    if (!seen[i]) {
                        seen[i] = true;
                        --left;
                        ++events;
                    }
                }
            }
        }
    }
    ::close(epoll);
    state.counters["events_per_s"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
}
// Real time matters because this thread mostly sleeps while the server works. The rate counter
// divides by the same clock, and CPU time of this thread alone would inflate events per second.
BENCHMARK(BM_FanOutEventsPerSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
