#pragma once

#include "engine/core/Owner.h"

#include <functional>
#include <string>
#include <string_view>

namespace services::device {

namespace PermissionNames {
inline constexpr const char* Microphone = "android.permission.RECORD_AUDIO";
} // namespace PermissionNames

enum class PermissionStatus { NotAsked, Granted, Denied, DeniedDontAskAgain };

// One of them runs, with the permission's name, on a later frame.
struct PermissionCallbacks {
    std::function<void(const std::string&)> granted;
    std::function<void(const std::string&)> denied;
    std::function<void(const std::string&)> deniedDontAskAgain;
};

// Run-time permissions. While the system dialog is up the app has no focus, so a caller that must act on the
// answer can also do so when the focus comes back.
class Permissions {
public:
    virtual ~Permissions() = default;

    virtual bool Has(std::string_view name) const = 0;
    virtual PermissionStatus Status(std::string_view name) const = 0;
    virtual void Request(std::string_view name, engine::Owner owner, PermissionCallbacks callbacks) = 0;
};

} // namespace services::device
