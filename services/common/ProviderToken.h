#pragma once

#include "services/common/ProviderAccount.h"

#include <optional>
#include <string>
#include <string_view>

namespace services::common {

// The tokens the stand-in sign-in clients hand out. Like a real provider's id token they carry the account they
// were made for, so the auth stand-in can tell whose credential it is given without shared state; a random tail
// makes every token distinct. Anything else reads as no account.
class ProviderToken {
public:
    static std::string Issue(const ProviderAccount& account);
    static std::optional<ProviderAccount> Read(std::string_view token);
};

} // namespace services::common
