#pragma once

#include <string>
#include <vector>

namespace services::auth {

// One outside identity linked to a user.
struct ProviderInfo {
    std::string providerId;  // "google.com", ...
    std::string uid;         // the provider's own id of the account
    std::string displayName;
    std::string email;
    std::string photoUrl;
};

struct UserInfo {
    std::string uid;
    std::string displayName;
    std::string email;
    std::string photoUrl;
    bool isAnonymous = false;
    std::vector<ProviderInfo> providerData;

    bool HasProvider(const std::string& providerId) const
    {
        for (auto& p : providerData)
            if (p.providerId == providerId)
                return true;
        return false;
    }
};

} // namespace services::auth
