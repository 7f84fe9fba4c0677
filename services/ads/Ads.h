#pragma once

#include "engine/core/Future.h"
#include "engine/core/Owner.h"
#include "services/ads/AdTypes.h"
#include "services/ads/BannerAd.h"
#include "services/ads/ConsentInformation.h"
#include "services/ads/FullScreenAd.h"

#include <memory>
#include <string>

namespace services::ads {

// The ad network's client.
class Ads {
public:
    virtual ~Ads() = default;

    virtual engine::Future<AdapterStatusMap> Initialize(engine::Owner owner) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    virtual void SetApplicationMuted(bool muted) = 0;
    // A consent entry handed to one mediation network's adapter (network, key, value as that network spells it).
    virtual void SetMediationConsent(const std::string& network, const std::string& key, const std::string& value) = 0;
    // Whether the app's sound and frame loop pause while a full-screen ad shows.
    virtual void SetPauseOnBackground(bool pause) = 0;
    // Completes when the inspector is closed again.
    virtual engine::Future<void> OpenInspector(engine::Owner owner) = 0;
    virtual ConsentInformation& Consent() = 0;

    virtual std::unique_ptr<FullScreenAd> CreateFullScreenAd(AdFormat format) = 0;
    virtual std::unique_ptr<BannerAd> CreateBanner(std::string adUnitId, AdSize size, BannerPosition position) = 0;
};

} // namespace services::ads
