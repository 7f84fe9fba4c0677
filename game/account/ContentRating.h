#pragma once

#include <string>

namespace quillora {

// The player's age group (Config::AdContentRating) as the ads SDK's request settings. With the metadata's
// featureControl.useAdContentSettings off every player gets the child-directed settings and rating G.
struct ContentRating {
    static bool GetTagForChildDirectedTreatment();
    static bool GetTagForUnderAgeOfConsent();
    // "G", "PG", "T" or "MA".
    static std::string GetAdContentRating();
};

} // namespace quillora
