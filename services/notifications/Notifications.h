#pragma once

#include "engine/core/Future.h"
#include "engine/core/Owner.h"
#include "services/notifications/Notification.h"

#include <optional>
#include <string_view>

namespace services::notifications {

// Local notifications scheduled on the device, and the permission to post them.
class Notifications {
public:
    virtual ~Notifications() = default;

    virtual void Initialize() = 0;
    virtual void RegisterChannel(const Channel& channel) = 0;
    // Schedules it and returns its id (from 1, increasing over restarts); 0 when it cannot be scheduled.
    virtual int Send(const Notification& notification, std::string_view channel) = 0;
    // Only a still scheduled notification is affected; an unknown id is ignored.
    virtual void CancelScheduled(int id) = 0;
    virtual void CancelAllScheduled() = 0;
    virtual void CancelAllDisplayed() = 0;
    // The notification whose tap launched or resumed the app.
    virtual std::optional<NotificationIntent> LastIntent() const = 0;

    virtual NotificationPermission Permission() const = 0;
    // Asks the player when not asked yet (the app loses focus while the system dialog is up); otherwise answers
    // what is known.
    virtual engine::Future<NotificationPermission> RequestPermission(engine::Owner owner) = 0;
};

} // namespace services::notifications
