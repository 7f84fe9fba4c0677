/*
 * Gives code that needs an HTTP server something to link and run against without sockets or
 * threads. Routes are dropped, posted work runs inside the call, and timers are only recorded for
 * PendingTimers to list. The request lookups and the JSON responses do real work.
 */
#include "backend/server/HttpServer.h"

#include <algorithm>
#include <cctype>

namespace backend {

namespace {
bool SameName(std::string_view a, std::string_view b)
{
    // Sizes are compared first because std::equal reads as many characters from b as a has. The
    // casts matter since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

const std::string* HttpRequest::Header(std::string_view name) const
{
    for (const auto& [key, value] : headers)
        if (SameName(key, name))
            return &value;
    return nullptr;
}

// Query names must match exactly, unlike header names; with duplicates the first one wins.
const std::string* HttpRequest::Query(std::string_view name) const
{
    for (const auto& [key, value] : query)
        if (key == name)
            return &value;
    return nullptr;
}

HttpResponse HttpResponse::Json(int status, const engine::Json& body)
{
    HttpResponse r;
    r.status = status;
    r.body = engine::Dump(body);
    return r;
}

HttpResponse HttpResponse::Error(int status, std::string_view message)
{
    return Json(status, engine::Json{{"error", std::string(message)}});
}

void HttpServer::Route(std::string, std::string, Handler, size_t) {}
bool HttpServer::Start(const std::string&, uint16_t) { return false; }
void HttpServer::Post(std::function<void()> fn) { fn(); }

HttpServer::TimerId HttpServer::After(std::chrono::milliseconds delay, std::function<void()> fn)
{
    // The delay is stored, not waited for. Ids count up from 1, so 0 is never handed out.
    timers_[next_] = Timer{delay, std::move(fn)};
    return next_++;
}

void HttpServer::Cancel(TimerId id) { timers_.erase(id); }

std::map<HttpServer::TimerId, std::chrono::milliseconds> HttpServer::PendingTimers() const
{
    std::map<TimerId, std::chrono::milliseconds> out;
    for (const auto& [id, timer] : timers_)
        out[id] = timer.delay;
    return out;
}

} // namespace backend
