/*
 * Turns ad enums into fixed text, which LocalAds uses in its call journal.
 */
#include "services/ads/AdTypes.h"

namespace services::ads {

const char* TagName(Tag tag)
{
    switch (tag) {
    case Tag::Unspecified: return "Unspecified";
    case Tag::True: return "True";
    case Tag::False: return "False";
    }
    // Reached only for a value outside the enumerators, such as one made by a cast.
    return "Unspecified";
}

const char* RatingName(MaxAdContentRating rating)
{
    switch (rating) {
    case MaxAdContentRating::Unspecified: return "Unspecified";
    case MaxAdContentRating::G: return "G";
    case MaxAdContentRating::PG: return "PG";
    case MaxAdContentRating::T: return "T";
    case MaxAdContentRating::MA: return "MA";
    }
    return "Unspecified";
}

// Anything other than Rewarded reads as interstitial.
const char* FormatName(AdFormat format) { return format == AdFormat::Rewarded ? "rewarded" : "interstitial"; }

} // namespace services::ads
