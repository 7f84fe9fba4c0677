#pragma once

#include "engine/core/Event.h"
#include "engine/core/Future.h"
#include "engine/core/Owner.h"
#include "services/ads/AdTypes.h"

#include <functional>
#include <string>

namespace services::ads {

// An interstitial or rewarded ad: load it, then show it once.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;

    engine::Event<> Opened;
    engine::Event<> Closed;
    engine::Event<const std::string&> FailedToShow;

    // Answers on a later frame; a failure faults with the ad network's message.
    virtual engine::Future<void> Load(std::string adUnitId, engine::Owner owner) = 0;
    // Loaded and not shown yet: a shown ad is used up until the next Load.
    virtual bool CanShow() const = 0;
    // Opened, then (a rewarded ad that pays) onReward, then Closed; without a loaded ad FailedToShow.
    virtual void Show(std::function<void(const Reward&)> onReward = {}) = 0;
    // Drops the ad and whatever it still had to deliver.
    virtual void Destroy() = 0;

    virtual AdFormat Format() const = 0;
};

} // namespace services::ads
