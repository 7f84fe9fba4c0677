#pragma once

#include "backend/BackendContext.h"
#include "backend/api/ApiRouter.h"
#include "backend/api/HelpersApi.h"
#include "backend/api/SoloRoomsApi.h"
#include "backend/api/UserApi.h"
#include "backend/auth/AuthServer.h"
#include "backend/auth/TokenVerifier.h"
#include "backend/db/DbServer.h"
#include "backend/push/PushServer.h"
#include "backend/server/HttpServer.h"
#include "backend/storage/StorageServer.h"
#include "tests/backend/support/DbFixture.h"
#include "tests/support/TempFolder.h"

#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace backendtest {

// Tokens the test hands out: "token-<uid>" is valid for uid; any other token is the identity service's to judge.
class TestTokens : public backend::TokenVerifier {
public:
    std::optional<backend::VerifiedToken> Verify(std::string_view idToken) const override;
    const backend::TokenVerifier* service = nullptr;
};

// One answer as the client sees it.
struct Answer {
    int status = 0;
    engine::Json body;
    int success() const { return body.value("success", -1); }
    const engine::Json& data() const { return body.at("data"); }
};

// One request of the REST client: the five headers, then a JSON body or a multipart form.
struct Request {
    std::string path;                                     // under /api, e.g. "/user/u1/coinAction"
    engine::Json body;                                    // null: an empty POST
    std::string uid;                                      // the signed-in user; the headers follow from it
    std::vector<std::pair<std::string, std::string>> headerOverrides;  // replace (or, with an empty value, drop)
    std::map<std::string, std::string> files;            // non-empty: multipart
    std::string rawBody;                                  // sent as is when not empty
};

inline Request MakeRequest(std::string path, std::string uid, engine::Json body = nullptr,
                           std::vector<std::pair<std::string, std::string>> headerOverrides = {},
                           std::map<std::string, std::string> files = {}, std::string rawBody = {})
{
    Request r;
    r.path = std::move(path);
    r.uid = std::move(uid);
    r.body = std::move(body);
    r.headerOverrides = std::move(headerOverrides);
    r.files = std::move(files);
    r.rawBody = std::move(rawBody);
    return r;
}

// The database's values as the tests compare them: objects without key order (the database orders keys its own
// way).
using Tree = nlohmann::json;

inline constexpr const char* TestDeviceId = "0123456789abcdef0123456789abcdef";

// A backend of the user, helpers and solo families on the database, with a clock the test sets; the solo bot acts
// without waits.
class ApiFixture : public ::testing::Test {
protected:
    ApiFixture();
    ~ApiFixture() override;

    // Over loopback, as the client sends it.
    Answer Send(const Request& request);
    // A raw POST of JSON to the server (the push and auth routes).
    engine::Json PostJson(const std::string& path, const engine::Json& body);
    template<class Fn>
    auto OnStrand(Fn fn) -> decltype(fn())
    {
        return OnStrandOf(*http, std::move(fn));
    }
    // The usual call of uid on its own path: POST /api/<family>/<uid>/<operation>.
    Answer Call(const std::string& uid, const std::string& operation, engine::Json body = nullptr,
                const std::string& family = "user");
    // Registers uid as a guest on this device; returns the record.
    Tree Register(const std::string& uid);
    Tree Read(const std::string& path)
    {
        return Tree(OnStrand([&] { return db->Read(path); }));
    }
    void Write(const std::string& path, engine::Json value);
    // The user record's value at key.
    Tree UserAt(const std::string& uid, const std::string& key);
    // Runs the timers' rules as the strand would at the current clock.
    void SweepTimers()
    {
        OnStrand([&] { userApi->Rules().Sweep(); });
    }

    static constexpr const char* DeviceId = TestDeviceId;
    std::atomic<int64_t> nowMillis{1'700'000'000'000};
    testsupport::TempFolder folder{"quillora-backend-api"};
    TestTokens tokens;
    std::unique_ptr<backend::AuthServer> auth;  // its tokens are accepted beside the test's own
    std::unique_ptr<backend::HttpServer> http;
    std::unique_ptr<backend::DbServer> db;
    std::unique_ptr<backend::StorageServer> storage;
    std::unique_ptr<backend::PushServer> push;
    std::mt19937_64 rng{7};
    std::unique_ptr<backend::BackendContext> context;
    std::unique_ptr<backend::ApiRouter> router;
    std::unique_ptr<backend::UserApi> userApi;
    std::unique_ptr<backend::HelpersApi> helpersApi;
    std::unique_ptr<backend::SoloRoomsApi> soloApi;
};

} // namespace backendtest
