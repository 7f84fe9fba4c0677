#pragma once

#include "backend/api/ApiCall.h"
#include "backend/server/HttpRequest.h"
#include "backend/server/HttpResponse.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace backend {

class HttpServer;
class TokenVerifier;

// The game REST API: POST <prefix>/<family>/<id>/<operation> (or <prefix>/<family>/<operation> for a route
// without an id). Answers 404 for an unknown route, 413 over the route's bound, 401 for a missing, bad or expired
// "Authorization-Token", 403 when its uid is not "User-ID" or the path's uid; only then parses the body and runs
// the handler, whose result goes out as HTTP 200 {"success", "data"}.
class ApiRouter {
public:
    using Handler = std::function<ApiResult(const ApiCall&)>;
    enum class IdIs { Uid, Room, None };  // which check the id gets (asyncRooms: uid for create/join)

    static constexpr size_t JsonBodyBytes = 1 << 20;
    static constexpr size_t MultipartBodyBytes = 8 << 20;

    // Mounts the API on the server (before it starts).
    ApiRouter(HttpServer& http, const TokenVerifier& tokens, std::string prefix = "/api");
    // Without a server: calls come only through Dispatch.
    explicit ApiRouter(const TokenVerifier& tokens, std::string prefix = "/api");

    // maxBody 0: JsonBodyBytes. A route with IdIs::None binds the body's "uid", when present, to the caller.
    void Add(std::string family, std::string operation, IdIs id, Handler handler, size_t maxBody = 0);
    // Lets the route take a call with an empty "Authorization-Token" when the path's id passes the test; the
    // handler then sees an empty uid. With a token the usual checks hold.
    void AllowWithoutToken(const std::string& family, const std::string& operation,
                           std::function<bool(std::string_view id)> idAccepted);

    // The whole answer to one request, on the strand.
    HttpResponse Dispatch(const HttpRequest& request) const;

private:
    struct Route {
        IdIs id = IdIs::None;
        Handler handler;
        size_t maxBody = JsonBodyBytes;
        std::function<bool(std::string_view)> anonymousId;
    };

    const TokenVerifier& tokens_;
    std::string prefix_;
    std::map<std::pair<std::string, std::string>, Route> routes_;
};

} // namespace backend
