#pragma once

#include "engine/core/Future.h"
#include "engine/core/Owner.h"

#include <string>
#include <vector>

namespace services::device {

struct AccessTokenLoginResult {
    std::string userId;
    std::string displayName;
    std::string accessToken;
    std::vector<std::string> grantedPermissions;
};

// A provider's login client that hands out an access token (the social-network style providers): initialise
// it, report the app active, then log in asking for permissions. A failure faults with "<status>: <message>";
// the player backing out is Cancelled.
class AccessTokenLogin {
public:
    virtual ~AccessTokenLogin() = default;
    virtual engine::Future<void> Init(engine::Owner owner) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void ActivateApp() = 0;
    virtual engine::Future<AccessTokenLoginResult> LogIn(std::vector<std::string> permissions, engine::Owner owner) = 0;
    virtual void LogOut() = 0;
};

} // namespace services::device
