#pragma once

#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"
#include "engine/json/JsonView.h"
#include "services/db/DbEvent.h"
#include "services/db/DbRef.h"
#include "services/db/ListenerHandle.h"
#include "services/db/Snapshot.h"

namespace quillora {

// Mirrors the signed-in player's user record "/users/{uid}" into Globals::MyUser for the whole run, from the
// moment a registered player has an id token: every change on the server is copied at once, in one main-thread
// step. It also follows the player's inbox flag and this device's ban, and writes the presence heartbeat.
//
// One instance for the run: the first keeps itself (and its root object) across scene loads; a later one removes
// itself, so the listeners and the heartbeat are never doubled. At most one heartbeat runs; it ends at sign-out
// (RemoveListener), on a ban, and whenever the saved uid is empty, so no beat is written without a uid.
class UserDetails : public engine::Singleton<UserDetails, engine::SingletonPolicy::FirstWins> {
public:
    // The references carrying the record, inbox and banned-device listeners.
    services::db::DbRef firebaseRef;
    services::db::DbRef firebaseRefInbox;
    services::db::DbRef firebaseRefBannedDevice;
    // The record's device id has been compared once in this run.
    bool isDeviceIdUpdated = false;

    // Seconds between two wait checks for a registered player with a token.
    static constexpr float kLoginPollSeconds = 0.5f;
    // The shortest heartbeat interval.
    static constexpr int kMinHeartbeatSecs = 5;

    void Awake() override;
    void Start() override;

    // Checks at once and then every kLoginPollSeconds for a registered player with an id token and a uid; then
    // sets up the listeners and starts the heartbeat. Started at Start and again by RemoveListener.
    engine::Routine WaitForLoginThenSetupListener();
    // Adds the three listeners for the saved uid and this device (replacing any set before).
    void SetupListener();
    // Sign-out and account deletion: detaches the listeners, ends the heartbeat, forgets that a record has
    // arrived (the next player's Login waits for that player's record) and waits for the next player.
    void RemoveListener();

    // The listeners' handlers: a value, or a database error (logged; nothing changes).
    void UserDataUpdated(const services::db::Snapshot& snapshot);
    void UserDataUpdated(const services::db::DbError& error);
    void InboxStatusUpdated(const services::db::Snapshot& snapshot);
    void InboxStatusUpdated(const services::db::DbError& error);
    void BannedDeviceInfoUpdated(const services::db::Snapshot& snapshot);
    void BannedDeviceInfoUpdated(const services::db::DbError& error);

    // Steps of the copy: the VIP pass from the record, the next ad reward from the record's "nextAdReward".
    static void PopulateVipPassDetails(const engine::JsonView& record);
    static void SetNextAdRewardDetails(const engine::JsonView& nextAdReward);

    // The heartbeat: the server's time stamp to "/presence/{uid}/lastSeenAt" at once and then every interval,
    // until the device is banned or the uid is gone. Started by the set-up; use StartPresence to keep it single.
    engine::Routine SetPresence();
    // The metadata's users.heartbeatSecs, or kMinHeartbeatSecs when that is not larger.
    static int HeartbeatIntervalSecs();

    // The two settings the client owns in the record: "isNotificationEnabled" and "isNewGameRequestsEnabled".
    // Not awaited; nothing is written without a uid.
    void UpdateNotificationSetting(bool on);
    void UpdateNewGameRequestsSettings(bool on);

private:
    void StartWaitingForLogin();
    // Ends a running heartbeat before starting the new one.
    void StartPresence();
    void WriteUserSetting(const char* key, bool on);

    services::db::ListenerHandle userListener_;
    services::db::ListenerHandle inboxListener_;
    services::db::ListenerHandle bannedDeviceListener_;
    engine::RoutineHandle waitRoutine_;
    engine::RoutineHandle presenceRoutine_;
};

} // namespace quillora
