#pragma once

#include "engine/json/Json.h"
#include "game/foundation/ReportUserDetails.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillora::Utils {

// The two endpoints of the app's own forms: feedback (with the zipped logs), the banned-device contact, the
// automatic log upload, and player reports (with a screenshot). Requests go through SendPostRequest(WithFile).

// Constants::Cloud::CloudUrl() + "/user/" + uid + "/sendFeedback"
std::string SendFeedbackUrl(std::string_view uid);
// Constants::Cloud::CloudUrl() + "/user/" + uid + "/reportUser"
std::string ReportUserUrl(std::string_view uid);

// {"feedback", "email", "displayName" (left out when none), "type"}; type is "userFeedback", "bannedDevice" or
// "apiFailed".
engine::Json FeedbackBody(std::string_view feedback, std::string_view email,
                          std::optional<std::string_view> displayName, std::string_view type);

// {"reason", "email", "reportedUserId", "reportedUserDisplayName", "gameMode", "roomId", then "category",
// "wordToGuess", "displayName" (Solo) or "wordToGuess", "displayName", "category" (Party), then "type" =
// "userReported"}.
engine::Json ReportUserBody(const ReportUserDetails& details, ReportUserDetails::KeyOrder order);

} // namespace quillora::Utils
