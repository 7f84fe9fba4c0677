#pragma once

#include "services/common/ProviderScript.h"

#include <map>
#include <string>

namespace services::common {

// What a provider's own sign-in flow on the device answers, per provider id. Unscripted, a provider knows one
// account, the same one for every sign-in of the run.
class ProviderScripts {
public:
    void Script(const std::string& providerId, ProviderScript script);
    // The script of the provider; an account answer names the provider.
    ProviderScript For(const std::string& providerId);

private:
    std::map<std::string, ProviderScript> scripts_;
};

} // namespace services::common
