/*
 * Builds JSON replies: Error wraps its message in an object and hands it to Json, which keeps the
 * default content type.
 */
#include "backend/server/HttpResponse.h"

namespace backend {

HttpResponse HttpResponse::Json(int status, const engine::Json& body)
{
    HttpResponse r;
    r.status = status;
    r.body = engine::Dump(body);
    return r;
}

HttpResponse HttpResponse::Error(int status, std::string_view message)
{
    engine::Json body = engine::Json::object();
    body["error"] = std::string(message);
    return Json(status, body);
}

} // namespace backend
