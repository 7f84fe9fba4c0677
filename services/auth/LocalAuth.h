#pragma once

#include "engine/core/Owner.h"
#include "services/auth/Auth.h"
#include "services/common/ProviderScript.h"
#include "services/common/ProviderScripts.h"
#include "services/common/StateFile.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace services::auth {

// The auth stand-in. It keeps its own user table (uid -> linked identities), the session of this device and the
// table of id tokens it issued, all in auth.json in the data folder, so a returning player is signed in at start
// and the local backend can check the tokens a client presents. Tokens are never written to the log.
class LocalAuth : public Auth {
public:
    static constexpr int64_t kTokenLifetimeMillis = 3600 * 1000;

    // An empty folder keeps everything in memory.
    explicit LocalAuth(std::filesystem::path dataFolder = {});
    ~LocalAuth() override;

    std::optional<UserInfo> CurrentUser() const override;
    engine::Future<std::string> GetIdToken(bool forceRefresh, engine::Owner owner) override;
    engine::Future<UserInfo> SignInAnonymously(engine::Owner owner) override;
    engine::Future<UserInfo> SignInWithCredential(const Credential& credential, engine::Owner owner) override;
    engine::Future<UserInfo> SignInWithProvider(const FederatedProvider& provider, engine::Owner owner) override;
    engine::Future<UserInfo> LinkWithCredential(const Credential& credential, engine::Owner owner) override;
    void SignOut() override;
    engine::Future<void> DeleteUser(engine::Owner owner) override;

    // The uid a token proves: only tokens this stand-in issued, not revoked and not yet expired on the wall clock.
    std::optional<std::string> UidForToken(const std::string& token) const;

    // --- controls ---
    // The current token reads as expired from now on (the next GetIdToken(false) refreshes).
    void ExpireTokenNow();
    // The next refresh faults with this message; the cached token stays as it was.
    void FailNextRefresh(std::string message = {});
    // The session ends as if the server revoked it: no current user, StateChanged on the next frame.
    void DropSession();
    // The current user continues under another uid (empty: a random one); StateChanged on the next frame.
    void ChangeUid(std::string newUid = {});
    // What SignInWithProvider answers for a provider id (until scripted again).
    void ScriptProvider(const std::string& providerId, common::ProviderScript script);
    enum class DeleteOutcome { Succeeded, Cancelled, Failed };
    // What DeleteUser answers from now on; a failure faults with the message.
    void ScriptDelete(DeleteOutcome outcome, std::string message = {});

    // The calls in the order asked: "SignInAnonymously", "GetIdToken(force)", "LinkWithCredential(google.com)"...
    const std::vector<std::string>& Calls() const { return calls_; }
    // How many tokens were issued so far (sign-ins, refreshes, links).
    int TokensIssued() const { return tokensIssued_; }

private:
    struct TokenEntry {
        std::string uid;
        int64_t expiresAt = 0;
    };

    UserInfo* FindUser(const std::string& uid);
    UserInfo* FindByIdentity(const common::ProviderAccount& account);
    UserInfo& CreateUser(bool anonymous);
    engine::Future<UserInfo> SignInAs(const common::ProviderAccount& account);
    void MakeCurrent(const std::string& uid);
    std::string IssueToken(const std::string& uid);
    void RevokeTokensOf(const std::string& uid);
    void EndSession(const char* why);
    void Load();
    void Save() const;

    common::StateFile file_;
    std::vector<UserInfo> users_;
    std::optional<std::string> currentUid_;
    std::string cachedToken_;
    std::map<std::string, TokenEntry> tokens_;
    common::ProviderScripts providerScripts_;
    std::optional<std::string> failNextRefresh_;
    DeleteOutcome deleteOutcome_ = DeleteOutcome::Succeeded;
    std::string deleteMessage_;
    std::vector<std::string> calls_;
    int tokensIssued_ = 0;
    engine::Lifetime life_;
};

} // namespace services::auth
