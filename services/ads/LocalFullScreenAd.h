/*
 * A full-screen ad for local runs whose loading, showing and failing are dictated by an AdsScript
 * held through a shared pointer.
 */
#pragma once

#include "services/ads/AdsScript.h"
#include "services/ads/FullScreenAd.h"

#include <memory>

namespace services::ads {

class LocalFullScreenAd : public FullScreenAd {
public:
    LocalFullScreenAd(AdFormat format, std::shared_ptr<AdsScript> script);

    engine::Future<void> Load(std::string adUnitId, engine::Owner owner) override;
    bool CanShow() const override { return loaded_; }
    void Show(std::function<void(const Reward&)> onReward = {}) override;
    void Destroy() override;
    AdFormat Format() const override { return format_; }

    const std::string& AdUnitId() const { return unit_; }
    int TimesShown() const { return shown_; }

private:
    void Note(const std::string& what);

    AdFormat format_;
    std::shared_ptr<AdsScript> script_;
    std::string unit_;
    bool loaded_ = false;
    int shown_ = 0;
    // Held by pointer so that Destroy can end it and start a new one while the ad itself lives on
    // and can be loaded again.
    std::unique_ptr<engine::Lifetime> life_ = std::make_unique<engine::Lifetime>();
};

} // namespace services::ads
