/*
 * Plays one guest over blocking HTTP requests, with no frame loop. SignUpAndRegister has to come
 * first: it stores the uid and id token that Api sends as headers and the database methods put in
 * the query. Each request makes its own client from base_, so the first one after MoveTo already
 * goes to the new address with the same account.
 */
#include "tests/support/ScriptedPeer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>

namespace testsupport {

namespace {

constexpr const char* Boundary = "------------------------quilloraPeerBoundary";
constexpr const char* PeerDeviceId = "fedcba9876543210fedcba9876543210";

std::unique_ptr<httplib::Client> ClientFor(const std::string& base)
{
    auto client = std::make_unique<httplib::Client>(base);
    // A read that stalls for 20 s gives up, and the callers see an empty result instead of hanging
    // the test.
    client->set_read_timeout(20, 0);
    return client;
}

engine::Json ParsedOrNull(const std::string& text)
{
    auto parsed = engine::ParseJson(text);
    return parsed ? std::move(parsed.value()) : engine::Json();
}

} // namespace

// Returns -1 when the body has no integer "success", so {"success":0} gives 0 while
// {"success":"0"} or a body that was not JSON gives -1.
int ScriptedPeer::Reply::success() const
{
    return body.is_object() && body.contains("success") && body["success"].is_number_integer() ? body["success"].get<int>()
                                                                                                : -1;
}

const engine::Json& ScriptedPeer::Reply::data() const
{
    // Static because a reference is returned. The other branch refers into body, so that result is
    // valid only while the Reply lives.
    static const engine::Json none = engine::Json::object();
    return body.is_object() && body.contains("data") ? body["data"] : none;
}

ScriptedPeer::ScriptedPeer(std::string base) : base_(std::move(base)) {}

bool ScriptedPeer::SignUpAndRegister(const std::string& displayName)
{
    auto response = ClientFor(base_)->Post("/auth/v1/accounts:signUp", R"({"returnSecureToken":true})",
                                           "application/json");
    if (!response || response->status != 200) {
        ADD_FAILURE() << "the sign-up failed";
        return false;
    }
    const engine::Json session = ParsedOrNull(response->body);
    // A missing field becomes an empty string; an empty uid is turned into false only by the final
    // return.
    uid_ = session.value("localId", "");
    idToken_ = session.value("idToken", "");
    name_ = displayName;
    // Runs after uid_ and idToken_ are set, since Api reads both for its headers.
    const Reply registered = Api("user", "", "register",
                                 {{"uid", uid_},
                                  {"displayName", displayName},
                                  {"avatarUrl", "10"},
                                  {"signInMode", "guest"},
                                  {"socialLoginId", ""},
                                  {"deviceId", PeerDeviceId}});
    EXPECT_EQ(registered.success(), 0) << registered.body;
    return !uid_.empty() && registered.success() == 0;
}

ScriptedPeer::Reply ScriptedPeer::Api(const std::string& family, const std::string& id, const std::string& operation,
                                      const engine::Json& body, const std::map<std::string, std::string>& files)
{
    httplib::Headers headers = {{"Authorization-Token", idToken_},
                                {"User-ID", uid_},
                                {"Device-ID", PeerDeviceId},
                                {"App-Version", "1"},
                                {"App-Platform", "android"}};
    std::string contentType = "application/json";
    std::string text;
    if (files.empty()) {
        // A null body is sent as empty text, because dumping it would send the word null.
        text = body.is_null() ? std::string() : engine::Dump(body);
    } else {
        contentType = std::string("multipart/form-data; boundary=") + Boundary;
        // Each part opens with two dashes plus the boundary, and the closing line adds two more at
        // its end. The JSON goes first as "data", then one part per file, whose map key serves as
        // both field name and filename. The boundary is fixed, so file bytes must not contain it.
        text += std::string("--") + Boundary + "\r\nContent-Disposition: form-data; name=\"data\"\r\n\r\n" +
                engine::Dump(body) + "\r\n";
        for (const auto& [name, bytes] : files)
            text += std::string("--") + Boundary + "\r\nContent-Disposition: form-data; name=\"" + name +
                    "\"; filename=\"" + name + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + bytes + "\r\n";
        text += std::string("--") + Boundary + "--\r\n";
    }
    // An empty id drops its segment: "user", "", "register" gives /api/user/register, while
    // "user", "7", "register" would give /api/user/7/register.
    const std::string path = "/api/" + family + (id.empty() ? "" : "/" + id) + "/" + operation;
    auto response = ClientFor(base_)->Post(path, headers, text, contentType);
    Reply reply;
    if (!response) {
        ADD_FAILURE() << "no answer to " << path;
        // The untouched reply has status 0 and a null body, so success() is -1.
        return reply;
    }
    reply.status = response->status;
    reply.body = ParsedOrNull(response->body);
    return reply;
}

engine::Json ScriptedPeer::DbGet(const std::string& path)
{
    auto response = ClientFor(base_)->Get("/db/" + path + ".json?auth=" + idToken_);
    if (!response || response->status != 200) {
        ADD_FAILURE() << "the database read of " << path << " failed";
        // A stored null also comes back as null; only the added test failure tells the two apart.
        return nullptr;
    }
    return ParsedOrNull(response->body);
}

int ScriptedPeer::DbPut(const std::string& path, const engine::Json& value)
{
    auto response = ClientFor(base_)->Put("/db/" + path + ".json?auth=" + idToken_, engine::Dump(value),
                                          "application/json");
    // Adds no test failure, so a test can expect a refusal; the caller has to check the status,
    // where 0 means no response came.
    return response ? response->status : 0;
}

int ScriptedPeer::DbDelete(const std::string& path)
{
    auto response = ClientFor(base_)->Delete("/db/" + path + ".json?auth=" + idToken_);
    return response ? response->status : 0;
}

std::pair<int, std::string> ScriptedPeer::StorageGet(const std::string& path)
{
    auto response = ClientFor(base_)->Get("/storage/" + path);
    return response ? std::make_pair(response->status, response->body) : std::make_pair(0, std::string());
}

} // namespace testsupport
