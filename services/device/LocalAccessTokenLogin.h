#pragma once

#include "services/common/ProviderScript.h"
#include "services/device/AccessTokenLogin.h"

#include <string>
#include <vector>

namespace services::device {

// The access-token login stand-in of one provider; its tokens are accepted by the auth stand-in like the
// id-token ones. Unscripted it logs in one account, the same one all run, granting what was asked.
class LocalAccessTokenLogin : public AccessTokenLogin {
public:
    explicit LocalAccessTokenLogin(std::string providerId);

    engine::Future<void> Init(engine::Owner owner) override;
    bool IsInitialized() const override { return initialized_; }
    void ActivateApp() override;
    engine::Future<AccessTokenLoginResult> LogIn(std::vector<std::string> permissions, engine::Owner owner) override;
    void LogOut() override;

    // --- controls ---
    void Script(common::ProviderScript script) { script_ = std::move(script); }
    // "Init", "ActivateApp", "LogIn(public_profile,email)", "LogOut" in order.
    const std::vector<std::string>& Calls() const { return calls_; }
    const std::string& ProviderId() const { return providerId_; }

private:
    std::string providerId_;
    bool initialized_ = false;
    common::ProviderScript script_;
    std::vector<std::string> calls_;
    engine::Lifetime life_;
};

} // namespace services::device
