/*
 * Plain value types that pass between the ad interfaces and their callers, with functions that
 * name some of the enum values.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace services::ads {

enum class Tag { Unspecified, True, False };
enum class MaxAdContentRating { Unspecified, G, PG, T, MA };

// Settings every later ad request carries: child-directed treatment, the under-age-of-consent tag, the highest
// content rating allowed.
struct RequestConfiguration {
    Tag tagForChildDirectedTreatment = Tag::Unspecified;
    Tag tagForUnderAgeOfConsent = Tag::Unspecified;
    MaxAdContentRating maxAdContentRating = MaxAdContentRating::Unspecified;
    // Not part of the journal line that LocalAds writes for a configuration.
    std::vector<std::string> testDeviceIds;
};

struct AdapterStatus {
    bool ready = false;
    std::string description;
    int latencyMillis = 0;
};
using AdapterStatusMap = std::map<std::string, AdapterStatus>;

enum class AdFormat { Interstitial, Rewarded };

struct Reward {
    std::string type;
    double amount = 0;
};

struct AdSize {
    int width = 320;
    int height = 50;
};
enum class BannerPosition { Top, Bottom };

struct ConsentParams {
    bool tagUnderAgeOfConsent = false;
};
// In LocalConsent, Update moves Unknown to Required or NotRequired, and the form moves Required to
// Obtained.
enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

// The three functions return string literals, so the caller never frees the result.
const char* TagName(Tag tag);
const char* RatingName(MaxAdContentRating rating);
const char* FormatName(AdFormat format);

} // namespace services::ads
