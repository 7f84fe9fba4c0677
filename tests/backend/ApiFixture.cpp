#include "tests/backend/ApiFixture.h"

#include <httplib.h>

#include <fstream>
#include <sstream>

namespace backendtest {

namespace {

engine::Json Metadata()
{
    std::ifstream in(std::string(QUILLORA_ASSETS_DIR) + "/backend/metadata.json");
    std::ostringstream text;
    text << in.rdbuf();
    return engine::ParseJson(text.str()).value();
}

constexpr const char* Boundary = "------------------------quilloraTestBoundary";

std::string Multipart(const engine::Json& data, const std::map<std::string, std::string>& files)
{
    std::string body;
    body += std::string("--") + Boundary + "\r\nContent-Disposition: form-data; name=\"data\"\r\n\r\n";
    body += data.is_null() ? std::string() : engine::Dump(data);
    body += "\r\n";
    for (const auto& [name, bytes] : files) {
        body += std::string("--") + Boundary + "\r\nContent-Disposition: form-data; name=\"" + name +
                "\"; filename=\"" + name + "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
        body += bytes + "\r\n";
    }
    body += std::string("--") + Boundary + "--\r\n";
    return body;
}

} // namespace

std::optional<backend::VerifiedToken> TestTokens::Verify(std::string_view idToken) const
{
    constexpr std::string_view prefix = "token-";
    if (idToken.substr(0, prefix.size()) != prefix || idToken.size() == prefix.size())
        return service ? service->Verify(idToken) : std::nullopt;
    return backend::VerifiedToken{std::string(idToken.substr(prefix.size())), 0, 0};
}

ApiFixture::ApiFixture()
{
    http = std::make_unique<backend::HttpServer>();
    auth = std::make_unique<backend::AuthServer>(*http, folder.path() / "auth.sqlite", "test secret",
                                                 [this] { return nowMillis.load(); });
    EXPECT_TRUE(auth->Open());
    tokens.service = auth.get();
    storage = std::make_unique<backend::StorageServer>(*http, folder.path() / "storage", "127.0.0.1");
    push = std::make_unique<backend::PushServer>(*http, folder.path() / "push.sqlite");
    EXPECT_TRUE(push->Open());
    db = std::make_unique<backend::DbServer>(*http, tokens, folder.path() / "backend.sqlite");
    EXPECT_TRUE(db->Open());
    db->SetClock([this] { return nowMillis.load(); });
    context = std::make_unique<backend::BackendContext>(backend::BackendContext{
        *db, *storage, *push, *http, [this] { return nowMillis.load(); }, rng, Metadata()});
    EXPECT_TRUE(db->ServerSet("metadata/1", context->metadata).ok());
    EXPECT_TRUE(db->ServerSet("metadata/version", 1).ok());
    router = std::make_unique<backend::ApiRouter>(*http, tokens);
    userApi = std::make_unique<backend::UserApi>(*context, folder.path() / "feedback");
    helpersApi = std::make_unique<backend::HelpersApi>(*context);
    auto roster = backend::BotRoster::Read(std::string(QUILLORA_ASSETS_DIR) + "/backend");
    EXPECT_TRUE(roster.ok());
    backend::SoloBot::Options bot;
    bot.instant = true;
    bot.seed = 3;
    soloApi = std::make_unique<backend::SoloRoomsApi>(*context, roster ? std::move(*roster) : backend::BotRoster{}, bot);
    userApi->Register(*router);
    helpersApi->Register(*router);
    soloApi->Register(*router);
    EXPECT_TRUE(http->Start("127.0.0.1", 0));
}

ApiFixture::~ApiFixture() { http->Stop(); }

Answer ApiFixture::Send(const Request& request)
{
    std::string contentType = "application/json";
    std::string body;
    if (!request.rawBody.empty()) {
        body = request.rawBody;
    } else if (!request.files.empty()) {
        contentType = std::string("multipart/form-data; boundary=") + Boundary;
        body = Multipart(request.body, request.files);
    } else {
        body = request.body.is_null() ? std::string() : engine::Dump(request.body);
    }
    std::vector<std::pair<std::string, std::string>> headers = {
        {"Authorization-Token", request.uid.empty() ? "" : "token-" + request.uid},
        {"User-ID", request.uid},
        {"Device-ID", DeviceId},
        {"App-Version", "1"},
        {"App-Platform", "android"}};
    for (const auto& [name, value] : request.headerOverrides) {
        bool found = false;
        for (auto& header : headers)
            if (header.first == name) {
                header.second = value;
                found = true;
            }
        if (!found)
            headers.emplace_back(name, value);
    }
    httplib::Headers sent;
    for (const auto& [name, value] : headers)
        if (!value.empty())
            sent.emplace(name, value);
    httplib::Client client("127.0.0.1", http->Port());
    client.set_read_timeout(20, 0);
    auto response = client.Post("/api" + request.path, sent, body, contentType);
    Answer answer;
    if (!response) {
        ADD_FAILURE() << "no answer to " << request.path;
        return answer;
    }
    answer.status = response->status;
    auto parsed = engine::ParseJson(response->body);
    answer.body = parsed ? parsed.value() : engine::Json();
    return answer;
}

engine::Json ApiFixture::PostJson(const std::string& path, const engine::Json& body)
{
    httplib::Client client("127.0.0.1", http->Port());
    auto response = client.Post(path, engine::Dump(body), "application/json");
    if (!response) {
        ADD_FAILURE() << "no answer to " << path;
        return nullptr;
    }
    auto parsed = engine::ParseJson(response->body);
    return parsed ? parsed.value() : engine::Json();
}

Answer ApiFixture::Call(const std::string& uid, const std::string& operation, engine::Json body,
                        const std::string& family)
{
    Request request;
    request.path = "/" + family + "/" + uid + "/" + operation;
    request.body = std::move(body);
    request.uid = uid;
    return Send(request);
}

Tree ApiFixture::Register(const std::string& uid)
{
    Request request;
    request.path = "/user/register";
    request.uid = uid;
    request.body = {{"uid", uid},          {"displayName", "Player " + uid}, {"avatarUrl", "10"},
                    {"signInMode", "guest"}, {"socialLoginId", ""},          {"deviceId", DeviceId}};
    const Answer answer = Send(request);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.success(), 0) << answer.body;
    return Read("users/" + uid);
}

void ApiFixture::Write(const std::string& path, engine::Json value)
{
    EXPECT_TRUE(OnStrand([&] { return db->ServerSet(path, value).ok(); })) << path;
}

Tree ApiFixture::UserAt(const std::string& uid, const std::string& key)
{
    return Read("users/" + uid + "/" + key);
}

} // namespace backendtest
