#pragma once

#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "services/common/StateFile.h"
#include "services/notifications/Notifications.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace services::notifications {

// The notification stand-in. Scheduled notifications, the next id and the permission are kept in
// notifications.json, so a restarted client can cancel the ids it saved. Each frame it moves the notifications
// whose fire time the wall clock has reached to the tray ("displayed"), as the device would.
class LocalNotifications : public Notifications {
public:
    using Extras = std::vector<std::pair<std::string, std::string>>;
    struct Entry {
        int id = 0;
        std::string channel;
        Notification notification;
    };

    // An empty folder keeps everything in memory.
    explicit LocalNotifications(std::filesystem::path dataFolder = {});

    void Initialize() override;
    void RegisterChannel(const Channel& channel) override;
    int Send(const Notification& notification, std::string_view channel) override;
    void CancelScheduled(int id) override;
    void CancelAllScheduled() override;
    void CancelAllDisplayed() override;
    std::optional<NotificationIntent> LastIntent() const override { return lastIntent_; }
    NotificationPermission Permission() const override { return permission_; }
    engine::Future<NotificationPermission> RequestPermission(engine::Owner owner) override;

    // Raised with the id when a notification reaches the tray.
    engine::Event<int> Displayed;

    // --- controls ---
    // The player taps a displayed notification: it becomes the last intent, the extras go to the launch request
    // (through the hand-off), and the app gets pause(false) then focus(true) on the next frame. False when no such
    // notification is in the tray.
    bool Tap(int id, Extras extras = {});
    // Where a tap's extras go (the links stand-in's launch request, wired by the registry).
    void SetTapHandOff(std::function<void(const NotificationIntent&, const Extras&)> handOff)
    {
        tapHandOff_ = std::move(handOff);
    }
    // What the player answers to the next permission dialog (default Granted).
    void ScriptPermissionAnswer(NotificationPermission answer) { permissionAnswer_ = answer; }

    const std::vector<Entry>& Scheduled() const { return scheduled_; }
    const std::vector<Entry>& Tray() const { return tray_; }
    // Every notification that reached the tray, in order, also the ones cleared since.
    const std::vector<Entry>& DisplayedHistory() const { return history_; }
    const std::map<std::string, Channel>& Channels() const { return channels_; }
    // "Initialize", "RegisterChannel(id)", "Send(id)", "CancelScheduled(id)", ... in call order.
    const std::vector<std::string>& Calls() const { return calls_; }

private:
    void CheckDue();
    int TakeId();
    void Load();
    void Save() const;

    common::StateFile file_;
    bool initialized_ = false;
    int nextId_ = 1;
    std::map<std::string, Channel> channels_;
    std::vector<Entry> scheduled_;
    std::vector<Entry> tray_;
    std::vector<Entry> history_;
    std::optional<NotificationIntent> lastIntent_;
    NotificationPermission permission_ = NotificationPermission::NotAsked;
    NotificationPermission permissionAnswer_ = NotificationPermission::Granted;
    std::vector<std::pair<engine::Promise<NotificationPermission>, engine::Owner>> waiting_;
    std::function<void(const NotificationIntent&, const Extras&)> tapHandOff_;
    std::vector<std::string> calls_;
    engine::Subscription frameHook_;
    engine::Lifetime life_;
};

} // namespace services::notifications
