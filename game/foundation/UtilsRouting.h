#pragma once

#include <map>
#include <string>
#include <string_view>

namespace services::links {
class LaunchRequest;
}

namespace quillora::Utils {

// Incoming links and tapped notifications never join a room themselves: they store the target in the pending
// fields of Globals and, once the player is past start-up and sign-in, load the scene that takes them. Nothing
// is stored or loaded while the device sits on the ban screen.

// Refused in the multiplayer game, in a solo or party game outside its lobby, and on the ban screen.
bool IsSettingDeepLinkInfoAllowed();

// A private room code from a link, for the mode the caller chose.
void SetPrivateRoomJoinInfo(std::string_view roomCode);
void SetPrivateSoloRoomJoinInfo(std::string_view roomCode);
void SetPrivatePartyRoomJoinInfo(std::string_view roomCode);
// The uid of the player who sent a friend invitation.
void SetFriendRequestInfo(std::string_view friendUid);

// The data of the last tapped local notification ("roomId", "action", "roomType").
void HandleNotificationClickLastIntent(const std::map<std::string, std::string>& data);
// The launch request's extras of a tapped push message; they are removed after a solo or party routing, so the
// next resume does not route again.
void HandleNotificationClickCurrentIntent(services::links::LaunchRequest& currentIntent);
void JoinSoloRoomViaNotification(std::string_view action, std::string_view roomId);
void JoinPartyRoomViaNotification(std::string_view action, std::string_view roomId);

// Whether a tapped notification's "go" action may make the main menu open that scene: one of the game's scene
// names, other than the start-up, sign-in, ban and main menu scenes themselves.
bool IsAllowedSceneToForceLoad(std::string_view sceneName);

// The two daily-reward reminders (24 h and 47 h), replacing the pair scheduled before; nothing while the
// reminders are switched off.
void SetDailyRewardNotifications();
void ClearDailyRewardNotifications();

} // namespace quillora::Utils
