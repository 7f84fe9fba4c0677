#pragma once

#include <string>
#include <vector>

namespace services::auth {

// Provider ids as the hosted auth names them.
namespace Providers {
inline constexpr const char* Google = "google.com";
inline constexpr const char* Facebook = "facebook.com";
inline constexpr const char* Apple = "apple.com";
} // namespace Providers

// Proof of an outside identity, built from what a provider's sign-in client handed out.
struct Credential {
    std::string provider;
    std::string idToken;
    std::string accessToken;

    static Credential FromIdToken(std::string provider, std::string idToken)
    {
        return {std::move(provider), std::move(idToken), {}};
    }
    static Credential FromAccessToken(std::string provider, std::string accessToken)
    {
        return {std::move(provider), {}, std::move(accessToken)};
    }
    const std::string& Token() const { return idToken.empty() ? accessToken : idToken; }
};

// A provider the auth service signs in with by itself (a web flow on a device).
struct FederatedProvider {
    std::string providerId;
    std::vector<std::string> scopes;
};

} // namespace services::auth
