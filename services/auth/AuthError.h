#pragma once

#include <string>
#include <string_view>

namespace services::auth {

// Why an auth call faulted. A faulted future's message starts with the name ("CredentialAlreadyInUse: ..."), so
// callers can branch on it and logs stay readable.
enum class AuthError {
    None,
    NoSignedInUser,
    InvalidCredential,
    CredentialAlreadyInUse,
    ProviderAlreadyLinked,
    NetworkRequestFailed,
    RequiresRecentLogin,
    ProviderError,
};

std::string_view AuthErrorName(AuthError error);
std::string AuthErrorMessage(AuthError error, std::string_view detail);
// The error a faulted message names; None when it names none.
AuthError AuthErrorOf(std::string_view message);

} // namespace services::auth
