#include "services/links/LocalLinks.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace services::links {

LocalLinks::LocalLinks() : request_(LaunchRequest{}) {}

engine::Subscription LocalLinks::OnLinkReceived(engine::Owner owner, LinkListener listener)
{
    auto sub = linkEvent_.Add(std::move(owner), std::move(listener));
    if (!held_.empty() && !flushPosted_) {
        flushPosted_ = true;
        engine::MainThread::Post(
            [this] {
                flushPosted_ = false;
                FlushHeld();
            },
            life_);
    }
    return sub;
}

LaunchRequest* LocalLinks::CurrentLaunchRequest() { return request_ ? &*request_ : nullptr; }

void LocalLinks::ReceiveLink(std::string url)
{
    engine::MainThread::Post(
        [this, url = std::move(url)] {
            engine::Log::Info("Links: link received " + url);
            received_.push_back(url);
            held_.push_back(url);  // through the hold, so no link overtakes one that waited
            FlushHeld();
        },
        life_);
}

void LocalLinks::SetHasLaunchRequest(bool present)
{
    if (!present)
        request_.reset();
    else if (!request_)
        request_.emplace();
}

void LocalLinks::FlushHeld()
{
    if (linkEvent_.Count() == 0)
        return;
    auto held = std::move(held_);
    held_.clear();
    for (auto& url : held)
        linkEvent_.Raise(url);
}

} // namespace services::links
