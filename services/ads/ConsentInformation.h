#pragma once

#include "engine/core/Future.h"
#include "engine/core/Owner.h"
#include "services/ads/AdTypes.h"

namespace services::ads {

// The player's consent to personalised ads, and the form that asks for it where the law requires one.
class ConsentInformation {
public:
    virtual ~ConsentInformation() = default;

    virtual engine::Future<void> Update(ConsentParams params, engine::Owner owner) = 0;
    // Shows the form when consent is required and not yet given; completes once it is closed (or not needed).
    virtual engine::Future<void> LoadAndShowFormIfRequired(engine::Owner owner) = 0;

    virtual ConsentStatus Status() const = 0;
    virtual bool CanRequestAds() const = 0;
    virtual void Reset() = 0;
};

} // namespace services::ads
