/*
 * Schedules and cancels local reminders, asks for the notification permission, and hands a tapped
 * notification on to the game's routing. Taps are picked up at the start of the run and at every
 * resume, from the launch request first and otherwise from the last notification intent. AskPerm
 * ties the permission to the rest: it records that the player was asked, sets up the notification
 * channel and starts push registration. The player's answers are kept in Config, where later calls
 * read them.
 */
#include "game/account/LocalNotificationsManager.h"

#include "game/account/FirebaseNotificationsManager.h"
#include "game/foundation/Config.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsRouting.h"

#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "game/foundation/KeptForRun.h"
#include "engine/core/Ref.h"
#include "engine/json/Json.h"
#include "engine/json/JsonView.h"
#include "services/Services.h"
#include "services/device/Permissions.h"
#include "services/links/Links.h"
#include "services/notifications/Notifications.h"

#include <charconv>
#include <map>

namespace quillora {

namespace {

// The intent data of a tapped local notification: a JSON object whose values are all texts; none otherwise.
std::optional<std::map<std::string, std::string>> ReadIntentData(const std::string& text)
{
    auto parsed = engine::ParseJson(text);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    std::map<std::string, std::string> data;
    for (auto& [key, value] : parsed->items()) {
        // One value that is not text refuses the whole object: {"a":"b"} is accepted,
        // {"a":"b","n":1} is not. An empty object gives an empty map, which differs from no
        // result.
        if (!value.is_string())
            return std::nullopt;
        data[key] = value.get<std::string>();
    }
    return data;
}

} // namespace

void LocalNotificationsManager::Awake()
{
    KeepForRun(*this, Instance() == this);
}

void LocalNotificationsManager::Start()
{
    if (Instance() != this)
        return;
    // A launch by a tap raises no resume: the start of the run takes the tap the same way.
    HandleTappedNotification();
}

void LocalNotificationsManager::OnApplicationPause(bool paused)
{
    // The call with paused false is the resume; going to the background brings no tap to handle.
    if (paused || Instance() != this)
        return;
    HandleTappedNotification();
}

void LocalNotificationsManager::HandleTappedNotification()
{
    if (!engine::App::IsDeviceBuild()) {
        Utils::LogDev("Not a device build. Skipping the notification hand-off");
        return;
    }
    // A launch request takes precedence, and the return keeps one tap from being handled through
    // both sources.
    if (services::links::LaunchRequest* intent = services::Services::Links().CurrentLaunchRequest()) {
        Utils::LogProd("Current intent is present");
        Utils::HandleNotificationClickCurrentIntent(*intent);
        return;
    }
    const std::optional<services::notifications::NotificationIntent> last =
        services::Services::Notifications().LastIntent();
    if (!last) {
        Utils::LogProd("notification intent is null");
        return;
    }
    Utils::LogProd("Local notification clicked : " + std::to_string(last->id) + " : " + last->notification.intentData);
    const auto data = ReadIntentData(last->notification.intentData);
    if (!data) {
        Utils::LogError("Local notification data is not a JSON object of texts. Ignoring it");
        return;
    }
    Utils::HandleNotificationClickLastIntent(*data);
}

void LocalNotificationsManager::NotificationCenterInit()
{
    Utils::LogDev("Initing notification center");
    // The service is initialized before the channel is registered with it.
    services::Services::Notifications().Initialize();
    RegisterAndroidChannel();
}

void LocalNotificationsManager::RegisterAndroidChannel()
{
    services::notifications::Channel channel;
    // SetNotification sends under this same id, so the two must stay equal for reminders to use
    // these settings.
    channel.id = channelId;
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.importance = services::notifications::Importance::High;
    channel.group.clear();
    channel.canShowBadge = false;
    channel.enableLights = false;
    channel.enableVibration = false;
    channel.canBypassDnd = false;
    channel.lockScreenVisibility = services::notifications::LockScreenVisibility::Private;
    services::Services::Notifications().RegisterChannel(channel);
}

void LocalNotificationsManager::AskPerm(bool forced)
{
    // A forced request ignores earlier refusals and the asked-before flag. It shows the permission
    // request alone, without channel set-up or push registration.
    if (forced) {
        RequestPermission();
        return;
    }
    if (Config::HasUserExplicitlyDeniedNotificationPerm() || Config::HasAlreadyAskedForNotificationPerm())
        return;
    // Recorded before the request, so later unforced calls stop above even if the player leaves
    // without answering.
    Config::SetHasAlreadyAskedForNotificationPerm(true);
    // Also entered when the permission exists but no push token has been stored, since Register is
    // what leads to one. With both in place there is nothing left to do.
    if (!HasUserGivenPermission() || Config::FCMToken().empty()) {
        RequestPermission();
        // Channel set-up and push registration do not depend on the player's answer; the answer
        // arrives separately through the callbacks.
        NotificationCenterInit();
        if (FirebaseNotificationsManager* push = FirebaseNotificationsManager::Instance())
            push->Register();
        else
            Utils::LogError("FirebaseNotificationsManager is not available, not registering for push messages");
    }
}

void LocalNotificationsManager::RequestPermission()
{
    Utils::LogProd("Requesting notifications permission");
    // The answer can come after this component is gone, so the callbacks hold a Ref and test it
    // before calling back.
    engine::Ref<LocalNotificationsManager> self(this);
    services::device::PermissionCallbacks callbacks;
    callbacks.granted = [self](const std::string& name) {
        if (self)
            self->PermissionGrantedCallback(name);
    };
    callbacks.denied = [self](const std::string& name) {
        if (self)
            self->PermissionDeniedCallback(name);
    };
    callbacks.deniedDontAskAgain = [self](const std::string& name) {
        if (self)
            self->PermissionDeniedAndDontAskAgainCallback(name);
    };
    services::Services::Permissions().Request(PostNotificationsPermission, engine::Owner(this), std::move(callbacks));
}

void LocalNotificationsManager::PermissionGrantedCallback(const std::string&)
{
    Utils::LogProd("Notifications permission granted.");
    // Lifts an earlier refusal, for example when the player agrees after a forced request.
    Config::SetHasUserExplicitlyDeniedNotificationPerm(false);
}

void LocalNotificationsManager::PermissionDeniedCallback(const std::string&)
{
    Utils::LogProd("Notifications permission denied.");
    // From here on AskPerm(false) returns at once; a forced request still goes through.
    Config::SetHasUserExplicitlyDeniedNotificationPerm(true);
}

void LocalNotificationsManager::PermissionDeniedAndDontAskAgainCallback(const std::string&)
{
    Utils::LogProd("Notifications permission denied. Don't ask again.");
    // Stored the same way as a plain refusal, so AskPerm does not tell the two apart.
    Config::SetHasUserExplicitlyDeniedNotificationPerm(true);
}

bool LocalNotificationsManager::HasUserGivenPermission()
{
    return services::Services::Permissions().Has(PostNotificationsPermission);
}

bool LocalNotificationsManager::ShouldCallRegister()
{
    // True when the player was asked, the system grants the permission now, and a token was
    // accepted by the server before. The first registration therefore comes from AskPerm, not from
    // a caller of this test.
    return Config::HasAlreadyAskedForNotificationPerm() && HasUserGivenPermission() && !Config::FCMToken().empty();
}

std::string LocalNotificationsManager::SetNotification(const std::string& title, const std::string& text,
                                                       int delayMins, const std::optional<std::string>& extra)
{
    Utils::LogDev("SetNotification() called");
    services::notifications::Notification notification;
    notification.title = title;
    notification.text = text;
    // Widening the minutes first keeps the product from overflowing an int: 40,000 minutes are
    // 2,400,000,000 ms, above the int limit of 2,147,483,647. A delay of 90 adds 5,400,000 ms to
    // the present time.
    notification.fireTimeUnixMs = engine::Clock::NowUnixMillis() + int64_t{delayMins} * 60 * 1000;
    notification.autoCancel = true;
    if (extra) {
        Utils::LogDev("Setting extra: " + *extra);
        notification.intentData = *extra;
    }
    const int id = services::Services::Notifications().Send(notification, channelId);
    // An id of zero or less means nothing was scheduled. The empty text returned then is accepted
    // and ignored by CancelNotification, so callers can keep the result without testing it.
    if (id <= 0) {
        Utils::LogError("SetNotification() failed: the notification was not scheduled");
        return "";
    }
    Utils::LogDev("SetNotification() success");
    return std::to_string(id);
}

void LocalNotificationsManager::CancelNotification(std::string_view id)
{
    if (id.empty()) {
        Utils::LogDev("empty notification id. Ignoring.");
        return;
    }
    int number = 0;
    auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), number);
    // The whole text must be the number: "12" cancels 12, while "12a" stops before the end and is
    // refused, as is a value too large for an int.
    if (error != std::errc() || end != id.data() + id.size()) {
        Utils::LogError("Notification id is not a number: " + std::string(id) + ". Ignoring.");
        return;
    }
    services::Services::Notifications().CancelScheduled(number);
}

void LocalNotificationsManager::CancelAllNotification() { services::Services::Notifications().CancelAllDisplayed(); }

} // namespace quillora
