#pragma once

#include "engine/core/Owner.h"
#include "services/auth/Auth.h"
#include "services/common/ProviderScripts.h"
#include "services/common/StateFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace services::http {
class Client;
struct Response;
} // namespace services::http

namespace services::auth {

// Auth over the identity service's REST shape (accounts:signUp, accounts:signInWithIdp, accounts:lookup, token,
// accounts:delete under the service's address). The session (the user, the refresh token, the current id token
// and its expiry) is kept in remote-auth.json in the data folder, readable by its owner only, so a returning
// player is signed in at start.
// The service's error codes become AuthError names; results and events arrive on a later frame, on the main
// thread. Tokens are never written to the log.
class RemoteAuth : public Auth {
public:
    // A token with less than this left is refreshed before use.
    static constexpr int64_t kRefreshMarginMillis = 5 * 60 * 1000;

    // authUrl: the service's base ("http://127.0.0.1:8080/auth"). An empty folder keeps the session in memory.
    RemoteAuth(http::Client& http, std::string authUrl, std::filesystem::path dataFolder = {});
    ~RemoteAuth() override;

    std::optional<UserInfo> CurrentUser() const override;
    engine::Future<std::string> GetIdToken(bool forceRefresh, engine::Owner owner) override;
    engine::Future<UserInfo> SignInAnonymously(engine::Owner owner) override;
    engine::Future<UserInfo> SignInWithCredential(const Credential& credential, engine::Owner owner) override;
    engine::Future<UserInfo> SignInWithProvider(const FederatedProvider& provider, engine::Owner owner) override;
    engine::Future<UserInfo> LinkWithCredential(const Credential& credential, engine::Owner owner) override;
    void SignOut() override;
    engine::Future<void> DeleteUser(engine::Owner owner) override;

    // --- controls ---
    // What the device's own flow of SignInWithProvider answers for a provider id (until scripted again).
    void ScriptProvider(const std::string& providerId, common::ProviderScript script);

    // The service's error code as the client names it ("INVALID_IDP_RESPONSE" -> InvalidCredential, ...).
    static AuthError ErrorOfCode(std::string_view code);

private:
    struct Reply;
    using ReplyFn = std::function<void(const Reply&)>;
    using TokenFn = std::function<void(const Reply&, const std::string& idToken)>;

    void Call(const std::string& operation, const engine::Json& body, ReplyFn done);
    void CallForm(const std::string& operation, std::string form, ReplyFn done);
    void Deliver(const http::Response& response, const ReplyFn& done);
    // A fresh enough id token (refreshing when needed), or the failure.
    void WithToken(bool forceRefresh, TokenFn done);
    // Takes a sign-in or link reply (localId, idToken, refreshToken, expiresIn), looks the user up and makes it
    // current; a sign-in raises StateChanged as well as IdTokenChanged.
    void TakeSession(const Reply& signedIn, bool signIn, std::function<void(const Reply&)> done);
    // The current user after a session was taken, or the failure.
    engine::Future<UserInfo> UserOutcome(const Reply& taken) const;
    engine::Future<UserInfo> SignInWithIdp(const std::string& provider, const std::string& tokenField,
                                           const std::string& token, bool link, engine::Owner owner);
    void EndSession(const char* why);
    void Load();
    void Save() const;

    http::Client& http_;
    std::string url_;
    common::StateFile file_;
    std::optional<UserInfo> user_;
    std::string idToken_;
    int64_t idTokenExpiresAt_ = 0;  // wall clock, Unix ms
    std::string refreshToken_;
    // Callers waiting for the refresh in flight.
    std::vector<TokenFn> refreshWaiters_;
    common::ProviderScripts providerScripts_;
    engine::Lifetime life_;
};

} // namespace services::auth
