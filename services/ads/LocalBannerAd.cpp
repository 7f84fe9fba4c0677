/*
 * Plays a banner's life from the shared script: a load answers after the scripted frames, and one
 * impression is paid per successful load once the banner is visible. Load and Show both lead to
 * MaybeImpression, so the ad may arrive before or after the banner is shown. Pending callbacks
 * capture this and are bound to life_.
 */
#include "services/ads/LocalBannerAd.h"

#include "engine/core/Log.h"
#include "services/common/Deliver.h"

namespace services::ads {

LocalBannerAd::LocalBannerAd(std::string adUnitId, AdSize size, BannerPosition position,
                             std::shared_ptr<AdsScript> script)
    : unit_(std::move(adUnitId)), size_(size), position_(position), script_(std::move(script))
{
}

void LocalBannerAd::Load()
{
    Note("Load");
    if (destroyed_)
        return;
    common::PostAfter(script_->loadFrames, *life_, [this] {
        if (auto failure = script_->TakeLoadFailure()) {
            // A failed load leaves loaded_ alone, so an ad loaded earlier stays in place.
            engine::Log::Warning("Ads: banner load failed: " + *failure);
            LoadFailed.Raise(*failure);
            return;
        }
        loaded_ = true;
        impressionCounted_ = false;
        Loaded.Raise();
        MaybeImpression();
    });
}

void LocalBannerAd::Show()
{
    Note("Show");
    visible_ = true;
    engine::MainThread::Post([this] { MaybeImpression(); }, *life_);
}

void LocalBannerAd::Hide()
{
    Note("Hide");
    visible_ = false;
}

void LocalBannerAd::Destroy()
{
    Note("Destroy");
    destroyed_ = true;
    loaded_ = false;
    // Ends the old lifetime, so loads, impressions and click events still waiting are not
    // delivered.
    life_ = std::make_unique<engine::Lifetime>();
}

void LocalBannerAd::Click()
{
    if (!loaded_ || !IsVisible())
        return;
    engine::MainThread::Post(
        [this] {
            Clicked.Raise();
            Opened.Raise();
        },
        *life_);
    common::PostAfter(2, *life_, [this] { Closed.Raise(); });
}

void LocalBannerAd::MaybeImpression()
{
    if (!loaded_ || !IsVisible() || impressionCounted_)
        return;
    // Set before the events, so a handler that leads back here cannot count twice.
    impressionCounted_ = true;
    Impression.Raise();
    Paid.Raise(script_->bannerPaidMicros, script_->bannerCurrency);
}

void LocalBannerAd::Note(const std::string& what) { script_->calls.push_back("banner." + what + "(" + unit_ + ")"); }

} // namespace services::ads
