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
