/*
 * Takes a game API request from its path to its reply. Dispatch finds the route, checks body size,
 * token, uid and id, parses the body and only then calls the handler. Failures of routing and
 * sign-in answer with HTTP error codes; a malformed body or a handler's refusal answers 200 with a
 * non-zero "success" in the envelope. Add must fill the routes first, and AllowWithoutToken then
 * relaxes one of them; Dispatch itself only reads the table.
 */
#include "backend/api/ApiRouter.h"

#include "backend/api/Multipart.h"
#include "backend/auth/TokenVerifier.h"
#include "backend/server/HttpServer.h"
#include "backend/server/ServerLog.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <vector>

namespace backend {

namespace {

// Empty segments are kept, so "user//get" and "user/get/" both have three parts and do not pass
// for the two-part "user/get". The views point into path, which must outlive them.
std::vector<std::string_view> Segments(std::string_view path)
{
    std::vector<std::string_view> out;
    size_t pos = 0;
    for (;;) {
        const size_t slash = path.find('/', pos);
        out.push_back(path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos));
        if (slash == std::string_view::npos)
            return out;
        pos = slash + 1;
    }
}

// A room id is one database key of letters and digits.
bool IsRoomId(std::string_view id)
{
    // One to 64 characters. The lambda takes unsigned char because isalnum is undefined for
    // negative values.
    return !id.empty() && id.size() <= 64 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

HttpResponse Envelope(const ApiResult& result)
{
    engine::Json reply = engine::Json::object();
    reply["success"] = result.success;
    // Keeps the promise that "data" is an object: a handler that left anything else there gets an
    // empty one sent.
    reply["data"] = result.data.is_object() ? result.data : engine::Json::object();
    return HttpResponse::Json(200, reply);
}

// The body as the handler sees it: JSON (empty = null) or a multipart form's "data" field and files.
engine::Result<void> ParseBody(const HttpRequest& request, ApiCall& call)
{
    const std::string* contentType = request.Header("Content-Type");
    std::string_view json = request.body;
    if (contentType) {
        if (auto boundary = MultipartBoundary(*contentType)) {
            auto form = ParseMultipart(request.body, *boundary);
            if (!form)
                return engine::Fail(form.error());
            auto data = form->parts.find("data");
            // A form without a "data" part is treated like one whose part is empty: the body stays
            // null and the files are still delivered.
            json = data == form->parts.end() ? std::string_view() : std::string_view(data->second);
            // The bytes are moved into the call, not copied. "data" is left out because json is
            // still a view of that part.
            for (auto& [name, bytes] : form->parts)
                if (name != "data")
                    call.files.emplace(name, std::move(bytes));
            if (json.empty())
                return engine::Ok();
            auto parsed = engine::ParseJson(json);
            if (!parsed)
                return engine::Fail("The \"data\" field is not JSON: " + parsed.error());
            call.body = std::move(parsed.value());
            // A literal null is accepted like an empty body; arrays, numbers and strings are
            // refused.
            return call.body.is_object() || call.body.is_null() ? engine::Ok()
                                                                : engine::Fail("The \"data\" field is not a JSON object");
        }
    }
    if (json.empty())
        return engine::Ok();
    auto parsed = engine::ParseJson(json);
    if (!parsed)
        return engine::Fail("The body is not JSON: " + parsed.error());
    call.body = std::move(parsed.value());
    return call.body.is_object() || call.body.is_null() ? engine::Ok() : engine::Fail("The body is not a JSON object");
}

} // namespace

// The registered callback keeps this, so the router must stay at its address for as long as the
// server may call it. The limit passed here is the largest one, since some routes take files;
// Dispatch applies the limit of the route.
ApiRouter::ApiRouter(HttpServer& http, const TokenVerifier& tokens, std::string prefix)
    : ApiRouter(tokens, std::move(prefix))
{
    http.Route(
        "POST", prefix_ + "/",
        [this](const HttpRequest& request, HttpServer::Reply reply) { reply(Dispatch(request)); },
        MultipartBodyBytes);
}

// Registers nothing with a server, so requests reach such a router only by calling Dispatch
// directly.
ApiRouter::ApiRouter(const TokenVerifier& tokens, std::string prefix) : tokens_(tokens), prefix_(std::move(prefix)) {}

void ApiRouter::Add(std::string family, std::string operation, IdIs id, Handler handler, size_t maxBody)
{
    Route& route = routes_[{std::move(family), std::move(operation)}];
    route.id = id;
    route.handler = std::move(handler);
    // Zero stands for the JSON default. A larger wish is capped at the multipart limit, which is
    // also the one given to the server.
    route.maxBody = maxBody == 0 ? JsonBodyBytes : std::min(maxBody, MultipartBodyBytes);
}

void ApiRouter::AllowWithoutToken(const std::string& family, const std::string& operation,
                                  std::function<bool(std::string_view id)> idAccepted)
{
    // Takes effect only on a route that Add has already made; for an unknown pair nothing happens.
    auto it = routes_.find({family, operation});
    if (it != routes_.end())
        it->second.anonymousId = std::move(idAccepted);
}

HttpResponse ApiRouter::Dispatch(const HttpRequest& request) const
{
    if (request.method != "POST")
        return HttpResponse::Error(404, "The game API takes POST requests only");
    std::string_view path = request.path;
    // The slash is part of the comparison, so with the prefix "/api" a path such as "/apix/user"
    // is not taken for the API.
    if (path.substr(0, prefix_.size() + 1) != prefix_ + "/")
        return HttpResponse::Error(404, "Unknown API path");
    const auto segments = Segments(path.substr(prefix_.size() + 1));

    ApiCall call;
    const Route* route = nullptr;
    // Three parts are family, id and operation; two are family and operation. The route must be
    // declared to match: one without an id is not found by a three-part path, nor one with an id
    // by a two-part path.
    if (segments.size() == 3) {
        auto it = routes_.find({std::string(segments[0]), std::string(segments[2])});
        if (it != routes_.end() && it->second.id != IdIs::None)
            route = &it->second;
        call.id = segments[1];
    } else if (segments.size() == 2) {
        auto it = routes_.find({std::string(segments[0]), std::string(segments[1])});
        if (it != routes_.end() && it->second.id == IdIs::None)
            route = &it->second;
    }
    if (!route)
        return HttpResponse::Error(404, "Unknown API operation");
    call.family = segments.front();
    call.operation = segments.back();
    // Checked once the route is known, because the limit is the route's own, and before the token
    // is verified or the body parsed.
    if (request.body.size() > route->maxBody)
        return HttpResponse::Error(413, "The request body is too large");

    const std::string* token = request.Header("Authorization-Token");
    const std::string* userId = request.Header("User-ID");
    const std::string* deviceId = request.Header("Device-ID");
    call.deviceId = deviceId ? *deviceId : std::string();
    // Applies only when no token was sent: a token that is present is verified even on a route
    // that could do without, and a bad one gets 401. In an anonymous call uid stays empty.
    const bool anonymous = (!token || token->empty()) && route->anonymousId && route->anonymousId(call.id);
    if (!anonymous) {
        if (!token || token->empty())
            return HttpResponse::Error(401, "Missing Authorization-Token");
        auto verified = tokens_.Verify(*token);
        if (!verified)
            return HttpResponse::Error(401, "Invalid or expired Authorization-Token");
        call.uid = verified->uid;
        if (!userId || *userId != call.uid)
            return HttpResponse::Error(403, "User-ID does not match the signed-in user");
        // The signed-in user can name only their own uid in the path of such a route.
        if (route->id == IdIs::Uid && call.id != call.uid)
            return HttpResponse::Error(403, "The path's uid does not match the signed-in user");
    }
    if (route->id == IdIs::Room && !IsRoomId(call.id))
        return HttpResponse::Error(404, "Malformed room id");

    if (auto parsed = ParseBody(request, call); !parsed)
        return Envelope(Refuse(Malformed, parsed.error()));
    // A route without an id has no uid in its path, so one in the body is compared instead. In an
    // anonymous call uid is empty, so any other string there is refused. A missing uid, or one
    // that is not a string, goes on to the handler.
    if (route->id == IdIs::None && call.body.is_object()) {
        auto uid = call.body.find("uid");
        if (uid != call.body.end() && uid->is_string() && uid->get_ref<const std::string&>() != call.uid)
            return HttpResponse::Error(403, "The body's uid does not match the signed-in user");
    }
    try {
        return Envelope(route->handler(call));
    } catch (const std::exception& e) {
        // A handler makes its one database update last, so a failure before it has changed nothing.
        ServerLog("api " + call.family + "/" + call.operation + " failed: " + e.what());
        // The client gets a fixed sentence; the exception's text goes only to the server log.
        return Envelope(Refuse(Malformed, "Internal error"));
    }
}

} // namespace backend
