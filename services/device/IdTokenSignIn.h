#pragma once

#include "engine/core/Future.h"
#include "engine/core/Owner.h"

#include <string>

namespace services::device {

struct IdTokenSignInConfig {
    std::string clientId;
    bool requestIdToken = true;
    bool requestEmail = false;
};

struct SignInAccount {
    std::string userId;
    std::string displayName;
    std::string email;    // when asked for
    std::string idToken;  // when asked for
};

// A provider's sign-in client that hands out an id token (the web-client style providers). A failure faults
// with "<status name>: <message>"; the player backing out is Cancelled.
class IdTokenSignIn {
public:
    virtual ~IdTokenSignIn() = default;
    virtual void Configure(const IdTokenSignInConfig& config) = 0;
    virtual engine::Future<SignInAccount> SignIn(engine::Owner owner) = 0;
    virtual void SignOut() = 0;
};

} // namespace services::device
