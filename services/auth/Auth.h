#pragma once

#include "engine/core/Event.h"
#include "engine/core/Future.h"
#include "engine/core/Owner.h"
#include "services/auth/AuthError.h"
#include "services/auth/Credential.h"
#include "services/auth/UserInfo.h"

#include <optional>
#include <string>

namespace services::auth {

// The hosted sign-in service: who the player is, and the short-lived id tokens that prove it to the servers.
// Results arrive on a later frame; failures are faulted futures named by an AuthError.
class Auth {
public:
    virtual ~Auth() = default;

    // Raised on a later frame after start-up (with the restored user or none), then after every sign-in, sign-out,
    // change of user and deletion.
    engine::Event<> StateChanged;
    // Raised whenever the current id token changes: sign-in, refresh, link, sign-out.
    engine::Event<> IdTokenChanged;

    virtual std::optional<UserInfo> CurrentUser() const = 0;

    // The cached token while it is valid, else a fresh one; forceRefresh always makes a fresh one.
    virtual engine::Future<std::string> GetIdToken(bool forceRefresh, engine::Owner owner) = 0;

    virtual engine::Future<UserInfo> SignInAnonymously(engine::Owner owner) = 0;
    virtual engine::Future<UserInfo> SignInWithCredential(const Credential& credential, engine::Owner owner) = 0;
    virtual engine::Future<UserInfo> SignInWithProvider(const FederatedProvider& provider, engine::Owner owner) = 0;
    // Adds an outside identity to the current user.
    virtual engine::Future<UserInfo> LinkWithCredential(const Credential& credential, engine::Owner owner) = 0;

    virtual void SignOut() = 0;
    virtual engine::Future<void> DeleteUser(engine::Owner owner) = 0;

protected:
    // Raises the chosen events on the next frame while owner lives.
    void RaiseLater(engine::Owner owner, bool state, bool token);
};

} // namespace services::auth
