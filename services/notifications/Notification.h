#pragma once

#include <cstdint>
#include <string>

namespace services::notifications {

// Who may see a notification's content on the lock screen.
enum class LockScreenVisibility { Public, Private, Secret };

// Importance levels as the device names them.
namespace Importance {
inline constexpr int Low = 2;
inline constexpr int Default = 3;
inline constexpr int High = 4;
} // namespace Importance

struct Channel {
    std::string id;
    std::string name;
    std::string description;
    int importance = Importance::Default;
    bool canShowBadge = true;
    bool enableLights = false;
    bool enableVibration = true;
    std::string group = {};  // empty: no group
    bool canBypassDnd = false;
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Public;
};

struct Notification {
    std::string title;
    std::string text;
    int64_t fireTimeUnixMs = 0;  // wall clock, UTC
    bool autoCancel = true;      // a tap removes it from the tray
    std::string intentData;      // handed back with the intent of a tap
};

// A notification the player tapped.
struct NotificationIntent {
    int id = 0;
    std::string channel;
    Notification notification;
};

enum class NotificationPermission { NotAsked, Granted, Denied };

} // namespace services::notifications
