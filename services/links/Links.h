#pragma once

#include "engine/core/Owner.h"
#include "engine/core/Subscription.h"
#include "services/links/LaunchRequest.h"

#include <functional>
#include <string>

namespace services::links {

// Incoming links (invites, shared drawings) and the launch request of the app. As on a device, the receiver
// keeps an incoming link in two extras of the launch request (LinkUrlExtra, LinkDataExtra) and hands it over
// again whenever the app resumes while they are there; a client that has dealt with a link removes both.
class Links {
public:
    static constexpr const char* LinkUrlExtra = "links.url";
    static constexpr const char* LinkDataExtra = "links.data";

    using LinkListener = std::function<void(const std::string& url)>;

    virtual ~Links() = default;

    // Links are raised on a later frame; one that came while nobody listened (the launch link) goes to the first
    // subscriber.
    virtual engine::Subscription OnLinkReceived(engine::Owner owner, LinkListener listener) = 0;

    // The launch request; as on a device there always is one (maybe without extras), unless a test removed it.
    virtual LaunchRequest* CurrentLaunchRequest() = 0;
};

} // namespace services::links
