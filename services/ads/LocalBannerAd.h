#pragma once

#include "services/ads/AdsScript.h"
#include "services/ads/BannerAd.h"

#include <memory>
#include <string>

namespace services::ads {

class LocalBannerAd : public BannerAd {
public:
    LocalBannerAd(std::string adUnitId, AdSize size, BannerPosition position, std::shared_ptr<AdsScript> script);

    void Load() override;
    void Show() override;
    void Hide() override;
    void Destroy() override;
    bool IsLoaded() const override { return loaded_; }
    bool IsVisible() const override { return visible_ && !destroyed_; }
    AdSize Size() const override { return size_; }
    BannerPosition Position() const override { return position_; }

    // --- controls ---
    // The player taps the banner: Clicked and Opened on the next frame, Closed on the one after.
    void Click();

private:
    void Note(const std::string& what);
    // The first time a loaded banner is on screen it counts an impression and pays.
    void MaybeImpression();

    std::string unit_;
    AdSize size_;
    BannerPosition position_;
    std::shared_ptr<AdsScript> script_;
    bool loaded_ = false;
    bool visible_ = true;
    bool destroyed_ = false;
    bool impressionCounted_ = false;
    std::unique_ptr<engine::Lifetime> life_ = std::make_unique<engine::Lifetime>();
};

} // namespace services::ads
