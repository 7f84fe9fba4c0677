#pragma once

#include "services/ads/Ads.h"
#include "services/ads/AdsScript.h"
#include "services/ads/LocalConsent.h"

#include <memory>

namespace services::ads {

// The ads stand-in: loads answer on the next frame (or after the scripted frames) with success or the scripted
// error; shows play Opened, the reward, Closed one frame apart. No application pause is raised around an ad.
class LocalAds : public Ads {
public:
    LocalAds();

    engine::Future<AdapterStatusMap> Initialize(engine::Owner owner) override;
    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    void SetApplicationMuted(bool muted) override;
    void SetMediationConsent(const std::string& network, const std::string& key, const std::string& value) override;
    void SetPauseOnBackground(bool pause) override;
    engine::Future<void> OpenInspector(engine::Owner owner) override;
    ConsentInformation& Consent() override { return consent_; }
    std::unique_ptr<FullScreenAd> CreateFullScreenAd(AdFormat format) override;
    std::unique_ptr<BannerAd> CreateBanner(std::string adUnitId, AdSize size, BannerPosition position) override;

    // --- controls and records ---
    // Availability, failures, frames, reward: shared by every ad made here, read when each step falls due.
    AdsScript& Script() { return *script_; }
    LocalConsent& LocalConsentInfo() { return consent_; }
    const std::vector<std::string>& Calls() const { return script_->calls; }
    const RequestConfiguration& Configuration() const { return script_->configuration; }
    bool IsMuted() const { return script_->muted; }

private:
    std::shared_ptr<AdsScript> script_;
    LocalConsent consent_;
    engine::Lifetime life_;
};

} // namespace services::ads
