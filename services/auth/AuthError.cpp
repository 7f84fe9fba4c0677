/*
 * Turns auth errors into message text and back: AuthErrorMessage puts the name before a colon, and
 * AuthErrorOf recovers the error from that prefix.
 */
#include "services/auth/AuthError.h"

#include <array>

namespace services::auth {

namespace {

// The errors AuthErrorOf can recognise; a new enumerator must be added here as well as to the
// switch. None is left out since it is the fallback.
constexpr std::array kAll = {AuthError::NoSignedInUser,       AuthError::InvalidCredential,
                             AuthError::CredentialAlreadyInUse, AuthError::ProviderAlreadyLinked,
                             AuthError::NetworkRequestFailed, AuthError::RequiresRecentLogin,
                             AuthError::ProviderError};

} // namespace

std::string_view AuthErrorName(AuthError error)
{
    switch (error) {
    case AuthError::None: return "None";
    case AuthError::NoSignedInUser: return "NoSignedInUser";
    case AuthError::InvalidCredential: return "InvalidCredential";
    case AuthError::CredentialAlreadyInUse: return "CredentialAlreadyInUse";
    case AuthError::ProviderAlreadyLinked: return "ProviderAlreadyLinked";
    case AuthError::NetworkRequestFailed: return "NetworkRequestFailed";
    case AuthError::RequiresRecentLogin: return "RequiresRecentLogin";
    case AuthError::ProviderError: return "ProviderError";
    }
    return "None";
}

std::string AuthErrorMessage(AuthError error, std::string_view detail)
{
    std::string out(AuthErrorName(error));
    out += ": ";
    out += detail;
    return out;
}

AuthError AuthErrorOf(std::string_view message)
{
    // Without a colon, find gives npos and the whole message is taken as the name; "ProviderError:
    // X: Y" is cut at the first colon.
    auto colon = message.find(':');
    auto name = message.substr(0, colon);
    for (auto e : kAll)
        if (AuthErrorName(e) == name)
            return e;
    return AuthError::None;
}

} // namespace services::auth
