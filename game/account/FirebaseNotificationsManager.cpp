/*
 * Keeps the server informed of this device's push token and turns incoming messages into toasts. A
 * token arrives from the token event or from a manual query, is compared with currentFcmToken, and
 * when it differs goes through TakeNewToken to a routine that waits for sign-in data and posts it.
 * The stored token in Config is written after the server accepts the report, so a failed report is
 * tried again after a later Register.
 */
#include "game/account/FirebaseNotificationsManager.h"

#include "game/foundation/CloudApiReply.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/RestHooks.h"
#include "game/foundation/UtilsDevice.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsRest.h"

#include "engine/core/GameObject.h"
#include "game/foundation/KeptForRun.h"
#include "engine/json/Json.h"
#include "engine/json/JsonView.h"
#include "services/Services.h"
#include "services/messaging/Messaging.h"

namespace quillora {

void FirebaseNotificationsManager::Awake()
{
    KeepForRun(*this, Instance() == this);
}

void FirebaseNotificationsManager::Register()
{
    Utils::LogDev("Registering for push notifications");
    // Starting from the stored token makes the comparisons below mean "already accepted by the
    // server": a token whose report failed is not stored, so here it counts as new again.
    currentFcmToken = Config::FCMToken();
    if (!tokenSubscription_.IsActive()) {
        auto& messaging = services::Services::Messaging();
        tokenSubscription_ = messaging.OnTokenReceived(engine::Owner(this),
                                                       [this](const std::string& token) { OnTokenReceived(token); });
        messageSubscription_ = messaging.OnMessageReceived(
            engine::Owner(this), [this](const services::messaging::PushMessage& m) { OnMessageReceived(m); });
    }
    Invoke("GetToken", 2, [this] { GetToken(); });
}

void FirebaseNotificationsManager::GetToken()
{
    Utils::LogDev("Calling GetToken manually");
    services::Services::Messaging().GetToken(engine::Owner(this)).Then(
        engine::Owner(this), [this](const engine::Future<std::string>& result) {
            // Covers both a cancelled and a failed query. In either case currentFcmToken stays as
            // it is, and a token event can still deliver the token.
            if (!result.IsCompleted()) {
                Utils::LogError("GetToken failed: " + (result.IsCancelled() ? std::string("cancelled") : result.Error()));
                return;
            }
            if (result.GetValue() == currentFcmToken) {
                Utils::LogDev("Got same fcm token. Ignoring.");
                return;
            }
            Utils::LogProd("Got new fcm token");
            TakeNewToken(result.GetValue());
        });
}

void FirebaseNotificationsManager::OnTokenReceived(const std::string& token)
{
    Utils::LogDev("Received registration token");
    if (token == currentFcmToken) {
        Utils::LogDev("Received the same registration token again. Ignoring.");
        return;
    }
    TakeNewToken(token);
}

void FirebaseNotificationsManager::TakeNewToken(const std::string& token)
{
    // Set before the wait begins, so the same token arriving by the other path meanwhile is
    // ignored instead of restarting the wait.
    currentFcmToken = token;
    UpdateFcmTokenOnCloud();
}

void FirebaseNotificationsManager::UpdateFcmTokenOnCloud()
{
    // Drops an earlier wait, so two tokens arriving before sign-in lead to one request. That
    // request carries the later token, because CallUpdateTokenApi reads currentFcmToken when it
    // runs.
    StopRoutine(waitRoutine_);
    waitRoutine_ = StartRoutine(WaitForUidAndUpdate());
}

engine::Routine FirebaseNotificationsManager::WaitForUidAndUpdate()
{
    // Both values are needed before the request: the uid is part of its URL, and the wait has no
    // time limit because sign-in may come much later.
    while (Config::Uid().empty() || Globals::SignInToken.empty()) {
        Utils::LogDev("Uid or signInToken is empty. Waiting to send fcm token");
        co_await engine::WaitForSeconds(1);
    }
    CallUpdateTokenApi();
}

void FirebaseNotificationsManager::CallUpdateTokenApi()
{
    engine::Json body = engine::Json::object();
    body["token"] = currentFcmToken;
    body["deviceId"] = Utils::GetDeviceIdentifier();
    const std::string url = Constants::Cloud::CloudUrl() + "/user/" + Config::Uid() + "/updateFCMRegToken";
    (void)StartRoutine(Utils::SendPostRequest(
        url, std::move(body), [this](const std::string& reply) { ProcessUpdateFcmTokenResponse(reply); }, 1));
}

void FirebaseNotificationsManager::ProcessUpdateFcmTokenResponse(const std::string& reply)
{
    Utils::LogDev("Update fcm token response: " + reply);
    // A success value of 0 means accepted; anything else leaves the stored token and the reminder
    // setting untouched.
    if (CloudApiReply::Parse(reply).success != 0) {
        Utils::LogError("Update Fcm token failed. resp: " + reply);
        return;
    }
    // Only the first token this device reports turns the reminders on: a rotated token must not undo a player's
    // choice to turn them off.
    const bool isFirstReport = Config::FCMToken().empty();
    // Must follow the isFirstReport test, which would otherwise find the token just stored.
    Config::SetFCMToken(currentFcmToken);
    if (isFirstReport)
        Config::SetIsNotificationOn(true);
}

void FirebaseNotificationsManager::OnMessageReceived(const services::messaging::PushMessage& message)
{
    Utils::LogProd("Received a new message");
    engine::Json data = engine::Json::object();
    for (auto& [key, value] : message.data) {
        Utils::LogDev("key: " + key + ", value: " + value);
        data[key] = value;
    }
    // The player tapped this message in the notification tray and has already seen it, so no toast
    // follows.
    if (message.notificationOpened) {
        Utils::LogProd("Message opened via notification");
        return;
    }
    const engine::JsonView view(data);
    if (view["action"].Text() == "enterRoom" && view["roomType"].Text() == Constants::GameMode::ToString(Constants::GameMode::Party)) {
        // RoomId is optional and is tested before it is read. An invitation to the party room the
        // player is already in stays silent.
        if (Globals::PartyRoomDetails.RoomId && view["roomId"].Text() == *Globals::PartyRoomDetails.RoomId) {
            Utils::LogDev("user already in room");
            return;
        }
        RestHooks::Toast(view["toastBody"].Text());
        return;
    }
    RestHooks::Toast("New 1 vs 1 action available");
}

} // namespace quillora
