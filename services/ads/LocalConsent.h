#pragma once

#include "engine/core/Owner.h"
#include "services/ads/ConsentInformation.h"

#include <optional>
#include <string>
#include <vector>

namespace services::ads {

// Consent stand-in: by default no form is required where the player is; a test can require one.
class LocalConsent : public ConsentInformation {
public:
    explicit LocalConsent(std::vector<std::string>& journal) : journal_(journal) {}

    engine::Future<void> Update(ConsentParams params, engine::Owner owner) override;
    engine::Future<void> LoadAndShowFormIfRequired(engine::Owner owner) override;
    ConsentStatus Status() const override { return status_; }
    bool CanRequestAds() const override
    {
        return status_ == ConsentStatus::NotRequired || status_ == ConsentStatus::Obtained;
    }
    void Reset() override;

    // --- controls ---
    void SetFormRequired(bool required) { formRequired_ = required; }
    void FailNextUpdate(std::string message) { failNextUpdate_ = std::move(message); }
    int FormsShown() const { return formsShown_; }
    // The parameters of the last update.
    const ConsentParams& LastParams() const { return params_; }

private:
    std::vector<std::string>& journal_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    ConsentParams params_;
    bool formRequired_ = false;
    std::optional<std::string> failNextUpdate_;
    int formsShown_ = 0;
    engine::Lifetime life_;
};

} // namespace services::ads
