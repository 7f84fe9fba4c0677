/*
 * Turns links and notification taps into a target for the game to pick up later. A link or a room
 * notification passes through IsSettingDeepLinkInfoAllowed, writes its target into Globals and
 * ends in MoveOn, which loads the receiving scene unless start-up or sign-in is still active. The
 * two click handlers choose between a solo join, a party join and a "go" action that only stores a
 * scene name. The daily-reward functions stand apart: they keep their reminder ids in Config, so
 * that the old pair can be cancelled before a new one is set.
 */
#include "game/foundation/UtilsRouting.h"

#include "game/account/LocalNotificationsManager.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsScenes.h"

#include "services/links/LaunchRequest.h"

#include <array>

namespace quillora::Utils {

namespace {

namespace Scene = Constants::SceneName;

const std::string kEnterRoom = "enterRoom";

bool IsActive(const std::string& scene) { return GetCurrentSceneName() == scene; }

// During start-up and sign-in the pending fields wait for the main menu.
void MoveOn(const std::string& scene)
{
    if (IsActive(Scene::Init) || IsActive(Scene::Login))
        return;
    LoadScene(scene);
}

// Steps 3 and 4 of a tapped notification: an action "go" + a scene name names the scene the main menu opens.
void HandleOtherAction(const std::string& action)
{
    // The prefix is cut by length: "goProfile" leaves "Profile". Anything else, "enterRoom"
    // included, is ignored without a log line.
    if (action.rfind("go", 0) != 0)
        return;
    const std::string scene = action.substr(2);
    // The ban screen is the one current scene that refuses here; a running game does not, because
    // storing the name loads nothing by itself.
    if (IsActive(Scene::BannedDevice)) {
        LogProd("Not setting scene to force load on the banned device screen");
        return;
    }
    if (!IsAllowedSceneToForceLoad(scene)) {
        LogError("Ignoring notification action with unknown scene: " + action);
        return;
    }
    Globals::SceneNameToForceLoad = scene;
}

std::string Get(const std::map<std::string, std::string>& data, const std::string& key)
{
    auto it = data.find(key);
    return it == data.end() ? std::string() : it->second;
}

} // namespace

// The ban check comes first, since that scene would otherwise pass as one outside the games. For
// example, GamePlaySolo is allowed with IsInGameLobbyPartySolo set and refused without it, while
// GamePlay is refused even when the flag is set.
bool IsSettingDeepLinkInfoAllowed()
{
    const std::string scene = GetCurrentSceneName();
    if (scene == Scene::BannedDevice) {
        LogProd("Not setting deep link info because the device is banned");
        return false;
    }
    if (scene != Scene::GamePlay && scene != Scene::GamePlaySolo && scene != Scene::GamePlayParty)
        return true;
    if (scene != Scene::GamePlay && Globals::IsInGameLobbyPartySolo) {
        LogProd("in lobby scene so returning true for deeplink");
        return true;
    }
    LogProd("Not setting deep link info because current scene is in disallowed scenes");
    return false;
}

// The fields are filled before MoveOn, so the target is in place by the time the loaded scene
// looks for it. When MoveOn holds back during sign-in, they simply stay stored.
void SetPrivateRoomJoinInfo(std::string_view roomCode)
{
    if (!IsSettingDeepLinkInfoAllowed())
        return;
    LogProd("setting private room deeplink info for code: " + std::string(roomCode));
    Globals::RoomDetails.PrivateRoomCode = std::string(roomCode);
    Globals::RoomDetails.DeepLinkRoomCode = std::string(roomCode);
    Globals::RoomDetails.RoomType = Constants::RoomType::PrivateJoined;
    MoveOn(Scene::GamePlay);
}

// Sets no room type, unlike the other two private joins.
void SetPrivatePartyRoomJoinInfo(std::string_view roomCode)
{
    if (!IsSettingDeepLinkInfoAllowed())
        return;
    LogProd("setting private party room deeplink info for code: " + std::string(roomCode));
    Globals::PartyRoomDetails.DeepLinkRoomCode = std::string(roomCode);
    MoveOn(Scene::GamePlayParty);
}

void SetPrivateSoloRoomJoinInfo(std::string_view roomCode)
{
    if (!IsSettingDeepLinkInfoAllowed())
        return;
    Globals::SoloRoomDetails.DeepLinkRoomCode = std::string(roomCode);
    Globals::SoloRoomDetails.RoomType = Constants::SoloRoomType::PrivateJoined;
    LogProd("Loading Solo GamePlay with deep link");
    MoveOn(Scene::GamePlaySolo);
}

void SetFriendRequestInfo(std::string_view friendUid)
{
    if (!IsSettingDeepLinkInfoAllowed())
        return;
    Globals::PendingFriendRequestUid = std::string(friendUid);
    LogProd("Setting add friend info for deep link");
    MoveOn(Scene::MainMenu);
}

void HandleNotificationClickLastIntent(const std::map<std::string, std::string>& data)
{
    const std::string roomId = Get(data, "roomId");
    const std::string action = Get(data, "action");
    const std::string roomType = Get(data, "roomType");
    LogProd("HandleNotificationClickLastIntent: id: " + roomId + ", action: " + action + ", type: " + roomType);
    // The action is tested before the room type, so a missing type means solo only for
    // "enterRoom". With an unknown type the action still reaches HandleOtherAction, which ignores
    // it.
    if (action == kEnterRoom) {
        // A notification without a room type comes from a solo turn, the mode that named no type.
        if (roomType.empty() || roomType == Constants::GameMode::ToString(Constants::GameMode::Solo)) {
            JoinSoloRoomViaNotification(action, roomId);
            return;
        }
        if (roomType == Constants::GameMode::ToString(Constants::GameMode::Party)) {
            JoinPartyRoomViaNotification(action, roomId);
            return;
        }
    }
    HandleOtherAction(action);
}

// Decides by room type first, the reverse of HandleNotificationClickLastIntent: without a type
// this is no solo join but a possible "go" action, and with one the action is passed on as it
// came.
void HandleNotificationClickCurrentIntent(services::links::LaunchRequest& currentIntent)
{
    const std::string roomId = currentIntent.GetStringExtra("roomId");
    const std::string action = currentIntent.GetStringExtra("action");
    const std::string roomType = currentIntent.GetStringExtra("roomType");
    LogProd("HandleNotificationClickCurrentIntent: action: " + action + ", roomId : " + roomId +
            ", roomType: " + roomType);
    const bool isSolo = roomType == Constants::GameMode::ToString(Constants::GameMode::Solo);
    const bool isParty = roomType == Constants::GameMode::ToString(Constants::GameMode::Party);
    if (!isSolo && !isParty) {
        HandleOtherAction(action);
        return;
    }
    if (isSolo)
        JoinSoloRoomViaNotification(action, roomId);
    else
        JoinPartyRoomViaNotification(action, roomId);
    // Runs even when the join was refused, for instance in a running multiplayer game, so a
    // refused tap is not tried again. The extras were read into local strings above, so removing
    // them affects nothing in this call.
    for (const char* key : {"roomId", "action", "roomType"})
        currentIntent.RemoveExtra(key);
}

void JoinSoloRoomViaNotification(std::string_view action, std::string_view roomId)
{
    if (!IsSettingDeepLinkInfoAllowed())
        return;
    LogProd("Setting notification info for solo room");
    Globals::SoloRoomDetails.NotificationAction = std::string(action);
    Globals::SoloRoomDetails.NotificationRoomId = std::string(roomId);
    MoveOn(Scene::GamePlaySolo);
}

void JoinPartyRoomViaNotification(std::string_view, std::string_view roomId)
{
    if (!IsSettingDeepLinkInfoAllowed())
        return;
    Globals::PartyNotificationRoomIdToJoin = std::string(roomId);
    LogProd("Loading PartyGamePlay scene from notification click");
    MoveOn(Scene::GamePlayParty);
}

bool IsAllowedSceneToForceLoad(std::string_view sceneName)
{
    static const std::array<const std::string*, 7> allowed{&Scene::ArtBook,      &Scene::GamePlay,
                                                           &Scene::GamePlaySolo, &Scene::GamePlayParty,
                                                           &Scene::VipPass,      &Scene::Profile,
                                                           &Scene::FourPlayerMenu};
    for (const std::string* name : allowed)
        if (*name == sceneName)
            return true;
    return false;
}

void SetDailyRewardNotifications()
{
    // Returns before the clearing below, so reminders scheduled earlier stay as they are.
    if (!Config::IsNotificationOn()) {
        LogProd("Notifications are off.");
        return;
    }
    // Must come before the new ids are stored: cancelling reads the old ids from Config, and once
    // overwritten those reminders could no longer be reached.
    ClearDailyRewardNotifications();
    // The delays are minutes: 1440 / 60 = 24 hours and 2820 / 60 = 47 hours, so the second comes
    // one hour before two full days have passed.
    Config::SetDailyRewardReadyNotificationId(LocalNotificationsManager::SetNotification(
        Constants::Messages::DailyReward, Constants::Messages::DailyRewardIsReady, 1440));
    Config::SetStreakAboutToEndNotificationId(LocalNotificationsManager::SetNotification(
        Constants::Messages::DailyReward, Constants::Messages::DailyStreakAboutToEnd, 2820));
}

void ClearDailyRewardNotifications()
{
    LogProd("Clearing notification");
    LocalNotificationsManager::CancelNotification(Config::DailyRewardReadyNotificationId());
    LocalNotificationsManager::CancelNotification(Config::StreakAboutToEndNotificationId());
}

} // namespace quillora::Utils
