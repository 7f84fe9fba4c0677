/*
 * Answers permission requests from stored states and scripted replies, playing the system dialog
 * over a few frames. Request either answers from the stored state or queues the caller under the
 * permission's name and opens one dialog for that name. When the dialog closes, the answer is
 * stored and saved before the waiting callers hear it. Owners are checked just before their
 * callbacks run, so a caller that has gone is skipped.
 */
#include "services/device/LocalPermissions.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "services/common/Deliver.h"

namespace services::device {

namespace {

const char* StatusName(PermissionStatus s)
{
    switch (s) {
    case PermissionStatus::NotAsked: return "NotAsked";
    case PermissionStatus::Granted: return "Granted";
    case PermissionStatus::Denied: return "Denied";
    case PermissionStatus::DeniedDontAskAgain: return "DeniedDontAskAgain";
    }
    return "NotAsked";
}

// An unknown name reads as NotAsked, so an unfamiliar entry in the saved file leads to a fresh
// dialog.
PermissionStatus StatusFromName(std::string_view name)
{
    for (auto s : {PermissionStatus::Granted, PermissionStatus::Denied, PermissionStatus::DeniedDontAskAgain})
        if (name == StatusName(s))
            return s;
    return PermissionStatus::NotAsked;
}

} // namespace

LocalPermissions::LocalPermissions(std::filesystem::path dataFolder)
{
    if (!dataFolder.empty())
        file_ = common::StateFile(std::move(dataFolder), "permissions.json");
    if (auto document = file_.Load())
        for (auto& [name, value] : document->items())
            if (value.is_string())
                status_[name] = StatusFromName(value.get<std::string>());
}

PermissionStatus LocalPermissions::Status(std::string_view name) const
{
    auto it = status_.find(name);
    return it == status_.end() ? PermissionStatus::NotAsked : it->second;
}

void LocalPermissions::Request(std::string_view nameView, engine::Owner owner, PermissionCallbacks callbacks)
{
    std::string name(nameView);
    calls_.push_back("Request(" + name + ")");
    PermissionStatus known = Status(name);
    // NotAsked and plain Denied fall through to the dialog, so a simple refusal can be asked
    // again.
    if (known == PermissionStatus::Granted || known == PermissionStatus::DeniedDontAskAgain) {
        engine::MainThread::Post(
            [this, name, owner, callbacks = std::move(callbacks)] {
                // The status is read again here, so a SetStatus made since the request decides
                // which callback runs.
                if (owner.Alive())
                    Answer(name, Status(name), callbacks);
            },
            life_);
        return;
    }
    auto& waiting = dialogs_[name];
    waiting.push_back({std::move(owner), std::move(callbacks)});
    if (waiting.size() > 1)
        return;  // the dialog is already up: one answer for all
    calls_.push_back("Dialog(" + name + ")");
    engine::App::QueueFocus(false);
    common::PostAfter(2, life_, [this, name] {
        auto answer = answers_.find(name);
        PermissionStatus status = answer == answers_.end() ? PermissionStatus::Granted : answer->second;
        if (status == PermissionStatus::NotAsked)
            status = PermissionStatus::Denied;  // backing out of the dialog
        // Stored before the callbacks run, so one that calls Has or Status sees the new answer.
        status_[name] = status;
        Save();
        engine::Log::Info("Permissions: " + name + " " + StatusName(status));
        // The list is taken out and its entry erased first. A callback that requests the same
        // permission again then opens a new dialog instead of growing the list being walked.
        auto asked = std::move(dialogs_[name]);
        dialogs_.erase(name);
        for (auto& w : asked)
            if (w.owner.Alive())
                Answer(name, status, w.callbacks);
        engine::App::QueueFocus(true);
    });
}

void LocalPermissions::ScriptAnswer(std::string_view name, PermissionStatus answer)
{
    answers_.insert_or_assign(std::string(name), answer);
}

void LocalPermissions::SetStatus(std::string_view name, PermissionStatus status)
{
    status_.insert_or_assign(std::string(name), status);
    Save();
}

void LocalPermissions::Answer(const std::string& name, PermissionStatus status, const PermissionCallbacks& callbacks)
{
    const std::function<void(const std::string&)>* fn = nullptr;
    switch (status) {
    case PermissionStatus::Granted: fn = &callbacks.granted; break;
    case PermissionStatus::DeniedDontAskAgain: fn = &callbacks.deniedDontAskAgain; break;
    case PermissionStatus::Denied:
    case PermissionStatus::NotAsked: fn = &callbacks.denied; break;
    }
    // Callers may leave callbacks unset; an empty one is skipped.
    if (fn && *fn)
        (*fn)(name);
}

void LocalPermissions::Save() const
{
    if (!file_.IsSet())
        return;
    engine::Json document = engine::Json::object();
    for (auto& [name, status] : status_)
        document[name] = StatusName(status);
    if (auto saved = file_.Save(document); !saved)
        engine::Log::Error("Permissions: cannot save: " + saved.error());
}

} // namespace services::device
