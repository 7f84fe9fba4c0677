/*
 * Runs the auth server behind a real HTTP server on loopback and checks sign-up, provider sign-in,
 * linking, refresh, deletion and token verification. Requests go through Post and its wrappers,
 * which return the status and parsed JSON as a Reply, while Verify and the revoking controls are
 * called directly on the server object. Accounts live in a database file in the temporary folder,
 * so Stop followed by Start imitates a restart on the same data. The clock is the fixture's own
 * counter in seconds, and tests move it to age tokens. The last test covers the signing secret
 * kept on disk.
 */
#include "backend/auth/AuthServer.h"
#include "backend/auth/SigningSecret.h"
#include "backend/server/HttpServer.h"
#include "engine/json/JsonView.h"
#include "services/common/ProviderToken.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

using backend::AuthServer;
using backend::HttpServer;
using services::common::ProviderAccount;
using services::common::ProviderToken;

constexpr int64_t kStart = 1767225600;  // Unix seconds
const std::string kSecret = "test-signing-secret-0123456789";

// A status of 0 with a null body means that no HTTP answer arrived. Code gives the error name of a
// refusal, Text a top-level string field of a success.
struct Reply {
    int status = 0;
    engine::Json body;
    std::string Code() const { return engine::JsonView(body)["error"]["message"].Text(); }
    std::string Text(const char* key) const { return engine::JsonView(body)[key].Text(); }
};

std::string GoogleToken(const std::string& id, const std::string& name = "Ann")
{
    return ProviderToken::Issue(ProviderAccount{"google.com", id, name, id + "@mail.example"});
}

// Builds the JSON for a provider sign-in. The provider's token travels as a form string inside it,
// for example id_token=T&providerId=google.com, with access_token as the field name for Facebook.
// Giving an idToken turns the sign-in into linking the identity to that token's user.
std::string IdpBody(const std::string& provider, const std::string& token, const std::string& idToken = {})
{
    std::string field = provider == "facebook.com" ? "access_token" : "id_token";
    engine::Json body = {{"postBody", field + "=" + token + "&providerId=" + provider},
                         {"requestUri", "http://localhost"},
                         {"returnSecureToken", true},
                         {"returnIdpCredential", true}};
    if (!idToken.empty())
        body["idToken"] = idToken;
    return engine::Dump(body);
}

class AuthServerTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override { Stop(); }

    // Port 0 lets the system choose a free port, which the client then asks for, so parallel runs
    // do not collide. The auth server is built on the HTTP server and opens its database before
    // any request can come in. The clock is held in seconds and handed over in milliseconds.
    void Start(std::string secret = kSecret)
    {
        http = std::make_unique<HttpServer>();
        auth = std::make_unique<AuthServer>(*http, folder.path() / "backend.sqlite", std::move(secret),
                                            [this] { return now.load() * 1000; });
        ASSERT_TRUE(auth->Open());
        ASSERT_TRUE(http->Start("127.0.0.1", 0));
        client = std::make_unique<httplib::Client>("127.0.0.1", http->Port());
        client->set_read_timeout(10, 0);
    }
    // Ends request handling first, then destroys the auth server before the HTTP server it holds
    // on to. The null check allows a second call, as when a test has already stopped the servers
    // before TearDown.
    void Stop()
    {
        if (http)
            http->Stop();
        client.reset();
        auth.reset();
        http.reset();
    }

    // A body that is not JSON becomes a null value while the status is kept, so tests can still
    // check the status of such an answer.
    Reply Post(const std::string& op, const std::string& body,
               const std::string& type = "application/json")
    {
        auto r = client->Post(("/auth/v1/" + op).c_str(), body, type.c_str());
        if (!r)
            return {};
        auto parsed = engine::ParseJson(r->body);
        return {r->status, parsed ? *parsed : engine::Json()};
    }
    Reply SignUp() { return Post("accounts:signUp", R"({"returnSecureToken":true})"); }
    Reply Idp(const std::string& provider, const std::string& token, const std::string& idToken = {})
    {
        return Post("accounts:signInWithIdp", IdpBody(provider, token, idToken));
    }
    Reply Lookup(const std::string& idToken) { return Post("accounts:lookup", engine::Dump({{"idToken", idToken}})); }
    // The refresh operation takes a form body, unlike the JSON operations. The token is pasted in
    // without escaping.
    Reply Refresh(const std::string& refreshToken)
    {
        return Post("token", "grant_type=refresh_token&refresh_token=" + refreshToken,
                    "application/x-www-form-urlencoded");
    }

    // Declared first, so it is destroyed last, after the servers that keep a database inside it.
    // It also outlives Stop, which is what makes the restart test possible.
    testsupport::TempFolder folder{"auth-server"};
    // Atomic because the server's threads read it while the test thread changes it.
    std::atomic<int64_t> now{kStart};
    std::unique_ptr<HttpServer> http;
    std::unique_ptr<AuthServer> auth;
    std::unique_ptr<httplib::Client> client;
};

// Takes the text between the first and the last dot, so "a.b.c" gives "b". It expects a token of
// three parts.
std::string PayloadOf(const std::string& token)
{
    auto a = token.find('.'), b = token.rfind('.');
    return token.substr(a + 1, b - a - 1);
}

// A uid is exactly 28 letters and digits. The cast matters because isalnum is undefined for
// negative values, which a plain char may hold.
bool IsUid(const std::string& uid)
{
    if (uid.size() != 28)
        return false;
    for (char c : uid)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

TEST_F(AuthServerTest, SignUpMakesAnAnonymousAccountWithTokensThatVerify)
{
    Reply a = SignUp(), b = SignUp();
    ASSERT_EQ(a.status, 200);
    EXPECT_TRUE(IsUid(a.Text("localId"))) << a.Text("localId");
    EXPECT_NE(a.Text("localId"), b.Text("localId"));
    // The lifetime is sent as text, not as a number, and must agree with the 3600 seconds between
    // the two times checked below.
    EXPECT_EQ(a.Text("expiresIn"), "3600");
    EXPECT_FALSE(a.Text("refreshToken").empty());

    auto verified = auth->Verify(a.Text("idToken"));
    ASSERT_TRUE(verified);
    EXPECT_EQ(verified->uid, a.Text("localId"));
    EXPECT_EQ(verified->issuedAt, kStart);
    EXPECT_EQ(verified->expiresAt, kStart + 3600);

    Reply users = Lookup(a.Text("idToken"));
    ASSERT_EQ(users.status, 200);
    engine::JsonView user = engine::JsonView(users.body)["users"][0];
    EXPECT_EQ(user["localId"].Text(), a.Text("localId"));
    EXPECT_EQ(user["providerUserInfo"].Count(), 0u);
    // The list must be there and empty for an anonymous user; leaving the field out would not do.
    EXPECT_TRUE(user["providerUserInfo"].IsArray());
}

TEST_F(AuthServerTest, ProviderSignInGivesOneUidPerIdentityAndRefusesTokensThatDoNotRead)
{
    Reply first = Idp("google.com", GoogleToken("g-1", "Ann"));
    ASSERT_EQ(first.status, 200);
    EXPECT_TRUE(engine::JsonView(first.body)["isNewUser"].AsBool());
    EXPECT_EQ(first.Text("displayName"), "Ann");
    EXPECT_EQ(first.Text("providerId"), "google.com");
    // A new token of the same account (each token is distinct) finds the same uid.
    Reply again = Idp("google.com", GoogleToken("g-1", "Ann"));
    EXPECT_EQ(again.Text("localId"), first.Text("localId"));
    EXPECT_FALSE(engine::JsonView(again.body)["isNewUser"].AsBool());

    // Reuses the account id g-1 on purpose: an identity is the provider together with the id, so
    // the same id elsewhere is another person.
    Reply facebook =
        Idp("facebook.com", ProviderToken::Issue(ProviderAccount{"facebook.com", "g-1", "Bo", ""}));
    ASSERT_EQ(facebook.status, 200);
    EXPECT_NE(facebook.Text("localId"), first.Text("localId")) << "the same account id at another provider";
    // A provider may give neither a name nor a mail address, and the sign-in must still work.
    Reply apple = Idp("apple.com", ProviderToken::Issue(ProviderAccount{"apple.com", "a-1", "", ""}));
    EXPECT_EQ(apple.status, 200);

    struct Case {
        const char* name;
        std::string body;
        const char* code;
    };
    // The code tells which step refused the body: reading the JSON, finding the provider, or
    // reading its token. With the bad escape the provider is not recognised, although its name
    // stands intact after the broken field.
    const Case refused[] = {
        {"token of another provider", IdpBody("facebook.com", GoogleToken("g-1")), "INVALID_IDP_RESPONSE"},
        {"a token that does not read", IdpBody("google.com", "not-a-token"), "INVALID_IDP_RESPONSE"},
        {"no token", engine::Dump({{"postBody", "providerId=google.com"}}), "INVALID_IDP_RESPONSE"},
        {"an unknown provider", IdpBody("example.com", GoogleToken("g-1")), "INVALID_PROVIDER_ID"},
        {"postBody of another type", R"({"postBody": 5})", "INVALID_JSON"},
        {"idToken of another type", R"({"postBody": "providerId=google.com", "idToken": []})", "INVALID_JSON"},
        {"not JSON", "{", "INVALID_JSON"},
        {"a bad escape", engine::Dump({{"postBody", "id_token=%zz&providerId=google.com"}}),
         "INVALID_PROVIDER_ID"},
    };
    for (const auto& c : refused) {
        Reply r = Post("accounts:signInWithIdp", c.body);
        EXPECT_EQ(r.status, 400) << c.name;
        EXPECT_EQ(r.Code(), c.code) << c.name;
        // A refusal must not hand out a session along with its error.
        EXPECT_FALSE(r.body.contains("idToken")) << c.name;
    }
}

TEST_F(AuthServerTest, LinkingAddsTheIdentityToTheCurrentUserOrRefusesIt)
{
    Reply guest = SignUp();
    std::string uid = guest.Text("localId");
    // Passing the guest's token keeps the guest's uid, so whatever is stored under that uid stays
    // with the player.
    Reply linked = Idp("google.com", GoogleToken("g-7", "Cleo"), guest.Text("idToken"));
    ASSERT_EQ(linked.status, 200) << linked.Code();
    EXPECT_EQ(linked.Text("localId"), uid);
    EXPECT_EQ(linked.Text("displayName"), "Cleo") << "a user without a name takes the provider's";
    ASSERT_TRUE(auth->Verify(linked.Text("idToken")));

    Reply facebook = Idp("facebook.com", ProviderToken::Issue(ProviderAccount{"facebook.com", "f-7", "Other", ""}),
                         linked.Text("idToken"));
    ASSERT_EQ(facebook.status, 200);
    Reply looked = Lookup(facebook.Text("idToken"));
    engine::JsonView user = engine::JsonView(looked.body)["users"][0];
    ASSERT_EQ(user["providerUserInfo"].Count(), 2u);
    EXPECT_EQ(user["providerUserInfo"][1]["providerId"].Text(), "facebook.com") << "the last entry is the newest";
    EXPECT_EQ(user["providerUserInfo"][0]["rawId"].Text(), "g-7");
    EXPECT_EQ(user["displayName"].Text(), "Cleo") << "a user with a name keeps it";
    // The linked identity signs in to the same uid from now on.
    EXPECT_EQ(Idp("google.com", GoogleToken("g-7")).Text("localId"), uid);

    // Gives g-8 a user of its own before the guest tries to claim it.
    Reply other = Idp("google.com", GoogleToken("g-8"));
    Reply otherGuest = SignUp();
    struct Case {
        const char* name;
        std::string token;
        std::string idToken;
        const char* code;
    };
    // The second row uses the user that already holds g-7 at the same provider, so g-9 is refused
    // although nobody owns it. The third appends one character to a valid token, which breaks its
    // signature.
    const Case refused[] = {
        {"an identity held by another uid", GoogleToken("g-8"), otherGuest.Text("idToken"),
         "FEDERATED_USER_ID_ALREADY_LINKED"},
        {"a second identity of a linked provider", GoogleToken("g-9"), linked.Text("idToken"),
         "PROVIDER_ALREADY_LINKED"},
        {"a forged current token", GoogleToken("g-10"), guest.Text("idToken") + "x", "INVALID_ID_TOKEN"},
    };
    for (const auto& c : refused) {
        Reply r = Idp("google.com", c.token, c.idToken);
        EXPECT_EQ(r.Code(), c.code) << c.name;
    }
    // The refused link left the other guest as it was.
    Reply stillLooked = Lookup(otherGuest.Text("idToken"));
    engine::JsonView still = engine::JsonView(stillLooked.body)["users"][0];
    EXPECT_EQ(still["providerUserInfo"].Count(), 0u);
    // The identity still leads to its first owner, so the refused link did not move it.
    EXPECT_EQ(Idp("google.com", GoogleToken("g-8")).Text("localId"), other.Text("localId"));
}

TEST_F(AuthServerTest, RefreshGrantIssuesFreshTokensUntilRevoked)
{
    Reply guest = SignUp();
    std::string uid = guest.Text("localId");
    // Moves the clock so that the fresh token's issue time differs from the first one's; otherwise
    // a server that returned the old token would pass.
    now += 100;
    Reply fresh = Refresh(guest.Text("refreshToken"));
    ASSERT_EQ(fresh.status, 200) << fresh.Code();
    EXPECT_EQ(fresh.Text("user_id"), uid);
    EXPECT_EQ(fresh.Text("expires_in"), "3600");
    // Refreshing does not replace the refresh token: the client keeps using the one from sign-up.
    EXPECT_EQ(fresh.Text("refresh_token"), guest.Text("refreshToken"));
    auto verified = auth->Verify(fresh.Text("id_token"));
    ASSERT_TRUE(verified);
    EXPECT_EQ(verified->issuedAt, kStart + 100);

    struct Case {
        const char* name;
        std::string form;
        const char* code;
    };
    // The grant type is checked first, as the first two rows carry a valid refresh token and still
    // fail on the grant. An id token is no substitute for a refresh token.
    const Case refused[] = {
        {"another grant", "grant_type=password&refresh_token=" + guest.Text("refreshToken"), "INVALID_GRANT_TYPE"},
        {"no grant", "refresh_token=" + guest.Text("refreshToken"), "INVALID_GRANT_TYPE"},
        {"no token", "grant_type=refresh_token", "MISSING_REFRESH_TOKEN"},
        {"an unknown token", "grant_type=refresh_token&refresh_token=abc", "INVALID_REFRESH_TOKEN"},
        {"an id token in its place", "grant_type=refresh_token&refresh_token=" + guest.Text("idToken"),
         "INVALID_REFRESH_TOKEN"},
    };
    for (const auto& c : refused)
        EXPECT_EQ(Post("token", c.form, "application/x-www-form-urlencoded").Code(), c.code) << c.name;

    auth->RevokeRefreshTokens(uid);
    EXPECT_EQ(Refresh(guest.Text("refreshToken")).Code(), "INVALID_REFRESH_TOKEN");
    EXPECT_TRUE(auth->Verify(fresh.Text("id_token"))) << "revoking refresh tokens leaves id tokens";
}

TEST_F(AuthServerTest, DeleteNeedsARecentTokenAndRemovesEverything)
{
    Reply user = Idp("google.com", GoogleToken("g-del"));
    std::string uid = user.Text("localId");
    // One second past the limit for a recent login. The id token itself is still valid, as the
    // check after the refusal shows, so age alone causes it.
    now += AuthServer::kRecentLoginSeconds + 1;
    Reply old = Post("accounts:delete", engine::Dump({{"idToken", user.Text("idToken")}}));
    EXPECT_EQ(old.Code(), "CREDENTIAL_TOO_OLD_LOGIN_AGAIN");
    ASSERT_TRUE(auth->Verify(user.Text("idToken"))) << "a refused delete changes nothing";

    EXPECT_EQ(Post("accounts:delete", R"({"idToken":"forged"})").Code(), "INVALID_ID_TOKEN");
    EXPECT_EQ(Post("accounts:delete", R"({"idToken":7})").Code(), "INVALID_JSON");

    // A refresh gives a token with a new issue time, and that counts as recent enough to delete
    // the account.
    Reply fresh = Refresh(user.Text("refreshToken"));
    Reply deleted = Post("accounts:delete", engine::Dump({{"idToken", fresh.Text("id_token")}}));
    ASSERT_EQ(deleted.status, 200) << deleted.Code();
    EXPECT_TRUE(deleted.body.is_object() && deleted.body.empty());
    // The signature and the lifetime of this token are still fine, so verification must also look
    // at whether the account exists.
    EXPECT_FALSE(auth->Verify(fresh.Text("id_token")));
    EXPECT_EQ(Lookup(fresh.Text("id_token")).Code(), "INVALID_ID_TOKEN");
    EXPECT_EQ(Refresh(user.Text("refreshToken")).Code(), "INVALID_REFRESH_TOKEN");
    // Signing in with the same provider account now creates a new user, so the deleted uid does
    // not come back.
    Reply again = Idp("google.com", GoogleToken("g-del"));
    EXPECT_NE(again.Text("localId"), uid) << "the identity went with the account";
    EXPECT_TRUE(engine::JsonView(again.body)["isNewUser"].AsBool());
}

TEST_F(AuthServerTest, ForgedExpiredAndVoidedTokensAreRefused)
{
    Reply guest = SignUp();
    const std::string token = guest.Text("idToken");
    ASSERT_TRUE(auth->Verify(token));
    std::string header = token.substr(0, token.find('.')), payload = PayloadOf(token),
                signature = token.substr(token.rfind('.') + 1);

    // The same claims signed with another secret.
    testsupport::TempFolder otherFolder{"auth-other"};
    // Never started: the second auth server is only asked to verify a token directly.
    HttpServer otherHttp;
    AuthServer other(otherHttp, otherFolder.path() / "b.sqlite", "another-secret", [this] { return now * 1000; });
    ASSERT_TRUE(other.Open());

    // Changes the first character because the last one of a base64 text may carry unused bits,
    // where a change could decode to the same bytes.
    std::string flipped = signature;
    flipped[0] = flipped[0] == 'A' ? 'B' : 'A';
    const std::string noneHeader = "eyJhbGciOiJub25lIiwidHlwIjoiSldUIn0";  // {"alg":"none","typ":"JWT"}
    struct Case {
        const char* name;
        std::string token;
    };
    // The payload row joins two genuine tokens, each valid alone, to show that the signature
    // covers the payload. The row without an algorithm shows that the token's own header cannot
    // switch the check off.
    const Case forged[] = {
        {"empty", ""},
        {"one part", payload},
        {"signature changed", header + "." + payload + "." + flipped},
        {"signature cut", header + "." + payload + "." + signature.substr(0, signature.size() - 2)},
        {"signature dropped", header + "." + payload + "."},
        {"payload of another token", header + "." + PayloadOf(SignUp().Text("idToken")) + "." + signature},
        {"algorithm none", noneHeader + "." + payload + "."},
        {"not base64", header + "." + payload + "." + std::string(signature.size(), '*')},
        {"huge", std::string(100000, 'a')},
    };
    for (const auto& c : forged)
        EXPECT_FALSE(auth->Verify(c.token)) << c.name;
    EXPECT_FALSE(other.Verify(token)) << "signed with another secret";

    // Lands on the last valid second. One more makes the age exactly 3600, which already counts as
    // expired.
    now += 3599;
    EXPECT_TRUE(auth->Verify(token));
    now += 1;
    EXPECT_FALSE(auth->Verify(token)) << "expired after 3600 s";
    EXPECT_EQ(Lookup(token).Code(), "INVALID_ID_TOKEN");
    // Undoes both steps, 3599 + 1, so the token is valid by time again and the next refusal can
    // only come from voiding it.
    now -= 3600;

    // The test control voids every token issued so far; a refreshed one works again.
    auth->ExpireTokens(guest.Text("localId"));
    EXPECT_FALSE(auth->Verify(token));
    // This refresh happens at the same clock second as the sign-up, so the second alone could not
    // tell the voided token from the new one.
    Reply fresh = Refresh(guest.Text("refreshToken"));
    EXPECT_TRUE(auth->Verify(fresh.Text("id_token")));
    auth->Delete(guest.Text("localId"));
    EXPECT_FALSE(auth->Verify(fresh.Text("id_token")));
}

TEST_F(AuthServerTest, AccountsAndTokensSurviveARestart)
{
    Reply user = Idp("google.com", GoogleToken("g-keep"));
    Reply guest = SignUp();
    // Reopens the same database with the same secret, so the tokens and accounts made above have
    // to come from disk.
    Stop();
    Start();
    EXPECT_TRUE(auth->Verify(user.Text("idToken")));
    EXPECT_EQ(Idp("google.com", GoogleToken("g-keep")).Text("localId"), user.Text("localId"));
    EXPECT_EQ(Refresh(guest.Text("refreshToken")).Text("user_id"), guest.Text("localId"));
    Stop();
    // The accounts are still in the database; only the secret differs, and that is enough to void
    // every id token signed with the old one.
    Start("a-new-secret-after-the-restart");
    EXPECT_FALSE(auth->Verify(user.Text("idToken"))) << "tokens are bound to the secret";
}

TEST_F(AuthServerTest, UnknownOperationsAnswer404)
{
    EXPECT_EQ(Post("accounts:update", "{}").status, 404);
    // One extra letter must not match: the whole operation name counts, not its beginning.
    EXPECT_EQ(Post("accounts:signUpx", "{}").status, 404);
    // Valid JSON, but an array where an object is needed, which gets the same code as text that
    // does not parse.
    EXPECT_EQ(Post("accounts:signUp", "[1]").Code(), "INVALID_JSON");
}

TEST_F(AuthServerTest, NoTokenOrSecretReachesTheLog)
{
    // The fixture has already started the servers, so they are stopped and started again under
    // capture to include what a start writes.
    Stop();
    testing::internal::CaptureStderr();
    Start();
    std::string provider = GoogleToken("g-log");
    Reply guest = SignUp();
    Reply linked = Idp("google.com", provider, guest.Text("idToken"));
    // A refused link is part of the run because error paths may log their input too.
    Reply refused = Idp("google.com", provider, SignUp().Text("idToken"));
    Reply fresh = Refresh(guest.Text("refreshToken"));
    // Sends a wrong value that contains the real refresh token, so logging the rejected input
    // would show up in the search below.
    Refresh("grant_type=refresh_token&refresh_token=wrong-" + guest.Text("refreshToken"));
    Post("accounts:delete", engine::Dump({{"idToken", fresh.Text("id_token")}}));
    Stop();
    // A secret made by the server itself goes to the data folder, never to the log.
    auto made = backend::SigningSecret::Get(folder.path() / "data", "");
    // Taken after Stop, so the log holds everything the servers wrote, their shutdown included.
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(made);
    EXPECT_EQ(refused.Code(), "FEDERATED_USER_ID_ALREADY_LINKED");
    // Guards against an empty capture, with which all the searches below would pass without
    // proving anything.
    EXPECT_NE(log.find("auth:"), std::string::npos) << "the operations are logged";
    for (const std::string& secret : {guest.Text("idToken"), guest.Text("refreshToken"), linked.Text("idToken"),
                                      fresh.Text("id_token"), provider, kSecret, *made}) {
        // An empty string is found in any text, so a token that was never issued would otherwise
        // look like a leak.
        ASSERT_FALSE(secret.empty());
        EXPECT_EQ(log.find(secret), std::string::npos) << "a token or secret in the log:\n" << log;
        // Not even a part of one.
        EXPECT_EQ(log.find(secret.substr(secret.size() / 2, 16)), std::string::npos) << log;
    }
    Start();
}

TEST(SigningSecretTest, IsMadeOnceKeptPrivateAndOverriddenByTheSetting)
{
    testsupport::TempFolder folder{"signing-secret"};
    // This folder does not exist yet; getting the secret has to create it.
    auto data = folder.path() / "data";
    auto first = backend::SigningSecret::Get(data, "");
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(first->size(), 64u);
    // The struct keyword is needed because stat is also the name of the function called below.
    struct stat info {};
    ASSERT_EQ(::stat((data / "secret").c_str(), &info), 0);
    // The mask keeps only the permission bits; 0600 lets the owner read and write and nobody else.
    EXPECT_EQ(info.st_mode & 0777, 0600);
    auto second = backend::SigningSecret::Get(data, "");
    EXPECT_EQ(*second, *first) << "kept across starts";
    // The setting wins even though a secret is already stored in the folder.
    EXPECT_EQ(*backend::SigningSecret::Get(data, "from-the-setting"), "from-the-setting");

    // A copy others may read is tightened before it is used.
    ::chmod((data / "secret").c_str(), 0644);
    EXPECT_EQ(*backend::SigningSecret::Get(data, ""), *first);
    ASSERT_EQ(::stat((data / "secret").c_str(), &info), 0);
    // The secret is the same as before, so the file was tightened in place and not replaced by a
    // new one.
    EXPECT_EQ(info.st_mode & 0777, 0600);

    testsupport::TempFolder other{"signing-secret"};
    EXPECT_NE(*backend::SigningSecret::Get(other.path(), ""), *first) << "every data folder gets its own";
}

} // namespace
