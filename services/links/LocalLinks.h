#pragma once

#include "engine/core/Event.h"
#include "services/common/HeldEvent.h"
#include "services/links/Links.h"

#include <optional>
#include <string>
#include <vector>

namespace services::links {

// The links stand-in: links come from the command line (--link), the local backend or a test.
class LocalLinks : public Links {
public:
    LocalLinks();

    engine::Subscription OnLinkReceived(engine::Owner owner, LinkListener listener) override;
    LaunchRequest* CurrentLaunchRequest() override;

    // --- controls ---
    // A link arrives: kept in the launch request's two link extras, and raised on the next frame (or held for
    // the first subscriber). Each resume while the extras are there raises it again.
    void ReceiveLink(std::string url);
    // Without a launch request the game takes its other road (the last notification intent).
    void SetHasLaunchRequest(bool present);

    // Every link that arrived, in order.
    const std::vector<std::string>& Received() const { return received_; }

private:
    std::optional<LaunchRequest> request_;
    common::HeldEvent<std::string> links_;
    std::vector<std::string> received_;
    engine::Subscription resumeHook_;
    engine::Lifetime life_;
};

} // namespace services::links
