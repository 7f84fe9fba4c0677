#pragma once

#include "services/ads/AdTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace services::ads {

// The switches of the ads stand-in and the journal of what it was asked, shared with every ad it made.
struct AdsScript {
    bool available = true;                     // false: every load fails with "No fill"
    std::optional<std::string> failNextLoad;   // the next load (any format) fails with this
    std::optional<std::string> failNextShow;   // the next full-screen show fails with this
    std::optional<std::string> failInspector;  // OpenInspector faults with this
    int loadFrames = 1;                        // frames until a load answers
    int viewingFrames = 1;                     // frames between Opened and the reward / Closed
    bool rewardedPays = true;
    Reward reward{"Reward", 1};
    int64_t bannerPaidMicros = 1000;
    std::string bannerCurrency = "USD";

    RequestConfiguration configuration;
    bool muted = false;
    std::vector<std::string> calls;

    // The error a load ends with, or none; consumes a scripted failure.
    std::optional<std::string> TakeLoadFailure()
    {
        if (!available)
            return std::string("No fill");
        if (failNextLoad) {
            auto message = std::move(failNextLoad);
            failNextLoad.reset();
            return message;
        }
        return std::nullopt;
    }
};

} // namespace services::ads
