/*
 * Answers the identity REST calls over an account store and hands out signed id tokens together
 * with stored refresh tokens. A request enters through the route added in the constructor, Handle
 * takes the lock and picks the handler by path, and the handler reads its input, works on store_
 * and replies in JSON. Public methods lock mutex_ themselves and private ones run with it held, so
 * a handler must never call back into Verify. Open has to succeed before Handle serves anything.
 * Bad input ends in a 400 through Refused, a failing store in a 500.
 */
#include "backend/auth/AuthServer.h"

#include "backend/server/HttpServer.h"
#include "backend/server/ServerLog.h"
#include "engine/json/Json.h"
#include "services/common/ProviderToken.h"

#include <array>

namespace backend {

namespace {

constexpr std::array kProviders = {"google.com", "facebook.com", "apple.com"};

// The status is sent twice, as the HTTP status and as "code" in the body, so a client can read it
// from either.
HttpResponse AuthError(int status, std::string_view code)
{
    return HttpResponse::Json(status, {{"error", {{"code", status}, {"message", code}}}});
}

// Logs only the operation and the error code. Callers must keep tokens and request text out of
// both arguments, since they go to the log as given.
HttpResponse Refused(std::string_view operation, std::string_view code)
{
    ServerLog("auth: refused " + std::string(operation) + ": " + std::string(code));
    return AuthError(400, code);
}

// A JSON object body; an empty body reads as {}.
std::optional<engine::Json> ObjectBody(const HttpRequest& request)
{
    if (request.body.empty())
        return engine::Json::object();
    auto parsed = engine::ParseJson(request.body);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    // parsed is moved from, so the tree is handed over without a copy.
    return std::move(parsed).value();
}

// A string member, or "" when absent; nullopt when present with another type.
std::optional<std::string> TextMember(const engine::Json& body, const char* key)
{
    // Three outcomes matter to callers: a missing or null member gives "", which SignInWithIdp
    // takes as "not linking", while a number or object gives nullopt and ends as INVALID_JSON.
    auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::string();
    if (!it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// A form body ("a=1&b=x%20y") read with the query grammar it shares; nullopt for a bad escape.
std::optional<HttpRequest> ParseForm(std::string_view text)
{
    HttpRequest form;
    // The leading "/?" turns the form text into a request target whose query is the form, so
    // fields are then read with Query.
    if (!form.SetTarget("/?" + std::string(text)))
        return std::nullopt;
    return form;
}

// Compares whole ids and minds case: "google.com" passes, "Google.com" does not.
bool KnownProvider(std::string_view id)
{
    for (auto p : kProviders)
        if (id == p)
            return true;
    return false;
}

// Builds the lookup reply for one account. An account without identities gets an empty
// providerUserInfo array, since the array is created before the loop.
engine::Json UserJson(const Account& a)
{
    engine::Json providers = engine::Json::array();
    for (auto& id : a.identities)
        providers.push_back({{"providerId", id.provider},
                             {"rawId", id.rawId},
                             {"displayName", id.displayName},
                             {"email", id.email},
                             {"photoUrl", id.photoUrl}});
    return {{"localId", a.uid},
            {"displayName", a.displayName},
            {"photoUrl", a.photoUrl},
            {"email", a.email},
            {"providerUserInfo", providers}};
}

} // namespace

struct AuthServer::Session {
    std::string idToken;
    std::string refreshToken;
};

AuthServer::AuthServer(HttpServer& http, std::filesystem::path sqliteFile, std::string secret,
                       std::function<int64_t()> nowMillis, std::string prefix)
    : prefix_(std::move(prefix)),
      sqliteFile_(std::move(sqliteFile)),
      signer_(std::move(secret)),
      nowMillis_(std::move(nowMillis))
{
    // Uses the member prefix_ because the parameter was moved from above. The handler keeps this,
    // so the AuthServer must outlive the route and must not be moved.
    http.Route("POST", prefix_, [this](const HttpRequest& request, HttpServer::Reply reply) {
        reply(Handle(request));
    });
}

bool AuthServer::Open()
{
    std::lock_guard lock(mutex_);
    if (auto opened = store_.Open(sqliteFile_); !opened) {
        ServerLog("auth: cannot open the account tables: " + opened.error());
        return false;
    }
    // Set only after the tables opened; until then Handle answers 503 and does not touch store_.
    open_ = true;
    return true;
}

// Integer division drops the part second: 1999 ms reads as second 1. Token times and store times
// share this unit.
int64_t AuthServer::NowSeconds() const { return nowMillis_() / 1000; }

std::optional<VerifiedToken> AuthServer::Verify(std::string_view idToken) const
{
    std::lock_guard lock(mutex_);
    return VerifyLocked(idToken);
}

// The caller must hold mutex_. The checks run in order: signature and form, expiry, then the
// account itself, so a deleted account voids its tokens although their signatures still hold.
std::optional<VerifiedToken> AuthServer::VerifyLocked(std::string_view idToken) const
{
    auto claims = signer_.Open(idToken);
    // The expiry second itself is already too late: a token issued at 1000 expires at 4600 and is
    // last accepted at 4599.
    if (!claims || NowSeconds() >= claims->expiresAt)
        return std::nullopt;
    const Account* account = store_.Find(claims->uid);
    // The token carries the generation its account had at signing. Once ExpireTokens moves the
    // account on, older tokens no longer match.
    if (!account || account->generation != claims->generation)
        return std::nullopt;
    return VerifiedToken{claims->uid, claims->issuedAt, claims->expiresAt};
}

std::string AuthServer::IssueIdToken(const Account& account) const
{
    // The clock is read once, so the expiry lies exactly kIdTokenSeconds after the issue time.
    int64_t now = NowSeconds();
    return signer_.Sign({account.uid, now, now + kIdTokenSeconds, account.generation});
}

// Stores the refresh token first because that step can fail; the id token is signed only
// afterwards, so a failure leaves no half-made session to return.
engine::Result<AuthServer::Session> AuthServer::NewSession(const Account& account)
{
    auto refresh = store_.NewRefreshToken(account.uid, NowSeconds());
    if (!refresh)
        return engine::Fail(refresh.error());
    return Session{IssueIdToken(account), std::move(*refresh)};
}

HttpResponse AuthServer::Handle(const HttpRequest& request)
{
    // Held for the whole request, so what a handler checks in store_ still holds when it acts on
    // it. The mutex is not recursive, hence VerifyLocked in the handlers.
    std::lock_guard lock(mutex_);
    if (!open_)
        return AuthError(503, "SERVICE_UNAVAILABLE");
    std::string_view path = request.path;
    if (!path.starts_with(prefix_))
        return AuthError(404, "NOT_FOUND");
    // With the prefix "/auth", "/auth/v1/token" becomes "/v1/token". A path such as
    // "/authx/v1/token" passes the prefix test but leaves "x/v1/token", which matches nothing
    // below and ends in the 404.
    path.remove_prefix(prefix_.size());
    if (path == "/v1/accounts:signUp")
        return SignUp(request);
    if (path == "/v1/accounts:signInWithIdp")
        return SignInWithIdp(request);
    if (path == "/v1/accounts:lookup")
        return Lookup(request);
    if (path == "/v1/token")
        return Refresh(request);
    if (path == "/v1/accounts:delete")
        return DeleteAccount(request);
    return AuthError(404, "NOT_FOUND");
}

HttpResponse AuthServer::SignUp(const HttpRequest& request)
{
    // The body only has to be a JSON object or empty; its members are not read.
    if (!ObjectBody(request))
        return Refused("signUp", "INVALID_JSON");
    // No identity is passed, which is what makes the account anonymous.
    auto account = store_.Create(std::nullopt, NowSeconds());
    if (!account) {
        ServerLog("auth: cannot create an account: " + account.error());
        return AuthError(500, "INTERNAL_ERROR");
    }
    auto session = NewSession(*account);
    if (!session)
        return AuthError(500, "INTERNAL_ERROR");
    ServerLog("auth: new anonymous account " + account->uid);
    return HttpResponse::Json(200, {{"localId", account->uid},
                                    {"idToken", session->idToken},
                                    {"refreshToken", session->refreshToken},
                                    {"expiresIn", std::to_string(kIdTokenSeconds)}});
}

// Serves three cases with one reply: linking when the body has a non-empty idToken, signing in
// when the identity already has an account, and creating an account otherwise. The checks on the
// provider's data come before any of them, so a refusal changes nothing in the store.
HttpResponse AuthServer::SignInWithIdp(const HttpRequest& request)
{
    constexpr std::string_view op = "signInWithIdp";
    auto body = ObjectBody(request);
    if (!body)
        return Refused(op, "INVALID_JSON");
    auto postBody = TextMember(*body, "postBody");
    auto currentToken = TextMember(*body, "idToken");
    if (!postBody || !currentToken)
        return Refused(op, "INVALID_JSON");
    // postBody is a form packed into a JSON string, so it is parsed a second time, for example
    // "providerId=google.com&id_token=...".
    auto form = ParseForm(*postBody);
    const std::string* providerId = form ? form->Query("providerId") : nullptr;
    if (!providerId || !KnownProvider(*providerId))
        return Refused(op, "INVALID_PROVIDER_ID");
    // access_token is looked at only when the form has no id_token field at all.
    const std::string* token = form->Query("id_token");
    if (!token)
        token = form->Query("access_token");
    auto providerAccount = token ? services::common::ProviderToken::Read(*token) : std::nullopt;
    // The provider named inside the token must match the one the form claims: a facebook.com token
    // sent with providerId=google.com is refused.
    if (!providerAccount || providerAccount->provider != *providerId)
        return Refused(op, "INVALID_IDP_RESPONSE");
    Identity identity{*providerId, providerAccount->accountId, providerAccount->displayName, providerAccount->email,
                      {}};

    // Looked up before the branches because linking needs it to detect a conflict and signing in
    // needs it as the result.
    const Account* holder = store_.FindByIdentity(identity.provider, identity.rawId);
    const Account* account = nullptr;
    bool isNew = false;
    if (!currentToken->empty()) {
        // Linking: the identity joins the signed-in account.
        auto current = VerifyLocked(*currentToken);
        if (!current)
            return Refused(op, "INVALID_ID_TOKEN");
        // An identity belongs to one account, so it cannot be taken from another. If the holder is
        // the current account itself, the provider loop below refuses the request instead.
        if (holder && holder->uid != current->uid)
            return Refused(op, "FEDERATED_USER_ID_ALREADY_LINKED");
        // Not null: VerifyLocked has just found this uid and the lock is still held.
        const Account* mine = store_.Find(current->uid);
        // An account takes one identity per provider, so a second google.com identity is refused
        // even when its rawId differs.
        for (auto& id : mine->identities)
            if (id.provider == identity.provider)
                return Refused(op, "PROVIDER_ALREADY_LINKED");
        if (auto linked = store_.Link(current->uid, identity); !linked) {
            ServerLog("auth: cannot link an identity: " + linked.error());
            return AuthError(500, "INTERNAL_ERROR");
        }
        // Fetched again after Link, so the session and the reply are built from the account as it
        // is now stored.
        account = store_.Find(current->uid);
        ServerLog("auth: linked " + identity.provider + " to " + account->uid);
    } else if (holder) {
        account = holder;
        ServerLog("auth: " + identity.provider + " sign-in of " + account->uid);
    } else {
        auto made = store_.Create(identity, NowSeconds());
        if (!made) {
            ServerLog("auth: cannot create an account: " + made.error());
            return AuthError(500, "INTERNAL_ERROR");
        }
        // made ends with this block while account is used after it, so account must point at the
        // store's own entry.
        account = store_.Find(made->uid);
        isNew = true;
        ServerLog("auth: new " + identity.provider + " account " + account->uid);
    }
    // All three cases meet here with account set; each one gets a fresh refresh token as well as
    // an id token.
    auto session = NewSession(*account);
    if (!session)
        return AuthError(500, "INTERNAL_ERROR");
    return HttpResponse::Json(200, {{"localId", account->uid},
                                    {"idToken", session->idToken},
                                    {"refreshToken", session->refreshToken},
                                    {"expiresIn", std::to_string(kIdTokenSeconds)},
                                    {"providerId", identity.provider},
                                    {"displayName", account->displayName},
                                    {"photoUrl", account->photoUrl},
                                    {"isNewUser", isNew}});
}

HttpResponse AuthServer::Lookup(const HttpRequest& request)
{
    auto body = ObjectBody(request);
    // A bad body and an idToken of the wrong type both give nullopt. A missing idToken gives "",
    // which VerifyLocked then refuses as INVALID_ID_TOKEN.
    auto token = body ? TextMember(*body, "idToken") : std::nullopt;
    if (!token)
        return Refused("lookup", "INVALID_JSON");
    auto verified = VerifyLocked(*token);
    if (!verified)
        return Refused("lookup", "INVALID_ID_TOKEN");
    // Find cannot return null here, because VerifyLocked found the uid under the same lock.
    return HttpResponse::Json(200, {{"users", engine::Json::array({UserJson(*store_.Find(verified->uid))})}});
}

HttpResponse AuthServer::Refresh(const HttpRequest& request)
{
    constexpr std::string_view op = "token";
    // Unlike the accounts calls, this one takes a form as its body and answers with snake_case
    // names.
    auto form = ParseForm(request.body);
    if (!form)
        return Refused(op, "INVALID_REQUEST");
    const std::string* grant = form->Query("grant_type");
    if (!grant || *grant != "refresh_token")
        return Refused(op, "INVALID_GRANT_TYPE");
    const std::string* refresh = form->Query("refresh_token");
    if (!refresh || refresh->empty())
        return Refused(op, "MISSING_REFRESH_TOKEN");
    auto uid = store_.UidOfRefreshToken(*refresh);
    if (!uid)
        return Refused(op, "INVALID_REFRESH_TOKEN");
    const Account* account = store_.Find(*uid);
    if (!account)
        return Refused(op, "USER_NOT_FOUND");
    // The same refresh token is handed back rather than replaced. The id token is signed with the
    // account's current generation, so refreshing works after ExpireTokens.
    return HttpResponse::Json(200, {{"id_token", IssueIdToken(*account)},
                                    {"refresh_token", *refresh},
                                    {"expires_in", std::to_string(kIdTokenSeconds)},
                                    {"user_id", account->uid}});
}

HttpResponse AuthServer::DeleteAccount(const HttpRequest& request)
{
    constexpr std::string_view op = "delete";
    auto body = ObjectBody(request);
    auto token = body ? TextMember(*body, "idToken") : std::nullopt;
    if (!token)
        return Refused(op, "INVALID_JSON");
    auto verified = VerifyLocked(*token);
    if (!verified)
        return Refused(op, "INVALID_ID_TOKEN");
    // Measured from the token's issue time: at 300 seconds the deletion goes through, at 301 it is
    // refused.
    if (NowSeconds() - verified->issuedAt > kRecentLoginSeconds)
        return Refused(op, "CREDENTIAL_TOO_OLD_LOGIN_AGAIN");
    if (auto removed = store_.Remove(verified->uid); !removed) {
        ServerLog("auth: cannot delete an account: " + removed.error());
        return AuthError(500, "INTERNAL_ERROR");
    }
    ServerLog("auth: deleted account " + verified->uid);
    return HttpResponse::Json(200, engine::Json::object());
}

// Moves the account to its next generation, which makes the comparison in VerifyLocked fail for id
// tokens signed earlier. A failure is only logged; the caller is not told.
void AuthServer::ExpireTokens(std::string_view uid)
{
    std::lock_guard lock(mutex_);
    if (auto r = store_.NextGeneration(uid); !r)
        ServerLog("auth: cannot expire the tokens of " + std::string(uid) + ": " + r.error());
}

// Touches refresh tokens only: id tokens already issued keep passing Verify until they expire.
void AuthServer::RevokeRefreshTokens(std::string_view uid)
{
    std::lock_guard lock(mutex_);
    if (auto r = store_.RevokeRefreshTokens(uid); !r)
        ServerLog("auth: cannot revoke the refresh tokens of " + std::string(uid) + ": " + r.error());
}

// Removes the account without the token and age checks of DeleteAccount. Its id tokens then fail
// in VerifyLocked, which no longer finds the uid.
void AuthServer::Delete(std::string_view uid)
{
    std::lock_guard lock(mutex_);
    if (auto r = store_.Remove(uid); !r)
        ServerLog("auth: cannot delete " + std::string(uid) + ": " + r.error());
    else
        ServerLog("auth: deleted account " + std::string(uid));
}

} // namespace backend
