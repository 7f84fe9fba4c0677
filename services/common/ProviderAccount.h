#pragma once

#include <string>

namespace services::common {

// An account at an outside sign-in provider, as its sign-in client reports it and its tokens carry it.
struct ProviderAccount {
    std::string provider;     // "google.com", "facebook.com", "apple.com", ...
    std::string accountId;    // the provider's own id of the account
    std::string displayName;
    std::string email;
};

} // namespace services::common
