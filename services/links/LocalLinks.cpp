/*
 * Stores an incoming link in the launch request's extras at once and posts its announcement to the
 * main thread. On resume, a link extra that is still present goes through ReceiveLink again, so it
 * is repeated until a client removes it.
 */
#include "services/links/LocalLinks.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/json/Json.h"

namespace services::links {

LocalLinks::LocalLinks() : request_(LaunchRequest{})
{
    resumeHook_ = engine::App::PauseChanged().Add(life_, [this](bool paused) {
        if (paused || !request_ || !request_->HasExtra(LinkUrlExtra))
            return;
        // Works on a copy of the text, since ReceiveLink writes the same extra again.
        ReceiveLink(request_->GetStringExtra(LinkUrlExtra));
    });
}

engine::Subscription LocalLinks::OnLinkReceived(engine::Owner owner, LinkListener listener)
{
    return links_.Add(std::move(owner), std::move(listener));
}

LaunchRequest* LocalLinks::CurrentLaunchRequest() { return request_ ? &*request_ : nullptr; }

void LocalLinks::ReceiveLink(std::string url)
{
    if (request_) {
        // Copied, not moved, because the posted callback still needs url.
        request_->PutExtra(LinkUrlExtra, url);
        request_->PutExtra(LinkDataExtra, engine::Dump(engine::Json{{"url", url}}));
    }
    engine::MainThread::Post(
        [this, url = std::move(url)] {
            engine::Log::Info("Links: link received " + url);
            received_.push_back(url);
            links_.Raise(url);
        },
        life_);
}

void LocalLinks::SetHasLaunchRequest(bool present)
{
    // Asking for a request that already exists leaves its extras untouched.
    if (!present)
        request_.reset();
    else if (!request_)
        request_.emplace();
}

} // namespace services::links
