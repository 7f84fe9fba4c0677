#pragma once

// What must hold whatever bytes stand in the state files of the service stand-ins (the session, the push token, the
// device id, the permissions, the scheduled notifications). Shared by the fuzzer and by the test that replays its
// corpus, so that an input the fuzzer once found stays checked the same way.

#include "services/auth/LocalAuth.h"
#include "services/device/LocalDevice.h"
#include "services/device/LocalPermissions.h"
#include "services/messaging/LocalMessaging.h"
#include "services/notifications/LocalNotifications.h"

#include "engine/core/App.h"
#include "engine/io/Files.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace statefilecheck {

inline constexpr const char* kFileNames[] = {"auth.json", "messaging.json", "device.json", "permissions.json",
                                             "notifications.json"};

inline std::string Describe(const std::vector<services::notifications::LocalNotifications::Entry>& entries)
{
    std::string out;
    for (const auto& e : entries)
        out += std::to_string(e.id) + "|" + e.channel + "|" + e.notification.title + "|" + e.notification.text + "|" +
               std::to_string(e.notification.fireTimeUnixMs) + "|" + (e.notification.autoCancel ? "1" : "0") + "|" +
               e.notification.intentData + "\n";
    return out;
}

inline std::string CheckNotifications(const std::filesystem::path& folder)
{
    using services::notifications::LocalNotifications;
    LocalNotifications first(folder);
    std::set<int> used;
    for (const auto* list : {&first.Scheduled(), &first.Tray()})
        for (const auto& e : *list)
            if (e.id < 1 || !used.insert(e.id).second)
                return "notifications: a saved id " + std::to_string(e.id) + " is not positive or not unique";
    services::notifications::Channel probe;
    probe.id = "probe";
    probe.name = "Probe";
    probe.importance = 3;
    probe.canShowBadge = false;
    probe.enableVibration = false;
    first.RegisterChannel(probe);
    int sent = first.Send({"probe", "", 0, true, ""}, "probe");
    if (sent < 1 || used.count(sent))
        return "notifications: Send gave the id " + std::to_string(sent) + ", which is not free";

    LocalNotifications restarted(folder);
    if (Describe(restarted.Scheduled()) != Describe(first.Scheduled()) ||
        Describe(restarted.Tray()) != Describe(first.Tray()))
        return "notifications: a restart did not read back what was saved";
    if (restarted.Permission() != first.Permission())
        return "notifications: a restart changed the permission";
    restarted.RegisterChannel(probe);
    int next = restarted.Send({"probe", "", 0, true, ""}, "probe");
    if (next < 1 || next == sent || used.count(next))
        return "notifications: after a restart Send gave the id " + std::to_string(next) + ", which is not free";
    return {};
}

// The rules, for `bytes` in every state file of `folder` (emptied first):
//   1. each stand-in starts over them without a crash;
//   2. what a stand-in keeps survives a restart as it was: the push token, the device id, the signed-in user, the
//      scheduled and shown notifications and the permission;
//   3. a push token is never empty, a device id has its 32 characters, and notification ids stay positive and
//      unique, including the ones given after the load.
inline std::string Check(std::string_view bytes, const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    for (const char* name : kFileNames)
        if (auto written = engine::Files::WriteAllText(folder / name, bytes); !written)
            return "cannot write the input: " + written.error();
    engine::App::Reset();  // what the stand-ins post is dropped, as one run's posts die with it

    {
        services::auth::LocalAuth first(folder);
        services::auth::LocalAuth restarted(folder);
        auto uid = [](const services::auth::LocalAuth& auth) {
            auto user = auth.CurrentUser();
            return user ? "user " + user->uid : std::string("nobody");
        };
        if (uid(first) != uid(restarted))
            return "auth: signed in as " + uid(first) + ", after a restart as " + uid(restarted);
        if (auto user = first.CurrentUser(); user && user->uid.empty())
            return "auth: signed in as a user without a uid";
    }
    {
        services::messaging::LocalMessaging first(folder);
        if (first.CurrentToken().empty())
            return "messaging: no token";
        if (services::messaging::LocalMessaging(folder).CurrentToken() != first.CurrentToken())
            return "messaging: the token changed across a restart";
    }
    {
        services::device::LocalDevice first(folder);
        if (first.UniqueId().size() != 32)
            return "device: an id of " + std::to_string(first.UniqueId().size()) + " characters";
        if (services::device::LocalDevice(folder).UniqueId() != first.UniqueId())
            return "device: the id changed across a restart";
    }
    {
        services::device::LocalPermissions permissions(folder);
        (void)permissions.Status("android.permission.CAMERA");
    }
    std::string broken = CheckNotifications(folder);
    engine::App::Reset();
    return broken;
}

} // namespace statefilecheck
