/*
 * Imitates a device's notification service in memory, backed by a JSON file. Send puts an entry in
 * scheduled_, a per-frame check moves it to tray_ once its fire time comes, and Tap turns a tray
 * entry into the last intent and brings the app back to the front. An id is unique across both
 * lists, which TakeId and Load uphold together. Changes to the lists or the permission are
 * followed by Save, while channels, history, the last intent and the call log are not written and
 * start empty after a restart.
 */
#include "services/notifications/LocalNotifications.h"

#include "engine/core/App.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/Log.h"
#include "engine/json/JsonView.h"
#include "services/common/Deliver.h"
#include "services/common/WallClock.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <set>

namespace services::notifications {

namespace {

// These names go into the saved file, so they must match the ones PermissionFromName reads.
const char* PermissionName(NotificationPermission p)
{
    switch (p) {
    case NotificationPermission::NotAsked: return "NotAsked";
    case NotificationPermission::Granted: return "Granted";
    case NotificationPermission::Denied: return "Denied";
    }
    return "NotAsked";
}

NotificationPermission PermissionFromName(const std::string& name)
{
    if (name == "Granted")
        return NotificationPermission::Granted;
    if (name == "Denied")
        return NotificationPermission::Denied;
    // Missing or unknown text counts as not asked, so the next request shows the dialog again.
    return NotificationPermission::NotAsked;
}

// The keys must stay the same as in EntryFromJson, or saved entries lose fields or are dropped at
// the next start.
engine::Json EntryToJson(const LocalNotifications::Entry& e)
{
    return {{"id", e.id},
            {"channel", e.channel},
            {"title", e.notification.title},
            {"text", e.notification.text},
            {"fireTime", e.notification.fireTimeUnixMs},
            {"autoCancel", e.notification.autoCancel},
            {"intentData", e.notification.intentData}};
}

// Nothing for an entry that is not an object with an id the stand-in could have given (a whole number from 1).
std::optional<LocalNotifications::Entry> EntryFromJson(engine::JsonView j)
{
    const engine::Json* id = j["id"].Raw();
    // The range is tested on the wide value before AsInt narrows it: 2147483648 is refused here
    // rather than turned into some other id. 1.5 and "7" fail the integer test.
    if (!j.IsObject() || !id || !id->is_number_integer() || j["id"].AsLong() < 1 || j["id"].AsLong() > INT_MAX)
        return std::nullopt;
    LocalNotifications::Entry e;
    e.id = j["id"].AsInt();
    e.channel = j["channel"].Text();
    e.notification.title = j["title"].Text();
    e.notification.text = j["text"].Text();
    e.notification.fireTimeUnixMs = j["fireTime"].AsLong();
    // A null value reads as true, the default in Notification.
    e.notification.autoCancel = j["autoCancel"].IsNull() || j["autoCancel"].AsBool();
    e.notification.intentData = j["intentData"].Text();
    return e;
}

} // namespace

LocalNotifications::LocalNotifications(std::filesystem::path dataFolder)
{
    if (!dataFolder.empty())
        file_ = common::StateFile(std::move(dataFolder), "notifications.json");
    // Loaded before the hook is added, so the first check sees the restored entries; those that
    // came due while the client was closed reach the tray then.
    Load();
    frameHook_ = engine::FrameHooks::Add(engine::FramePhase::Posts, [this] { CheckDue(); });
}

void LocalNotifications::Initialize()
{
    calls_.push_back("Initialize");
    initialized_ = true;
}

void LocalNotifications::RegisterChannel(const Channel& channel)
{
    calls_.push_back("RegisterChannel(" + channel.id + ")");
    // Registering an id again replaces its channel.
    channels_.insert_or_assign(channel.id, channel);
}

int LocalNotifications::Send(const Notification& notification, std::string_view channel)
{
    calls_.push_back("Send(" + std::string(channel) + ")");
    // Channels are not saved, so they must be registered after each start before sending. The 0
    // returned here cannot clash with a real id, as those start at 1.
    if (!channels_.count(std::string(channel))) {
        engine::Log::Error("Notifications: no channel \"" + std::string(channel) + "\"; nothing scheduled");
        return 0;
    }
    int id = TakeId();
    // The fire time is not checked: one already past, including the default 0, is displayed by the
    // next CheckDue.
    scheduled_.push_back({id, std::string(channel), notification});
    Save();
    engine::Log::Info("Notifications: #" + std::to_string(id) + " scheduled on " + std::string(channel));
    return id;
}

void LocalNotifications::CancelScheduled(int id)
{
    calls_.push_back("CancelScheduled(" + std::to_string(id) + ")");
    // The file is written only if an entry was removed.
    if (std::erase_if(scheduled_, [id](const Entry& e) { return e.id == id; }) > 0)
        Save();
}

void LocalNotifications::CancelAllScheduled()
{
    calls_.push_back("CancelAllScheduled");
    scheduled_.clear();
    Save();
}

void LocalNotifications::CancelAllDisplayed()
{
    calls_.push_back("CancelAllDisplayed");
    // Clears the tray only; history_ keeps the entries.
    tray_.clear();
    Save();
}

engine::Future<NotificationPermission> LocalNotifications::RequestPermission(engine::Owner owner)
{
    calls_.push_back("RequestPermission");
    if (permission_ != NotificationPermission::NotAsked) {
        return common::Answer<NotificationPermission>(life_, std::move(owner), [this] {
            return engine::Future<NotificationPermission>::Completed(permission_);
        });
    }
    engine::Promise<NotificationPermission> promise;
    // The list keeps a copy of the promise, and completing that copy fulfils the future returned
    // below. With two requests before the answer, the first opens the dialog, the second finds a
    // size of 2 and just waits.
    waiting_.emplace_back(promise, std::move(owner));
    if (waiting_.size() > 1)
        return promise.GetFuture();  // the dialog is already up: one answer for all
    // The system dialog takes the focus on the next frame, the answer comes on the one after, then the focus
    // returns.
    engine::App::QueueFocus(false);
    common::PostAfter(2, life_, [this] {
        // The scripted answer is read when the dialog closes, so one set while it is up still
        // counts.
        if (permission_ == NotificationPermission::NotAsked)
            permission_ = permissionAnswer_;
        Save();
        engine::Log::Info(std::string("Notifications: permission ") + PermissionName(permission_));
        // Moved out first, because a completed caller may request again and add to waiting_.
        // Callers whose owner has gone are skipped and their futures stay open.
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& [p, o] : waiting)
            if (o.Alive())
                p.Complete(permission_);
        engine::App::QueueFocus(true);
    });
    return promise.GetFuture();
}

bool LocalNotifications::Tap(int id, Extras extras)
{
    auto it = std::find_if(tray_.begin(), tray_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == tray_.end()) {
        engine::Log::Warning("Notifications: #" + std::to_string(id) + " is not in the tray");
        return false;
    }
    // Copied out before the erase below, which invalidates the iterator. Without autoCancel the
    // entry stays in the tray and can be tapped again.
    lastIntent_ = NotificationIntent{it->id, it->channel, it->notification};
    if (it->notification.autoCancel) {
        tray_.erase(it);
        Save();
    }
    // The extras are handed over before the pause and focus events are queued, so they are in
    // place when the app reacts to its return.
    if (tapHandOff_)
        tapHandOff_(*lastIntent_, extras);
    engine::App::QueuePause(false);
    engine::App::QueueFocus(true);
    return true;
}

void LocalNotifications::CheckDue()
{
    if (scheduled_.empty())
        return;
    const int64_t now = common::WallClock::NowUnixMillis();
    std::vector<Entry> due;
    std::erase_if(scheduled_, [&](const Entry& e) {
        // An entry is due at the exact millisecond: with now at 1000, a fire time of 1000 is
        // displayed and 1001 waits.
        if (e.notification.fireTimeUnixMs > now)
            return false;
        due.push_back(e);
        return true;
    });
    if (due.empty())
        return;
    for (auto& e : due) {
        tray_.push_back(e);
        history_.push_back(e);
    }
    // The lists and the file are complete before the first event is raised. A handler may
    // therefore send or cancel notifications, and the loop below is unaffected because it walks
    // the local copy.
    Save();
    for (auto& e : due) {
        engine::Log::Info("Notifications: #" + std::to_string(e.id) + " displayed");
        Displayed.Raise(e.id);
    }
}

int LocalNotifications::TakeId()
{
    // Ids grow up to the last int, then start again at 1, passing over the ones still scheduled or in the tray.
    auto inUse = [this](int id) {
        auto same = [id](const Entry& e) { return e.id == id; };
        return std::any_of(scheduled_.begin(), scheduled_.end(), same) ||
               std::any_of(tray_.begin(), tray_.end(), same);
    };
    for (;;) {
        int id = nextId_;
        // Advanced before the test, so a taken id is not tried again at once. With nextId_ at
        // 2147483647, that id is tried first, then 1; if 1 is still in the tray, the result is 2.
        nextId_ = id == INT_MAX ? 1 : id + 1;
        if (!inUse(id))
            return id;
    }
}

void LocalNotifications::Load()
{
    auto document = file_.Load();
    if (!document)
        return;
    engine::JsonView saved(*document);
    permission_ = PermissionFromName(saved["permission"].Text());
    // An id names one notification: a second entry with an id already read is no more the stand-in's than a
    // malformed one.
    std::set<int> ids;
    auto readEntries = [&ids](engine::JsonView list, std::vector<Entry>& into) {
        for (auto j : list.Values()) {
            auto entry = EntryFromJson(j);
            // The id is recorded only for a well-formed entry, so a malformed one does not block a
            // later good one. The set spans both lists and the scheduled ones are read first, so
            // they win over a tray entry with the same id.
            if (entry && ids.insert(entry->id).second)
                into.push_back(std::move(*entry));
            else
                engine::Log::Warning("Notifications: dropped a malformed saved entry");
        }
    };
    readEntries(saved["scheduled"], scheduled_);
    readEntries(saved["tray"], tray_);
    // In 64 bits: an entry saved with the last int must not overflow the next id.
    int64_t next = std::max<int64_t>(1, saved["nextId"].AsInt());
    for (auto* list : {&scheduled_, &tray_})
        for (auto& e : *list)
            next = std::max<int64_t>(next, int64_t{e.id} + 1);
    // The next id is past every restored one: a saved 4 with a tray entry 9 gives 10. An entry
    // with id 2147483647 gives 2147483648, which restarts at 1, and TakeId then skips the ids in
    // use.
    nextId_ = next > INT_MAX ? 1 : static_cast<int>(next);
}

void LocalNotifications::Save() const
{
    if (!file_.IsSet())
        return;
    // Created as arrays, so an empty list is saved as an empty array rather than null.
    engine::Json scheduled = engine::Json::array(), tray = engine::Json::array();
    for (auto& e : scheduled_)
        scheduled.push_back(EntryToJson(e));
    for (auto& e : tray_)
        tray.push_back(EntryToJson(e));
    engine::Json document = {{"nextId", nextId_},
                             {"permission", PermissionName(permission_)},
                             {"scheduled", scheduled},
                             {"tray", tray}};
    // A failed write is only logged. The state in memory stands, and the next Save writes the
    // whole document again.
    if (auto saved = file_.Save(document); !saved)
        engine::Log::Error("Notifications: cannot save: " + saved.error());
}

} // namespace services::notifications
