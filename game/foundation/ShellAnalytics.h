#pragma once

#include <string_view>

namespace quillora::ShellAnalytics {

// The analytics events of the scene shell and its question popups ("ShopShown", "UserRatedUs", "FriendInvited",
// "SoloDrawingSubmitted"), with empty data and url. They all leave through here so that one line decides how
// they are sent: for now straight to the analytics service by name; once the REST client's sender
// (Utils::SendAnalyticsEvent, with its six parameters and the dev-environment rule) is in the tree, this forwards
// to it.
void Send(std::string_view eventName);

} // namespace quillora::ShellAnalytics
