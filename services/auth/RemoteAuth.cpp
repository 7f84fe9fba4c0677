/*
 * Runs the session against an HTTP auth service: one user, an id token with its expiry and the
 * refresh token that renews it. The asynchronous calls start on a later frame, send requests
 * through Call or CallForm and get a Reply from Deliver. Sign-ins and links end in TakeSession,
 * which looks the user up before replacing the session; work that needs a valid token goes through
 * WithToken, which renews it when necessary. Requests are tied to this object, while the caller's
 * owner is checked only on settling, so a session change stands even if the caller has gone.
 */
#include "services/auth/RemoteAuth.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/json/JsonView.h"
#include "services/auth/UserInfoJson.h"
#include "services/common/Deliver.h"
#include "services/common/ProviderToken.h"
#include "services/common/WallClock.h"
#include "services/http/Client.h"
#include "services/http/Url.h"

#include <array>
#include <utility>

namespace services::auth {

using common::WallClock;
using engine::Future;
using engine::Promise;

// The parsed outcome of one request. A default Reply means success, so an error must be set for Ok
// to turn false; body is filled in on success only.
struct RemoteAuth::Reply {
    AuthError error = AuthError::None;
    std::string code;  // the service's error code, or the transport's message
    engine::Json body;

    bool Ok() const { return error == AuthError::None; }
    std::string Message() const { return AuthErrorMessage(error, code); }
};

namespace {

// Codes after which the session cannot go on: the account or its refresh token is gone.
constexpr std::array kSessionEndingCodes = {"INVALID_REFRESH_TOKEN", "USER_NOT_FOUND", "USER_DISABLED",
                                            "TOKEN_EXPIRED"};

bool EndsSession(std::string_view code)
{
    for (auto c : kSessionEndingCodes)
        if (code == c)
            return true;
    return false;
}

// One entry of an accounts:lookup reply.
UserInfo UserFromLookup(engine::JsonView j)
{
    UserInfo u;
    u.uid = j["localId"].Text();
    u.displayName = j["displayName"].Text();
    u.email = j["email"].Text();
    u.photoUrl = j["photoUrl"].Text();
    for (auto p : j["providerUserInfo"].Values())
        u.providerData.push_back({p["providerId"].Text(), p["rawId"].Text(), p["displayName"].Text(),
                                  p["email"].Text(), p["photoUrl"].Text()});
    u.isAnonymous = u.providerData.empty();
    return u;
}

// Turns a lifetime in seconds into a wall-clock moment in milliseconds: 1800 gives now plus
// 1800000. A value of zero or less counts as 3600.
int64_t ExpiryOf(engine::JsonView seconds)
{
    int64_t s = seconds.AsLong();
    return WallClock::NowUnixMillis() + (s > 0 ? s : 3600) * 1000;
}

// Leaves the promise unsettled when the caller's owner has died, so nothing is delivered to it.
template<class T>
void SettleFor(const engine::Owner& caller, Promise<T> promise, const Future<T>& outcome)
{
    if (caller.Alive())
        common::Settle(std::move(promise), outcome);
}

} // namespace

RemoteAuth::RemoteAuth(http::Client& http, std::string authUrl, std::filesystem::path dataFolder)
    : http_(http), url_(std::move(authUrl))
{
    // The file holds the refresh token, hence the owner-only access.
    if (!dataFolder.empty())
        file_ = common::StateFile(std::move(dataFolder), "remote-auth.json", common::StateFile::Access::OwnerOnly);
    Load();
    if (user_)
        engine::Log::Info("Auth: restored the session of uid " + user_->uid);
    RaiseLater(life_, true, false);
}

RemoteAuth::~RemoteAuth() = default;

// Groups the service's codes by what a caller can act on. USER_DISABLED, for one, ends up as
// "NoSignedInUser: USER_DISABLED"; an unknown code becomes NetworkRequestFailed, with the code
// kept in the message.
AuthError RemoteAuth::ErrorOfCode(std::string_view code)
{
    if (code == "INVALID_IDP_RESPONSE" || code == "INVALID_PROVIDER_ID")
        return AuthError::InvalidCredential;
    if (code == "FEDERATED_USER_ID_ALREADY_LINKED" || code == "CREDENTIAL_ALREADY_IN_USE")
        return AuthError::CredentialAlreadyInUse;
    if (code == "PROVIDER_ALREADY_LINKED")
        return AuthError::ProviderAlreadyLinked;
    if (code == "CREDENTIAL_TOO_OLD_LOGIN_AGAIN")
        return AuthError::RequiresRecentLogin;
    if (code == "INVALID_ID_TOKEN" || EndsSession(code))
        return AuthError::NoSignedInUser;
    return AuthError::NetworkRequestFailed;
}

std::optional<UserInfo> RemoteAuth::CurrentUser() const { return user_; }

void RemoteAuth::Call(const std::string& operation, const engine::Json& body, ReplyFn done)
{
    http::Request request;
    request.method = http::Method::Post;
    request.url = url_ + "/v1/" + operation;
    request.headers = {{"Content-Type", "application/json"}};
    std::string text = engine::Dump(body);
    request.body.assign(text.begin(), text.end());
    http_.Send(std::move(request), life_).Then([this, done = std::move(done)](const http::Response& r) {
        Deliver(r, done);
    });
}

// Like Call, but for a form body; the caller must already have escaped the values in it.
void RemoteAuth::CallForm(const std::string& operation, std::string form, ReplyFn done)
{
    http::Request request;
    request.method = http::Method::Post;
    request.url = url_ + "/v1/" + operation;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body.assign(form.begin(), form.end());
    http_.Send(std::move(request), life_).Then([this, done = std::move(done)](const http::Response& r) {
        Deliver(r, done);
    });
}

// Sorts a response into three outcomes: a JSON object on success, a refusal whose error.message is
// mapped by ErrorOfCode, and anything else. A success whose body is no JSON object lands in the
// last group too and reads as NetworkRequestFailed.
void RemoteAuth::Deliver(const http::Response& response, const ReplyFn& done)
{
    Reply reply;
    auto parsed = engine::ParseJson(response.body);
    bool object = parsed && parsed->is_object();
    if (response.kind == http::ResultKind::Success && object) {
        reply.body = std::move(parsed).value();
    } else if (response.kind == http::ResultKind::ProtocolError && object &&
               engine::JsonView(*parsed)["error"]["message"].IsString()) {
        reply.code = engine::JsonView(*parsed)["error"]["message"].Text();
        reply.error = ErrorOfCode(reply.code);
    } else {
        reply.error = AuthError::NetworkRequestFailed;
        reply.code = response.error.empty() ? "The auth service answered " + std::to_string(response.status)
                                            : response.error;
    }
    done(reply);
}

// Hands done a usable id token or the reason there is none. It calls done before returning when
// nobody is signed in or the cached token serves; otherwise done waits for the refresh reply.
void RemoteAuth::WithToken(bool forceRefresh, TokenFn done)
{
    if (!user_) {
        done(Reply{AuthError::NoSignedInUser, "There is no signed-in user.", {}}, {});
        return;
    }
    // A token with no more than the margin left is renewed early, so it is unlikely to run out on
    // the way to a server.
    if (!forceRefresh && !idToken_.empty() && WallClock::NowUnixMillis() + kRefreshMarginMillis < idTokenExpiresAt_) {
        done(Reply{}, idToken_);
        return;
    }
    // The first waiter sends the request and later ones, forced or not, just join the list: three
    // calls in a row make one request and get three answers.
    refreshWaiters_.push_back(std::move(done));
    if (refreshWaiters_.size() > 1)
        return;  // one refresh serves everyone who asked meanwhile
    std::string uid = user_->uid;
    CallForm("token", "grant_type=refresh_token&refresh_token=" + http::Url::EscapeForm(refreshToken_),
             [this, uid](const Reply& reply) {
                 // Taken out before anything is called, so a listener or waiter that asks again
                 // starts a new refresh instead of joining this finished one. The clear is there
                 // because a moved-from vector has no promised content.
                 auto waiters = std::move(refreshWaiters_);
                 refreshWaiters_.clear();
                 Reply outcome = reply;
                 // The session may have ended or passed to another user while the request was out;
                 // the new tokens must then not be stored.
                 if (!user_ || user_->uid != uid) {
                     outcome = Reply{AuthError::NoSignedInUser, "The user signed out meanwhile.", {}};
                 } else if (reply.Ok()) {
                     engine::JsonView body(reply.body);
                     idToken_ = body["id_token"].Text();
                     idTokenExpiresAt_ = ExpiryOf(body["expires_in"]);
                     if (auto r = body["refresh_token"].Text(); !r.empty())
                         refreshToken_ = r;
                     Save();
                     IdTokenChanged.Raise();
                 } else {
                     engine::Log::Warning("Auth: the id token refresh of uid " + uid + " failed: " + reply.code);
                     // Other failures, such as a lost connection, keep the session, so a later
                     // call can try the refresh again.
                     if (EndsSession(reply.code))
                         EndSession("the session ended at the auth service");
                 }
                 for (auto& waiter : waiters)
                     waiter(outcome, outcome.Ok() ? idToken_ : std::string());
             });
}

Future<std::string> RemoteAuth::GetIdToken(bool forceRefresh, engine::Owner owner)
{
    Promise<std::string> promise;
    // A later frame even when the cached token serves.
    common::PostAfter(1, life_, [this, forceRefresh, owner, promise] {
        WithToken(forceRefresh, [owner, promise](const Reply& reply, const std::string& token) {
            SettleFor(owner, promise,
                      reply.Ok() ? Future<std::string>::Completed(token)
                                 : Future<std::string>::Faulted(reply.Message()));
        });
    });
    return promise.GetFuture();
}

// Completes a sign-in or link. The tokens come from the reply, but the user is read through a
// lookup, and user_ and the tokens change together once it succeeds; a failed lookup leaves the
// previous session as it was. Events are raised after saving and before done runs.
void RemoteAuth::TakeSession(const Reply& signedIn, bool signIn, std::function<void(const Reply&)> done)
{
    engine::JsonView body(signedIn.body);
    // Copied out because signedIn belongs to a Reply local to Deliver, which is gone when the
    // lookup answers. Counting the expiry from here also charges the lookup's time to the token.
    std::string idToken = body["idToken"].Text();
    std::string refreshToken = body["refreshToken"].Text();
    int64_t expiresAt = ExpiryOf(body["expiresIn"]);
    Call("accounts:lookup", {{"idToken", idToken}},
         [this, idToken, refreshToken, expiresAt, signIn, done = std::move(done)](const Reply& reply) {
             engine::JsonView users(reply.body);
             if (!reply.Ok() || users["users"].Count() == 0) {
                 done(reply.Ok() ? Reply{AuthError::NetworkRequestFailed, "The user could not be looked up.", {}}
                                 : reply);
                 return;
             }
             user_ = UserFromLookup(users["users"][0]);
             idToken_ = idToken;
             refreshToken_ = refreshToken;
             idTokenExpiresAt_ = expiresAt;
             Save();
             // A link keeps the same user, so it announces a new token but no change of state.
             if (signIn)
                 StateChanged.Raise();
             IdTokenChanged.Raise();
             done(Reply{});
         });
}

Future<UserInfo> RemoteAuth::UserOutcome(const Reply& taken) const
{
    return taken.Ok() ? Future<UserInfo>::Completed(*user_) : Future<UserInfo>::Faulted(taken.Message());
}

Future<UserInfo> RemoteAuth::SignInAnonymously(engine::Owner owner)
{
    Promise<UserInfo> promise;
    common::PostAfter(1, life_, [this, owner, promise] {
        // No request and no new token for a guest already signed in; any other user is replaced
        // only once TakeSession succeeds.
        if (user_ && user_->isAnonymous) {
            // A guest stays the same guest; the sign-in is announced all the same.
            StateChanged.Raise();
            IdTokenChanged.Raise();
            SettleFor(owner, promise, Future<UserInfo>::Completed(*user_));
            return;
        }
        Call("accounts:signUp", {{"returnSecureToken", true}}, [this, owner, promise](const Reply& reply) {
            if (!reply.Ok()) {
                SettleFor(owner, promise, Future<UserInfo>::Faulted(reply.Message()));
                return;
            }
            TakeSession(reply, true, [this, owner, promise](const Reply& taken) {
                if (taken.Ok())
                    engine::Log::Info("Auth: signed in anonymously as uid " + user_->uid);
                SettleFor(owner, promise, UserOutcome(taken));
            });
        });
    });
    return promise.GetFuture();
}

// Shared by sign-in and link. A link differs in that it obtains the current id token first, sends
// it so the service attaches the identity to that user, and raises no StateChanged.
Future<UserInfo> RemoteAuth::SignInWithIdp(const std::string& provider, const std::string& tokenField,
                                           const std::string& token, bool link, engine::Owner owner)
{
    Promise<UserInfo> promise;
    auto send = [this, provider, tokenField, token, link, owner, promise](const std::string& currentToken) {
        // postBody is a form string inside the JSON, so both values are escaped; a bare & in the
        // token would start a new field.
        engine::Json body = {{"postBody", tokenField + "=" + http::Url::EscapeForm(token) +
                                              "&providerId=" + http::Url::EscapeForm(provider)},
                             {"requestUri", "http://localhost"},
                             {"returnSecureToken", true},
                             {"returnIdpCredential", true}};
        if (link)
            body["idToken"] = currentToken;
        Call("accounts:signInWithIdp", body, [this, provider, link, owner, promise](const Reply& reply) {
            if (!reply.Ok()) {
                engine::Log::Warning("Auth: " + std::string(link ? "linking " : "sign-in with ") + provider +
                                     " refused: " + reply.code);
                SettleFor(owner, promise, Future<UserInfo>::Faulted(reply.Message()));
                return;
            }
            TakeSession(reply, !link, [this, provider, link, owner, promise](const Reply& taken) {
                if (taken.Ok())
                    engine::Log::Info("Auth: " + std::string(link ? "linked " : "signed in with ") + provider +
                                      (link ? " to uid " : " as uid ") + user_->uid);
                SettleFor(owner, promise, UserOutcome(taken));
            });
        });
    };
    common::PostAfter(1, life_, [this, link, send, owner, promise] {
        if (!link) {
            send({});
            return;
        }
        WithToken(false, [send, owner, promise](const Reply& reply, const std::string& current) {
            if (!reply.Ok()) {
                SettleFor(owner, promise, Future<UserInfo>::Faulted(reply.Message()));
                return;
            }
            send(current);
        });
    });
    return promise.GetFuture();
}

Future<UserInfo> RemoteAuth::SignInWithCredential(const Credential& credential, engine::Owner owner)
{
    // Prefers the id token when both are given, the same choice Credential::Token makes, so field
    // name and value match.
    const char* field = credential.idToken.empty() ? "access_token" : "id_token";
    return SignInWithIdp(credential.provider, field, credential.Token(), false, std::move(owner));
}

Future<UserInfo> RemoteAuth::SignInWithProvider(const FederatedProvider& provider, engine::Owner owner)
{
    // The script is read now, not on the later frame, so changing it after this call has no effect
    // on this sign-in. A scripted cancel or failure is answered without contacting the service.
    auto script = providerScripts_.For(provider.providerId);
    switch (script.kind) {
    case common::ProviderScript::Kind::Cancelled:
        return common::Answer<UserInfo>(life_, std::move(owner), [] { return Future<UserInfo>::Cancelled(); });
    case common::ProviderScript::Kind::Failed: {
        std::string message = AuthErrorMessage(AuthError::ProviderError, script.status + ": " + script.message);
        return common::Answer<UserInfo>(life_, std::move(owner),
                                        [message] { return Future<UserInfo>::Faulted(message); });
    }
    case common::ProviderScript::Kind::Account: break;
    }
    // The device flow hands over a token of the account it signed in.
    return SignInWithIdp(provider.providerId, "id_token", common::ProviderToken::Issue(script.account), false,
                         std::move(owner));
}

Future<UserInfo> RemoteAuth::LinkWithCredential(const Credential& credential, engine::Owner owner)
{
    const char* field = credential.idToken.empty() ? "access_token" : "id_token";
    return SignInWithIdp(credential.provider, field, credential.Token(), true, std::move(owner));
}

void RemoteAuth::SignOut()
{
    // Signing out is purely local: the tokens are forgotten here and no request goes to the
    // service.
    if (user_)
        EndSession("signed out");
}

Future<void> RemoteAuth::DeleteUser(engine::Owner owner)
{
    Promise<void> promise;
    common::PostAfter(1, life_, [this, owner, promise] {
        WithToken(false, [this, owner, promise](const Reply& reply, const std::string& token) {
            if (!reply.Ok()) {
                SettleFor(owner, promise, Future<void>::Faulted(reply.Message()));
                return;
            }
            std::string uid = user_->uid;
            Call("accounts:delete", {{"idToken", token}}, [this, uid, owner, promise](const Reply& deleted) {
                // A refused deletion keeps the session: CREDENTIAL_TOO_OLD_LOGIN_AGAIN, for
                // example, reaches the caller as RequiresRecentLogin.
                if (!deleted.Ok()) {
                    SettleFor(owner, promise, Future<void>::Faulted(deleted.Message()));
                    return;
                }
                // Clears the session only if the deleted user is still the current one; somebody
                // else who signed in during the request stays signed in, and no event is raised.
                if (user_ && user_->uid == uid) {
                    user_.reset();
                    idToken_.clear();
                    refreshToken_.clear();
                    idTokenExpiresAt_ = 0;
                    Save();
                    StateChanged.Raise();
                    IdTokenChanged.Raise();
                }
                engine::Log::Info("Auth: deleted uid " + uid);
                SettleFor(owner, promise, Future<void>::Completed());
            });
        });
    });
    return promise.GetFuture();
}

void RemoteAuth::ScriptProvider(const std::string& providerId, common::ProviderScript script)
{
    providerScripts_.Script(providerId, std::move(script));
}

// Forgets the session and saves the empty state over the old one. Callbacks waiting for a refresh
// are left in place and answered when its reply arrives.
void RemoteAuth::EndSession(const char* why)
{
    std::string uid = user_ ? user_->uid : std::string();
    user_.reset();
    idToken_.clear();
    refreshToken_.clear();
    idTokenExpiresAt_ = 0;
    Save();
    engine::Log::Info(std::string("Auth: ") + why + " (uid " + uid + ")");
    RaiseLater(life_, true, true);
}

void RemoteAuth::Load()
{
    auto document = file_.Load();
    if (!document)
        return;
    engine::JsonView saved(*document);
    UserInfo user = UserInfoFromJson(saved["user"]);
    std::string refresh = saved["refreshToken"].Text();
    // Both parts are required, since a user without a refresh token could not renew the id token.
    // The id token itself may be stale, which WithToken finds out from its expiry.
    if (user.uid.empty() || refresh.empty())
        return;
    user_ = std::move(user);
    refreshToken_ = std::move(refresh);
    idToken_ = saved["idToken"].Text();
    idTokenExpiresAt_ = saved["idTokenExpiresAt"].AsLong();
}

void RemoteAuth::Save() const
{
    if (!file_.IsSet())
        return;
    engine::Json document = {{"user", user_ ? UserInfoToJson(*user_) : engine::Json(nullptr)},
                             {"refreshToken", refreshToken_},
                             {"idToken", idToken_},
                             {"idTokenExpiresAt", idTokenExpiresAt_}};
    if (auto saved = file_.Save(document); !saved)
        engine::Log::Error("Auth: cannot save the session: " + saved.error());
}

} // namespace services::auth
