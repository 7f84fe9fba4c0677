#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "game/foundation/CloudApiTypes.h"

#include <optional>
#include <string>

namespace engine {
class Image;
}

namespace quillora {

// The REST calls that several screens share, and the one way to show an avatar. Each call is one POST through
// the REST client with one re-send after a token refresh, run as a routine of this component: a request outlives
// the popup or row that asked for it as long as this component lives. Replies are the callers' to read; a call
// without a callback drops its reply (failures still reach the client's failure path).
//
// Paths are under "<CloudUrl>/user/<uid>/", the uid being the saved one (Config::Uid) unless a call says
// otherwise. Body keys go out in the order given.
class CommonCloudApis : public engine::Singleton<CommonCloudApis> {
public:
    // "coinAction": "action", "gameMode" (the current mode's wire name), "roomId" (the current room's id). The
    // callback may be empty.
    void CallCoinActionApi(const std::string& action, ApiCallback callback);
    // "powerUpUsed": "powerUp" (a Constants::PowerUp name), "roomId", "gameMode".
    void DebitPowerUp(const std::string& powerUp);
    // "updateDeviceId": "newDeviceId" (this device's id), "oldDeviceId" (the empty text for none).
    void UpdateDeviceId(const std::optional<std::string>& oldDeviceId);
    // "getInviteLink", no body: the link arrives later in the user record.
    void GetFriendsInviteLink();
    // "getAllFriends", no body.
    void GetAllFriends(ApiCallback callback);
    // "addFriend": "friendId", "friendInviteId", "source" = "inviteLink"; logged before it goes out.
    void AddFriend(const std::string& friendUid, const std::string& friendInviteId, ApiCallback callback);
    // "updateContentRating": "rating" (a Constants::AdContentRating value).
    void UpdateContentRating(const std::string& rating, ApiCallback callback);
    // "restoreAccount" under the NEW uid's path: "oldUid".
    void RestoreUserData(const std::string& oldUid, const std::string& newUid, ApiCallback callback);

    // Shows an avatar reference in an image widget. A picture address (starting "http") is downloaded, sized, on
    // this component and the picture cached in Globals::UserAvatars under the uid, which then answers every later
    // call for that uid whatever address it passes; without a uid (none or "null") nothing is looked up or cached.
    // Any other reference is a built-in avatar id; an empty one is the default avatar "200". Addresses are never
    // logged with their query, where access tokens travel.
    void SetAvatarImage(std::optional<std::string> uid, std::optional<std::string> url, engine::Ref<engine::Image> image);
};

} // namespace quillora
