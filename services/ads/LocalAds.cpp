/*
 * Answers the ads interface from memory: requests are written to a journal, and outcomes come from
 * a script object that tests can change. The script is shared with the ads made here, so a switch
 * set later can still reach them. Futures are answered through common::Answer, which is given this
 * object's life_ and the caller's owner.
 */
#include "services/ads/LocalAds.h"

#include "services/ads/LocalBannerAd.h"
#include "services/ads/LocalFullScreenAd.h"
#include "services/common/Deliver.h"

namespace services::ads {

// The consent object is built on the script's call list, so script_ has to be initialised first;
// the declaration order in the class ensures that.
LocalAds::LocalAds() : script_(std::make_shared<AdsScript>()), consent_(script_->calls) {}

engine::Future<AdapterStatusMap> LocalAds::Initialize(engine::Owner owner)
{
    script_->calls.push_back("Initialize");
    return common::Answer<AdapterStatusMap>(life_, std::move(owner), [] {
        return engine::Future<AdapterStatusMap>::Completed({{"LocalAds", AdapterStatus{true, "Ready", 0}}});
    });
}

void LocalAds::SetRequestConfiguration(const RequestConfiguration& configuration)
{
    script_->configuration = configuration;
    script_->calls.push_back(std::string("SetRequestConfiguration(childDirected=") +
                             TagName(configuration.tagForChildDirectedTreatment) +
                             ", underAge=" + TagName(configuration.tagForUnderAgeOfConsent) +
                             ", rating=" + RatingName(configuration.maxAdContentRating) + ")");
}

void LocalAds::SetApplicationMuted(bool muted)
{
    script_->muted = muted;
    script_->calls.push_back(std::string("SetApplicationMuted(") + (muted ? "true" : "false") + ")");
}

void LocalAds::SetMediationConsent(const std::string& network, const std::string& key, const std::string& value)
{
    // Only the journal keeps this: network net, key k and value 1 are written as
    // SetMediationConsent(net, k=1).
    script_->calls.push_back("SetMediationConsent(" + network + ", " + key + "=" + value + ")");
}

void LocalAds::SetPauseOnBackground(bool pause)
{
    script_->calls.push_back(std::string("SetPauseOnBackground(") + (pause ? "true" : "false") + ")");
}

engine::Future<void> LocalAds::OpenInspector(engine::Owner owner)
{
    script_->calls.push_back("OpenInspector");
    return common::Answer<void>(life_, std::move(owner), [this] {
        // Read when the answer is produced and not cleared, so later calls fail as well until the
        // script is changed.
        if (script_->failInspector)
            return engine::Future<void>::Faulted(*script_->failInspector);
        return engine::Future<void>::Completed();
    });
}

std::unique_ptr<FullScreenAd> LocalAds::CreateFullScreenAd(AdFormat format)
{
    return std::make_unique<LocalFullScreenAd>(format, script_);
}

std::unique_ptr<BannerAd> LocalAds::CreateBanner(std::string adUnitId, AdSize size, BannerPosition position)
{
    return std::make_unique<LocalBannerAd>(std::move(adUnitId), size, position, script_);
}

} // namespace services::ads
