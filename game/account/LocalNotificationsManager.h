#pragma once

#include "engine/core/Singleton.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillora {

// The device side of notifications, kept for the whole run: the channel, the permission to post, scheduling and
// cancelling local notifications, clearing the tray, and handing a tapped notification to the routing helpers
// (Utils::HandleNotificationClickCurrentIntent / LastIntent) when the app comes back to the foreground. A cold
// start that was launched by a tap gets the same hand-off once, when the component starts.
class LocalNotificationsManager : public engine::Singleton<LocalNotificationsManager, engine::SingletonPolicy::FirstWins> {
public:
    static inline const std::string channelId = "channel_id";
    static constexpr const char* PostNotificationsPermission = "android.permission.POST_NOTIFICATIONS";

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    // Initialises the notification centre and registers the channel.
    void NotificationCenterInit();
    static void RegisterAndroidChannel();

    // Forced (the settings switch): asks again. Not forced: asks once per install, never after a denial, and only
    // while the permission or a stored push token is missing; then also registers for push messages.
    void AskPerm(bool forced);
    void RequestPermission();
    static bool HasUserGivenPermission();
    // Asked before, granted, and a push token stored.
    static bool ShouldCallRegister();

    // Schedules a notification delayMins from now on the channel; answers its id as text ("" when the device
    // refused it). The extra comes back as the intent data when it is tapped.
    static std::string SetNotification(const std::string& title, const std::string& text, int delayMins,
                                       const std::optional<std::string>& extra = std::nullopt);
    // Cancels a still scheduled notification; "" and ids that are no number are ignored.
    static void CancelNotification(std::string_view id);
    // Removes every notification of the app on display.
    static void CancelAllNotification();

    void PermissionGrantedCallback(const std::string& permissionName);
    void PermissionDeniedCallback(const std::string& permissionName);
    void PermissionDeniedAndDontAskAgainCallback(const std::string& permissionName);

    // The tapped-notification hand-off: the launch request's extras when there is one, else the last tapped
    // local notification's data (a JSON object of texts; anything else routes nothing).
    void HandleTappedNotification();
};

} // namespace quillora
