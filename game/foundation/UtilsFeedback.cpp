/*
 * Builds the addresses and JSON bodies for the feedback and player-report requests; sending them
 * is left to the caller. The two bodies treat missing values differently: feedback leaves out an
 * absent display name, while a report keeps each key and writes null.
 */
#include "game/foundation/UtilsFeedback.h"

#include "game/foundation/Constants.h"

namespace quillora::Utils {

namespace {

// Keeps "no value" apart from empty text: an absent field gives null, an empty one gives "".
engine::Json TextOrNull(const std::optional<std::string>& text)
{
    return text ? engine::Json(*text) : engine::Json(nullptr);
}

std::string UserUrl(std::string_view uid, std::string_view endpoint)
{
    // The base address is asked for on each call, so nothing here keeps an old one.
    std::string url = Constants::Cloud::CloudUrl();
    url.append("/user/").append(uid).append("/").append(endpoint);
    return url;
}

} // namespace

std::string SendFeedbackUrl(std::string_view uid) { return UserUrl(uid, "sendFeedback"); }

std::string ReportUserUrl(std::string_view uid) { return UserUrl(uid, "reportUser"); }

engine::Json FeedbackBody(std::string_view feedback, std::string_view email,
                          std::optional<std::string_view> displayName, std::string_view type)
{
    engine::Json body = engine::Json::object();
    body["feedback"] = std::string(feedback);
    body["email"] = std::string(email);
    // Only an absent name drops the key; an empty name is still written.
    if (displayName)
        body["displayName"] = std::string(*displayName);
    body["type"] = std::string(type);
    return body;
}

engine::Json ReportUserBody(const ReportUserDetails& details, ReportUserDetails::KeyOrder order)
{
    engine::Json body = engine::Json::object();
    body["reason"] = TextOrNull(details.Reason);
    body["email"] = TextOrNull(details.Email);
    body["reportedUserId"] = TextOrNull(details.ReportedUserId);
    body["reportedUserDisplayName"] = TextOrNull(details.ReportedUserDisplayName);
    body["gameMode"] = TextOrNull(details.GameMode);
    body["roomId"] = TextOrNull(details.RoomId);
    // The values are the same in both orders and only the sequence of these three keys differs, so
    // a key added to one branch belongs in the other too.
    if (order == ReportUserDetails::KeyOrder::Solo) {
        body["category"] = TextOrNull(details.Category);
        body["wordToGuess"] = TextOrNull(details.WordToGuess);
        body["displayName"] = TextOrNull(details.DisplayName);
    } else {
        body["wordToGuess"] = TextOrNull(details.WordToGuess);
        body["displayName"] = TextOrNull(details.DisplayName);
        body["category"] = TextOrNull(details.Category);
    }
    body["type"] = "userReported";
    return body;
}

} // namespace quillora::Utils
