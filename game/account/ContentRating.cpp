/*
 * Turns the stored age choice and a metadata switch into the settings an ad request needs. The
 * strictest answer, G and child-directed, is the fallback throughout.
 */
#include "game/account/ContentRating.h"

#include "engine/json/JsonView.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"

namespace quillora {

namespace {

bool UseAdContentSettings()
{
    // Before the metadata arrives the switch counts as off.
    if (!Globals::Metadata)
        return false;
    return engine::JsonView(*Globals::Metadata)["featureControl"]["useAdContentSettings"].AsBool();
}

// With the switch on, MA gives false and PG gives true; with it off, even MA gives true.
bool IsChildTagged() { return !UseAdContentSettings() || Config::AdContentRating() != Constants::AdContentRating::MA; }

} // namespace

bool ContentRating::GetTagForChildDirectedTreatment() { return IsChildTagged(); }
bool ContentRating::GetTagForUnderAgeOfConsent() { return IsChildTagged(); }

std::string ContentRating::GetAdContentRating()
{
    if (!UseAdContentSettings())
        return Constants::AdContentRating::G;
    const std::string rating = Config::AdContentRating();
    if (rating == Constants::AdContentRating::PG || rating == Constants::AdContentRating::T ||
        rating == Constants::AdContentRating::MA)
        return rating;
    // G itself, a skipped choice and no choice all end here.
    return Constants::AdContentRating::G;
}

} // namespace quillora
