#pragma once

#include <cstdint>
#include <string>

namespace services::notifications {

struct Channel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  // default importance
    bool canShowBadge = true;
    bool enableLights = false;
    bool enableVibration = true;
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
