#pragma once

#include "services/common/StateFile.h"
#include "services/device/Permissions.h"

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace services::device {

// The run-time permission stand-in. A request that shows the dialog raises focus(false) on the next frame; on
// the frame after, the scripted answer (default granted) is stored and its callback runs, then focus(true)
// follows. A granted permission, or one denied with "don't ask again", answers on the next frame with no dialog
// and no focus change. Answers are kept in permissions.json, as a device keeps them.
class LocalPermissions : public Permissions {
public:
    // An empty folder keeps the answers in memory only.
    explicit LocalPermissions(std::filesystem::path dataFolder = {});

    bool Has(std::string_view name) const override { return Status(name) == PermissionStatus::Granted; }
    PermissionStatus Status(std::string_view name) const override;
    void Request(std::string_view name, engine::Owner owner, PermissionCallbacks callbacks) override;

    // --- controls ---
    // What the player answers to the next dialogs for this permission.
    void ScriptAnswer(std::string_view name, PermissionStatus answer);
    // Sets the stored state directly (granted in the settings, reinstalled...).
    void SetStatus(std::string_view name, PermissionStatus status);
    // "Request(name)", "Dialog(name)" in order.
    const std::vector<std::string>& Calls() const { return calls_; }

private:
    struct Waiting {
        engine::Owner owner;
        PermissionCallbacks callbacks;
    };
    static void Answer(const std::string& name, PermissionStatus status, const PermissionCallbacks& callbacks);
    void Save() const;

    common::StateFile file_;
    std::map<std::string, PermissionStatus, std::less<>> status_;
    std::map<std::string, PermissionStatus, std::less<>> answers_;
    std::map<std::string, std::vector<Waiting>, std::less<>> dialogs_;
    std::vector<std::string> calls_;
    engine::Lifetime life_;
};

} // namespace services::device
