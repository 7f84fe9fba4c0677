/*
 * Builds the JSON bodies and addresses of the shared server calls and starts each as a routine on
 * this component. The helpers at the top fix the address form and the room id value, so the calls
 * differ mainly in endpoint, body and callback. Avatars take another path: a reference is resolved
 * to a built-in sprite, a cached picture or a download, in that order. Downloads and later calls
 * share the pictures in Globals::UserAvatars.
 */
#include "game/account/CommonCloudApis.h"

#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsDevice.h"
#include "game/foundation/UtilsGameState.h"
#include "game/foundation/UtilsImages.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsRest.h"
#include "game/foundation/UtilsSecrets.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/ui/Image.h"
#include "services/Services.h"

#include <utility>

namespace quillora {

namespace {

// "<CloudUrl>/user/<uid>/<endpoint>".
std::string UserUrl(const std::string& uid, const char* endpoint)
{
    // For uid "u1" and endpoint "addFriend" this gives the cloud address followed by
    // "/user/u1/addFriend".
    return Constants::Cloud::CloudUrl() + "/user/" + uid + "/" + endpoint;
}

std::string OwnUrl(const char* endpoint) { return UserUrl(Config::Uid(), endpoint); }

// A room id that is none goes out as JSON null, as the server has always received it.
engine::Json RoomIdValue()
{
    std::optional<std::string> roomId = Utils::GetCurrentRoomId();
    return roomId ? engine::Json(*roomId) : engine::Json(nullptr);
}

// The uid under which a downloaded picture is cached; "null" stands for none and is never cached.
constexpr const char* kNoUid = "null";

} // namespace

void CommonCloudApis::CallCoinActionApi(const std::string& action, ApiCallback callback)
{
    engine::Json body = engine::Json::object();
    body["action"] = action;
    body["gameMode"] = Constants::GameMode::GetCurrentModeName();
    body["roomId"] = RoomIdValue();
    (void)StartRoutine(Utils::SendPostRequest(OwnUrl("coinAction"), std::move(body), std::move(callback), 1));
}

void CommonCloudApis::DebitPowerUp(const std::string& powerUp)
{
    engine::Json body = engine::Json::object();
    body["powerUp"] = powerUp;
    body["roomId"] = RoomIdValue();
    body["gameMode"] = Constants::GameMode::GetCurrentModeName();
    (void)StartRoutine(Utils::SendPostRequest(OwnUrl("powerUpUsed"), std::move(body), nullptr, 1));
}

void CommonCloudApis::UpdateDeviceId(const std::optional<std::string>& oldDeviceId)
{
    engine::Json body = engine::Json::object();
    body["newDeviceId"] = Utils::GetDeviceIdentifier();
    // A missing old id is sent as empty text, so the key is present in every request.
    body["oldDeviceId"] = oldDeviceId.value_or("");
    (void)StartRoutine(Utils::SendPostRequest(OwnUrl("updateDeviceId"), std::move(body), nullptr, 1));
}

void CommonCloudApis::GetFriendsInviteLink()
{
    (void)StartRoutine(Utils::SendPostRequest(OwnUrl("getInviteLink"), engine::Json(), nullptr, 1));
}

void CommonCloudApis::GetAllFriends(ApiCallback callback)
{
    (void)StartRoutine(Utils::SendPostRequest(OwnUrl("getAllFriends"), engine::Json(), std::move(callback), 1));
}

void CommonCloudApis::AddFriend(const std::string& friendUid, const std::string& friendInviteId,
                                ApiCallback callback)
{
    // Kept in a variable so that the logged address is the one that is called.
    const std::string url = OwnUrl("addFriend");
    engine::Json body = engine::Json::object();
    body["friendId"] = friendUid;
    body["friendInviteId"] = friendInviteId;
    body["source"] = "inviteLink";
    // Must come before the send, which moves the body away. The line passes through MaskSecrets
    // because it holds the whole body, invite id included.
    engine::Log::Info(Utils::MaskSecrets("Calling api: " + url + ", params: " + engine::Dump(body)));
    (void)StartRoutine(Utils::SendPostRequest(url, std::move(body), std::move(callback), 1));
}

void CommonCloudApis::UpdateContentRating(const std::string& rating, ApiCallback callback)
{
    engine::Json body = engine::Json::object();
    body["rating"] = rating;
    (void)StartRoutine(Utils::SendPostRequest(OwnUrl("updateContentRating"), std::move(body), std::move(callback), 1));
}

void CommonCloudApis::RestoreUserData(const std::string& oldUid, const std::string& newUid, ApiCallback callback)
{
    // Only the old uid goes in the body; the new one is already in the path, taken from the
    // argument and not from Config.
    engine::Json body = engine::Json::object();
    body["oldUid"] = oldUid;
    (void)StartRoutine(
        Utils::SendPostRequest(UserUrl(newUid, "restoreAccount"), std::move(body), std::move(callback), 1));
}

void CommonCloudApis::SetAvatarImage(std::optional<std::string> uid, std::optional<std::string> url,
                                     engine::Ref<engine::Image> image)
{
    if (!image) {
        Utils::LogError("SetAvatarImge: image is null");
        return;
    }
    if (!url || url->empty()) {
        Utils::LogError("SetAvatarImge: url is null or empty");
        // Carries on with the default picture instead of returning, so the widget does not keep an
        // earlier player's avatar.
        url = Constants::GamePlay::DefaultAvatarUrl;
    }
    // A missing uid and the text "null" end up as the same key, so one comparison covers both.
    const std::string key = uid.value_or(kNoUid);
    const bool cacheable = key != kNoUid;

    // Built-in avatars leave before the cache is consulted. A player with a cached picture who now
    // has "200" therefore gets the built-in sprite, and the cached entry stays.
    if (!url->starts_with("http")) {
        image->sprite = Utils::GetSpriteFromResource(*url);
        return;
    }
    if (cacheable) {
        // Only the uid is compared. If "u1" was cached from one address and is now asked for with
        // another, the first picture is shown and nothing is downloaded.
        auto cached = Globals::UserAvatars.find(key);
        if (cached != Globals::UserAvatars.end()) {
            image->sprite = cached->second;
            return;
        }
    }
    // Nothing is cached before a download ends, so two calls for one uid before then download twice; the first
    // picture to arrive is the one the uid keeps.
    (void)StartRoutine(Utils::GetSpriteFromUrl(
        services::Services::Http(), Utils::GetAvatarUrlWithParams(*url),
        [key, cacheable, image](std::optional<engine::Sprite> sprite) {
            // A failed download leaves the widget as it was and caches nothing, so the next call
            // for this uid tries again.
            if (!sprite)
                return;
            // The widget may have been destroyed during the download; the picture is still cached
            // for later calls.
            if (image)
                image->sprite = *sprite;
            if (cacheable)
                Globals::UserAvatars.emplace(key, *sprite);
        }));
}

} // namespace quillora
