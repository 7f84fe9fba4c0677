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
    // Completes when the inspector is closed again.
    virtual engine::Future<void> OpenInspector(engine::Owner owner) = 0;
    virtual ConsentInformation& Consent() = 0;

    virtual std::unique_ptr<FullScreenAd> CreateFullScreenAd(AdFormat format) = 0;
    virtual std::unique_ptr<BannerAd> CreateBanner(std::string adUnitId, AdSize size, BannerPosition position) = 0;
};

} // namespace services::ads
