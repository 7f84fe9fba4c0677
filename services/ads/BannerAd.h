#pragma once

#include "engine/core/Event.h"
#include "services/ads/AdTypes.h"

#include <cstdint>
#include <string>

namespace services::ads {

// A banner docked to an edge of the screen. Like the real view it is visible from creation until hidden.
class BannerAd {
public:
    virtual ~BannerAd() = default;

    engine::Event<> Loaded;
    engine::Event<const std::string&> LoadFailed;
    engine::Event<int64_t, const std::string&> Paid;  // value in micros, currency code
    engine::Event<> Impression;
    engine::Event<> Clicked;
    engine::Event<> Opened;
    engine::Event<> Closed;

    virtual void Load() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;

    virtual bool IsLoaded() const = 0;
    virtual bool IsVisible() const = 0;
    virtual AdSize Size() const = 0;
    virtual BannerPosition Position() const = 0;
};

} // namespace services::ads
