#pragma once

#include "backend/auth/AccountStore.h"
#include "backend/auth/IdTokenSigner.h"
#include "backend/auth/TokenVerifier.h"
#include "backend/server/HttpRequest.h"
#include "backend/server/HttpResponse.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace backend {

class HttpServer;

// The identity service: anonymous sign-up, sign-in with a provider's token, linking, refresh and deletion, over
// the identity service's public REST shape under the prefix ("/auth/v1/accounts:signUp", ...). It issues the
// signed id tokens the other servers check through Verify. No token or secret is ever logged.
//
// Handlers run on the server's strand; Verify and the test controls may be called from any thread.
class AuthServer : public TokenVerifier {
public:
    static constexpr int64_t kIdTokenSeconds = 3600;
    // accounts:delete needs a token at most this old.
    static constexpr int64_t kRecentLoginSeconds = 300;

    // Routes are added here, so construct before the server starts. secret: the signing key (SigningSecret).
    AuthServer(HttpServer& http, std::filesystem::path sqliteFile, std::string secret,
               std::function<int64_t()> nowMillis, std::string prefix = "/auth");

    // Opens the account tables; false (logged) on failure.
    bool Open();

    std::optional<VerifiedToken> Verify(std::string_view idToken) const override;

    // One request under the prefix, as routed.
    HttpResponse Handle(const HttpRequest& request);

    // --- test controls ---
    // Every id token issued to the uid so far is void (refresh tokens still work).
    void ExpireTokens(std::string_view uid);
    // The uid's refresh tokens are void: its next refresh fails.
    void RevokeRefreshTokens(std::string_view uid);
    void Delete(std::string_view uid);

private:
    struct Session;

    HttpResponse SignUp(const HttpRequest& request);
    HttpResponse SignInWithIdp(const HttpRequest& request);
    HttpResponse Lookup(const HttpRequest& request);
    HttpResponse Refresh(const HttpRequest& request);
    HttpResponse DeleteAccount(const HttpRequest& request);

    std::optional<VerifiedToken> VerifyLocked(std::string_view idToken) const;
    engine::Result<Session> NewSession(const Account& account);
    std::string IssueIdToken(const Account& account) const;
    int64_t NowSeconds() const;

    std::string prefix_;
    std::filesystem::path sqliteFile_;
    IdTokenSigner signer_;
    std::function<int64_t()> nowMillis_;
    mutable std::mutex mutex_;
    AccountStore store_;
    bool open_ = false;
};

} // namespace backend
