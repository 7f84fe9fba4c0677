#pragma once

#include "services/common/ProviderScript.h"
#include "services/device/IdTokenSignIn.h"

#include <string>
#include <vector>

namespace services::device {

// The id-token sign-in stand-in of one provider. Its tokens name the account they were made for, so the auth
// stand-in accepts them as that provider's credential. Unscripted it signs in one account, the same one all run.
class LocalIdTokenSignIn : public IdTokenSignIn {
public:
    explicit LocalIdTokenSignIn(std::string providerId);

    void Configure(const IdTokenSignInConfig& config) override;
    engine::Future<SignInAccount> SignIn(engine::Owner owner) override;
    void SignOut() override;

    // --- controls ---
    // What the next sign-ins answer (until scripted again).
    void Script(common::ProviderScript script) { script_ = std::move(script); }
    const IdTokenSignInConfig& Config() const { return config_; }
    // "Configure(clientId)", "SignIn", "SignOut" in order.
    const std::vector<std::string>& Calls() const { return calls_; }
    const std::string& ProviderId() const { return providerId_; }

private:
    std::string providerId_;
    bool configured_ = false;
    IdTokenSignInConfig config_;
    common::ProviderScript script_;
    std::vector<std::string> calls_;
    engine::Lifetime life_;
};

} // namespace services::device
