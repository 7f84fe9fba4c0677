#pragma once

#include "services/common/ProviderAccount.h"

#include <string>
#include <utility>

namespace services::common {

// What a scripted sign-in answers: an account, the player backing out, or a failure with the provider's status
// name and message.
struct ProviderScript {
    enum class Kind { Account, Cancelled, Failed };
    Kind kind = Kind::Account;
    ProviderAccount account;
    std::string status;
    std::string message;

    static ProviderScript Succeed(ProviderAccount account) { return {Kind::Account, std::move(account), {}, {}}; }
    static ProviderScript Cancel() { return {Kind::Cancelled, {}, {}, {}}; }
    static ProviderScript Fail(std::string status, std::string message)
    {
        return {Kind::Failed, {}, std::move(status), std::move(message)};
    }
};

} // namespace services::common
