/*
 * Plays a full-screen ad from a shared script instead of an ad network. Load arms the ad; Show
 * uses it up and posts Opened and, after the scripted viewing time, Closed, or else posts
 * FailedToShow alone. Calls are journalled in the script, and pending callbacks hang on a lifetime
 * that Destroy replaces.
 */
#include "services/ads/LocalFullScreenAd.h"

#include "engine/core/Log.h"
#include "services/common/Deliver.h"

namespace services::ads {

LocalFullScreenAd::LocalFullScreenAd(AdFormat format, std::shared_ptr<AdsScript> script)
    : format_(format), script_(std::move(script))
{
}

engine::Future<void> LocalFullScreenAd::Load(std::string adUnitId, engine::Owner owner)
{
    Note("Load(" + adUnitId + ")");
    unit_ = std::move(adUnitId);
    // Cleared before the answer, so a reload that fails leaves nothing to show.
    loaded_ = false;
    return common::Answer<void>(
        *life_, std::move(owner),
        [this] {
            if (auto failure = script_->TakeLoadFailure()) {
                engine::Log::Warning(std::string("Ads: ") + FormatName(format_) + " load failed: " + *failure);
                return engine::Future<void>::Faulted(*failure);
            }
            loaded_ = true;
            return engine::Future<void>::Completed();
        },
        script_->loadFrames);
}

void LocalFullScreenAd::Show(std::function<void(const Reward&)> onReward)
{
    Note("Show(" + unit_ + ")");
    std::optional<std::string> failure;
    if (!loaded_)
        failure = "Ad not ready";
    else if (script_->failNextShow) {
        // Moving out of an optional leaves it engaged; the reset makes the failure a one-off.
        failure = std::move(script_->failNextShow);
        script_->failNextShow.reset();
    }
    loaded_ = false;  // used up either way
    if (failure) {
        engine::MainThread::Post([this, message = *failure] { FailedToShow.Raise(message); }, *life_);
        return;
    }
    ++shown_;
    engine::MainThread::Post([this] { Opened.Raise(); }, *life_);
    // One frame more than the viewing time: with viewingFrames 3 the close comes after 4, and a
    // reward is paid just before it.
    common::PostAfter(1 + script_->viewingFrames, *life_, [this, onReward = std::move(onReward)] {
        if (format_ == AdFormat::Rewarded && script_->rewardedPays && onReward)
            onReward(script_->reward);
        Closed.Raise();
    });
}

void LocalFullScreenAd::Destroy()
{
    Note("Destroy");
    loaded_ = false;
    life_ = std::make_unique<engine::Lifetime>();  // the old one dies: nothing pending is delivered
}

void LocalFullScreenAd::Note(const std::string& what)
{
    script_->calls.push_back(std::string(FormatName(format_)) + "." + what);
}

} // namespace services::ads
