/*
 * Sends HTTP requests over libcurl's multi interface without blocking and hands the replies back
 * from Poll. Send builds a Transfer and files it by id in the shared ClientCore; Poll moves the
 * sockets along, cuts transfers past their deadline, then passes out streamed pieces and finished
 * replies. An outcome is first recorded on its transfer and delivered only from Poll, so failures
 * to start, timeouts and aborts take the same route as real replies. The core is held by shared
 * pointer, so a reply handler may destroy the client in the middle of a delivery.
 */
#include "services/http/Client.h"

#include "engine/core/FrameHooks.h"
#include "engine/core/Time.h"
#include "engine/io/Files.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

namespace services::http {

namespace {

constexpr long kMaxRedirects = 10;
constexpr int kWaitSliceMillis = 5;

void InitCurlOnce()
{
    // libcurl's global setup is process-wide, so it runs once however many clients are made, and
    // before the first multi handle exists.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool SameName(std::string_view a, std::string_view b)
{
    // The four-iterator form makes names of different length unequal. The casts matter because
    // tolower is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool HasHeader(const Headers& headers, std::string_view name)
{
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return SameName(h.first, name); });
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

Response Failure(ResultKind kind, std::string error)
{
    Response r;
    r.kind = kind;
    r.error = std::move(error);
    return r;
}

// An upload (the zipped logs of a long install) may outgrow the ceiling of the files the app reads for itself.
constexpr uint64_t kMaxUploadBytes = 1u << 30;

// A relative path is taken from the working folder, as the caller named it, not from the data folder.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    if (ec)
        return std::nullopt;
    auto read = engine::Files::ReadAllBytes(full, kMaxUploadBytes);
    if (!read)
        return std::nullopt;
    return std::string(read->begin(), read->end());
}

// One request from Send to delivery, owning its libcurl handles and its unfinished file. libcurl
// keeps raw pointers to it, so it is neither copied nor relocated: only the unique_ptr holding it
// moves. running is true while the easy handle is in the multi handle; result is set once the
// outcome is known.
struct Transfer {
    uint64_t id = 0;
    std::string url;
    engine::Owner owner;
    engine::Promise<Response> promise;

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    curl_mime* mime = nullptr;
    // libcurl reads the posted bytes from here without copying them, so they must live as long as
    // the transfer.
    engine::Bytes body;

    std::string responseBody;
    Headers responseHeaders;
    std::string statusLine;

    std::optional<std::filesystem::path> target;
    std::filesystem::path partial;
    std::FILE* file = nullptr;

    std::function<void(std::string_view)> onData;
    std::string streamed;  // pieces not yet handed to onData

    // A moment on the engine's clock; unset means no timeout.
    std::optional<double> deadline;
    bool running = false;
    std::optional<Response> result;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer()
    {
        DiscardPartial();
        // The easy handle goes first, as it still refers to the mime parts and the header list.
        // Both of their free functions accept null.
        if (easy)
            curl_easy_cleanup(easy);
        curl_mime_free(mime);
        curl_slist_free_all(headerList);
    }

    // The unfinished download file never survives a transfer that did not succeed.
    void DiscardPartial()
    {
        // An open file marks an unfinished download. Conclude clears the pointer before moving the
        // file into place, so the destructor cannot remove a finished one.
        if (!file)
            return;
        std::fclose(file);
        file = nullptr;
        std::error_code ec;
        std::filesystem::remove(partial, ec);
    }
};

// Sends body bytes to the download file, the stream buffer or the reply body. Returning fewer
// bytes than given makes libcurl stop with CURLE_WRITE_ERROR, which Conclude reports as a file
// that could not be written.
size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    size_t length = size * count;
    if (t->file) {
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        // An error reply's body is what the caller needs to read, and it must not end up as the download.
        if (status < 400)
            return std::fwrite(data, 1, length, t->file) == length ? length : 0;
    }
    if (t->onData) {
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        if (status < 400) {
            // Only buffered here; the caller's handler runs from Poll, outside libcurl's callback.
            t->streamed.append(data, length);
            return length;
        }
    }
    t->responseBody.append(data, length);
    return length;
}

// libcurl passes one header line per call, line ending included. Only the first colon splits, so
// "X-Time: 10:30" gives the name X-Time and the value 10:30. The blank line that ends the headers
// has no colon and is ignored.
size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    size_t length = size * count;
    std::string_view line = Trim(std::string_view(data, length));
    if (line.starts_with("HTTP/")) {
        // A new reply begins (a redirect or an interim 100): only the last one's headers count.
        t->statusLine = std::string(line);
        t->responseHeaders.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        t->responseHeaders.emplace_back(std::string(Trim(line.substr(0, colon))),
                                        std::string(Trim(line.substr(colon + 1))));
    }
    return length;
}

// Builds the easy handle. A returned response means the request fails without anything being sent.
std::optional<Response> Prepare(Transfer& t, Request& request)
{
    t.easy = curl_easy_init();
    if (!t.easy)
        return Failure(ResultKind::ConnectionError, "Could not start the request");
    CURL* e = t.easy;
    // Lets Perform get from a finished easy handle back to its transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    // Keeps libcurl from using signals, which would affect the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Both the first address and any redirect target are held to http and https; another scheme
    // ends the transfer with an error.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);

    // The caller's headers go out in the caller's order. libcurl's own Accept and Expect are suppressed (and
    // its form content type for a raw body), so Host, Content-Length and a multipart type are all it adds.
    Headers extra;
    if (!HasHeader(request.headers, "Accept"))
        extra.emplace_back("Accept", "");
    if (!HasHeader(request.headers, "Expect"))
        extra.emplace_back("Expect", "");
    // True for every method but GET when there is no form, so a DELETE with an empty body counts
    // too.
    bool rawPost = request.method != Method::Get && request.form.empty();
    if (rawPost && !HasHeader(request.headers, "Content-Type"))
        extra.emplace_back("Content-Type", "");
    for (const auto& [name, value] : request.headers) {
        // "Name;" is libcurl's way to send a header with an empty value; "Name:" would remove it.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        t.headerList = curl_slist_append(t.headerList, line.c_str());
    }
    for (const auto& [name, value] : extra)
        t.headerList = curl_slist_append(t.headerList, (name + ":").c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);

    // Indexed by the method's numeric value, so the order must follow the enum. GET and POST need
    // no custom verb: the options set below already select them.
    static const char* const kVerbs[] = {"GET", "POST", "PUT", "PATCH", "DELETE"};
    if (request.method != Method::Get && request.method != Method::Post)
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, kVerbs[static_cast<int>(request.method)]);
    if (request.method != Method::Get) {
        if (!request.form.empty()) {
            t.mime = curl_mime_init(e);
            for (const auto& field : request.form) {
                curl_mimepart* part = curl_mime_addpart(t.mime);
                curl_mime_name(part, field.name.c_str());
                // A plain text field. With a file name but no file, the field's text is sent as
                // the file's contents instead.
                if (!field.fileName && !field.file) {
                    curl_mime_data(part, field.text.data(), field.text.size());
                    continue;
                }
                std::string data = field.text;
                if (field.file) {
                    auto read = ReadWholeFile(*field.file);
                    if (!read)
                        return Failure(ResultKind::DataProcessingError, "Could not read a file to upload");
                    data = std::move(*read);
                }
                std::string fileName = field.fileName ? *field.fileName : field.file->filename().string();
                // curl_mime_data copies the bytes, so the local buffer may go away after this
                // iteration.
                curl_mime_data(part, data.data(), data.size());
                curl_mime_filename(part, fileName.c_str());
                curl_mime_type(part, "application/octet-stream");
            }
            curl_easy_setopt(e, CURLOPT_MIMEPOST, t.mime);
        } else {
            // A null pointer would make libcurl ask a read callback for the body, so an empty body
            // still needs a real address.
            static const char empty[] = "";
            t.body = std::move(request.body);
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS,
                             t.body.empty() ? empty : reinterpret_cast<const char*>(t.body.data()));
        }
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }

    if (request.downloadTo) {
        t.target = *request.downloadTo;
        // The suffix is added to the full name, so logs.zip is written as logs.zip.download beside
        // its target, and the final rename stays within one folder.
        t.partial = *t.target;
        t.partial += ".download";
        t.file = std::fopen(t.partial.c_str(), "wb");
        if (!t.file)
            return Failure(ResultKind::DataProcessingError, "Could not open the download file");
    }
    return std::nullopt;
}

// The outcome of a transfer libcurl reports as done; a download is moved into place only on success.
Response Conclude(Transfer& t, CURLcode code)
{
    bool writeFailed = code == CURLE_WRITE_ERROR;
    // Buffered bytes may fail to reach the disk only now, so the flush has to come before the
    // outcome is judged.
    if (t.file && std::fflush(t.file) != 0)
        writeFailed = true;

    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);

    Response r;
    if (writeFailed) {
        r = Failure(ResultKind::DataProcessingError, "Could not write the download file");
    } else if (code != CURLE_OK) {
        r = Failure(ResultKind::ConnectionError, curl_easy_strerror(code));
    } else if (status <= 0) {
        r = Failure(ResultKind::ConnectionError, "No HTTP reply");
    } else {
        r.status = status;
        r.body = std::move(t.responseBody);
        r.headers = std::move(t.responseHeaders);
        // Anything below 400 is a success, a 304 included. A 404 becomes a ProtocolError that
        // carries the status line as its error and keeps the body and headers.
        if (status < 400) {
            r.kind = ResultKind::Success;
        } else {
            r.kind = ResultKind::ProtocolError;
            r.error = t.statusLine;
        }
    }

    if (t.file) {
        if (r.kind == ResultKind::Success) {
            // Closing can fail as well, so the rename happens only after a clean close. If either
            // step fails, the partial file is removed and the reply becomes an error that keeps
            // only the server's status.
            bool closed = std::fclose(t.file) == 0;
            t.file = nullptr;
            std::error_code ec;
            if (closed)
                std::filesystem::rename(t.partial, *t.target, ec);
            if (!closed || ec) {
                std::filesystem::remove(t.partial, ec);
                long kept = r.status;
                r = Failure(ResultKind::DataProcessingError, "Could not store the download file");
                r.status = kept;
            }
        } else {
            t.DiscardPartial();
        }
    }
    return r;
}

} // namespace

namespace detail {

// The state behind a Client. Abort callbacks and frame hooks hold it weakly, so they do nothing
// once it is gone. A null multi means closed.
struct ClientCore {
    CURLM* multi = nullptr;
    std::map<uint64_t, std::unique_ptr<Transfer>> transfers;  // by id: send order
    uint64_t nextId = 0;
    bool delivering = false;

    ClientCore()
    {
        InitCurlOnce();
        multi = curl_multi_init();
    }
    ~ClientCore() { Close(); }

    void Close()
    {
        // Handles leave the multi handle before clear destroys them, and the multi handle goes
        // last. A second call finds nothing to do, which matters because both the client and this
        // destructor call it.
        for (auto& [id, t] : transfers) {
            if (t->running)
                curl_multi_remove_handle(multi, t->easy);
            t->running = false;
        }
        transfers.clear();
        if (multi)
            curl_multi_cleanup(multi);
        multi = nullptr;
    }

    // Moves libcurl along and records what finished, delivering nothing.
    void Perform()
    {
        if (!multi)
            return;
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            // The message is no longer valid once its handle is removed, so the handle and the
            // result code are read first.
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            Transfer* t = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, &t);
            curl_multi_remove_handle(multi, easy);
            if (!t)
                continue;
            t->running = false;
            t->result = Conclude(*t, code);
        }
    }

    void Cut(Transfer& t, std::string why)
    {
        // A transfer that already has its outcome keeps it, so aborting after completion changes
        // nothing.
        if (!t.running)
            return;
        curl_multi_remove_handle(multi, t.easy);
        t.running = false;
        t.DiscardPartial();
        t.result = Failure(ResultKind::ConnectionError, std::move(why));
    }

    void ExpireTimeouts()
    {
        double now = engine::Time::timeAsDouble();
        for (auto& [id, t] : transfers)
            if (t->running && t->deadline && now >= *t->deadline)
                Cut(*t, "Request timeout");
    }

    void Abort(uint64_t id)
    {
        auto it = transfers.find(id);
        if (it != transfers.end())
            Cut(*it->second, "Request aborted");
    }

    void Poll()
    {
        // A reply handler that polls again must not deliver out of order.
        if (delivering || !multi)
            return;
        // Finished transfers are recorded before deadlines are checked, so a reply that arrives in
        // this same poll is not turned into a timeout.
        Perform();
        ExpireTimeouts();

        // Finished transfers leave the map before any handler runs, so handlers may send or abort
        // without disturbing this walk, and an abort no longer finds them.
        std::vector<std::unique_ptr<Transfer>> due;
        for (auto it = transfers.begin(); it != transfers.end();) {
            if (it->second->result) {
                due.push_back(std::move(it->second));
                it = transfers.erase(it);
            } else {
                ++it;
            }
        }
        delivering = true;
        // Streamed pieces first, in send order: a stream's last data comes before its end. Looked up by id, as
        // a handler may send, abort or close the client.
        std::vector<uint64_t> streaming;
        for (auto& [id, t] : transfers)
            if (t->onData && !t->streamed.empty())
                streaming.push_back(id);
        for (uint64_t id : streaming) {
            auto it = transfers.find(id);
            if (!multi || it == transfers.end() || !it->second->owner.Alive())
                continue;
            std::string piece;
            // Emptied before the call so the piece is handed out once. The handler is copied too,
            // because closing the client from inside it destroys the transfer that owns the
            // original.
            piece.swap(it->second->streamed);
            auto fn = it->second->onData;
            fn(piece);
        }
        for (auto& t : due) {
            if (t->onData && !t->streamed.empty() && t->owner.Alive() && multi) {
                std::string piece;
                piece.swap(t->streamed);
                t->onData(piece);
            }
            if (!multi)
                break;  // the client was destroyed by an earlier reply handler
            // Checked per transfer, since an earlier handler may have ended this owner.
            if (t->owner.Alive())
                t->promise.Complete(std::move(*t->result));
        }
        delivering = false;
    }

    std::vector<std::string> RunningUrls() const
    {
        std::vector<std::string> urls;
        // Streams are left out, so WaitForTransfers does not wait on one that stays open.
        for (const auto& [id, t] : transfers)
            if (t->running && !t->onData)
                urls.push_back(t->url);
        return urls;
    }
};

} // namespace detail

Client::Client() : core_(std::make_shared<detail::ClientCore>()) {}

// Closed explicitly, because a Poll in progress may keep the core alive after the client is gone.
Client::~Client() { core_->Close(); }

Operation Client::Send(Request request, engine::Owner owner)
{
    auto t = std::make_unique<Transfer>();
    t->id = ++core_->nextId;
    t->url = request.url;
    t->owner = std::move(owner);
    t->onData = std::move(request.onData);
    // Zero or a negative value means no deadline.
    if (request.timeoutSeconds > 0)
        t->deadline = engine::Time::timeAsDouble() + request.timeoutSeconds;

    if (auto failure = Prepare(*t, request)) {
        // Removes the partial file now rather than when the failure is delivered.
        t->DiscardPartial();
        t->result = std::move(*failure);
    } else if (!core_->multi || curl_multi_add_handle(core_->multi, t->easy) != CURLM_OK) {
        t->DiscardPartial();
        t->result = Failure(ResultKind::ConnectionError, "Could not start the request");
    } else {
        t->running = true;
    }

    // The id and the future are taken before the transfer moves into the map, as t is null
    // afterwards.
    uint64_t id = t->id;
    engine::Future<Response> future = t->promise.GetFuture();
    core_->transfers.emplace(id, std::move(t));
    std::weak_ptr<detail::ClientCore> weak = core_;
    return Operation(std::move(future), [weak, id] {
        if (auto core = weak.lock())
            core->Abort(id);
    });
}

void Client::Poll()
{
    // A handler may destroy this client, so the local pointer keeps the core valid until delivery
    // returns.
    auto keepAlive = core_;
    keepAlive->Poll();
}

engine::Subscription Client::AttachToFrameLoop()
{
    std::weak_ptr<detail::ClientCore> weak = core_;
    return engine::FrameHooks::Add(engine::FramePhase::Network, [weak] {
        if (auto core = weak.lock())
            core->Poll();
    });
}

// Includes transfers that have finished but not yet been delivered.
size_t Client::InFlight() const { return core_->transfers.size(); }

bool Client::WaitForTransfers(double maxRealSeconds, const HeldPredicate& allHeld)
{
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(std::max(0.0, maxRealSeconds)));
    for (;;) {
        // Runs at least once even with no time allowed. Outcomes are only recorded here; their
        // handlers wait for the next Poll.
        core_->Perform();
        std::vector<std::string> running = core_->RunningUrls();
        if (running.empty() || (allHeld && allHeld(running)))
            return true;
        auto now = Clock::now();
        if (now >= deadline)
            return false;
        // With 12 ms left the slice is 5. Less than a millisecond truncates to 0 and is raised to
        // 1, so the loop does not spin.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        // Short slices: whether a transfer is held can change without any socket activity on this side.
        int slice = static_cast<int>(std::clamp<long long>(left, 1, kWaitSliceMillis));
        curl_multi_poll(core_->multi, nullptr, 0, slice, nullptr);
    }
}

} // namespace services::http
