/*
 * Keeps Globals in step with the signed-in player's database nodes. Start runs a routine that
 * polls until the login is complete, then adds three listeners (user record, unread inbox mark,
 * device ban) and starts the heartbeat. Each valid record overwrites the player's fields in
 * Globals::MyUser and ends by raising Globals::UserDetailsUpdatedEvent, while the ban listener can
 * also change the scene, and its flag ends the heartbeat. RemoveListener takes the listeners away
 * and goes back to waiting, so the next login passes through the same steps.
 */
#include "game/account/UserDetails.h"

#include "game/account/CommonCloudApis.h"
#include "game/account/FirebaseManager.h"
#include "game/account/FirebaseNotificationsManager.h"
#include "game/account/LocalNotificationsManager.h"
#include "game/account/TurnsMetadata.h"
#include "game/drawing/UtilsColors.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsDevice.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsScenes.h"

#include "engine/core/GameObject.h"
#include "services/db/DbValue.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace quillora {

namespace {

// The keys of the next ad reward, in the order that decides when the object holds several.
const std::array<const std::string*, 4> kAdRewardKeys{
    &Constants::AdRewardItemType::Coin,
    &Constants::AdRewardItemType::Score2x,
    &Constants::AdRewardItemType::Bomb,
    &Constants::AdRewardItemType::ChangeGuess,
};

// All three are needed: the uid is part of the listened paths, and a uid without a registered user
// or a token does not count as a finished login.
bool IsReadyToListen()
{
    return Config::IsRegisteredUser() && !Globals::SignInToken.empty() && !Config::Uid().empty();
}

// A ban is a boolean, also as the text "true" or "false"; anything else is no answer at all.
std::optional<bool> BanValue(const engine::JsonView& value)
{
    if (value.IsBool())
        return value.AsBool();
    if (value.IsString()) {
        std::string text = value.Text();
        // The lambda takes unsigned char because tolower is undefined for negative values, which a
        // plain char can hold for non-ASCII text. "TRUE" thus becomes "true" and counts as a ban,
        // while "1" falls through to no answer.
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        if (text == "true")
            return true;
        if (text == "false")
            return false;
    }
    return std::nullopt;
}

} // namespace

void UserDetails::Awake()
{
    if (Instance() != this) {
        Utils::LogError("UserDetails already exists. Removing this one");
        engine::Destroy(*this);
        return;
    }
    // Where it is the root of its object it keeps itself; as a child it lives with the persistent root it sits on.
    if (!gameObject().parent())
        engine::DontDestroyOnLoad(gameObject());
}

void UserDetails::Start()
{
    // A duplicate that Awake has given up must not begin a second wait, which would add a second
    // set of listeners.
    if (Instance() != this)
        return;
    StartWaitingForLogin();
}

void UserDetails::StartWaitingForLogin()
{
    // Stopping the earlier wait first keeps a single one alive; two would both reach SetupListener
    // after the same login.
    StopRoutine(waitRoutine_);
    waitRoutine_ = StartRoutine(WaitForLoginThenSetupListener());
}

engine::Routine UserDetails::WaitForLoginThenSetupListener()
{
    // The test comes before the wait, so a player who is already signed in gets the listeners
    // without a delay.
    while (!IsReadyToListen())
        co_await engine::WaitForSeconds(kLoginPollSeconds);
    SetupListener();
    StartPresence();
    if (LocalNotificationsManager::ShouldCallRegister()) {
        if (FirebaseNotificationsManager* push = FirebaseNotificationsManager::Instance())
            push->Register();
        else
            Utils::LogError("FirebaseNotificationsManager is not available, not registering for push messages");
    }
    // Reached after every completed wait, whether or not push registration was wanted or possible.
    LocalNotificationsManager::CancelAllNotification();
}

// The uid is built into the paths here, so the listeners stay with this player until
// RemoveListener runs and a new wait leads back here. The ban is looked up by device instead, and
// therefore holds for whichever account signs in on it.
void UserDetails::SetupListener()
{
    const std::string uid = Config::Uid();
    Utils::LogProd("setting up for: " + uid);
    // The handlers capture this, so each listener is registered with this object as its owner.
    const engine::Owner owner(this);

    firebaseRef = FirebaseManager::GetPathReference("/users/" + uid);
    userListener_ = firebaseRef.OnValue(
        owner, [this](const services::db::Snapshot& s) { UserDataUpdated(s); },
        [this](const services::db::DbError& e) { UserDataUpdated(e); });

    firebaseRefInbox = FirebaseManager::GetPathReference("/adminMessages/" + uid + "/isUnread");
    inboxListener_ = firebaseRefInbox.OnValue(
        owner, [this](const services::db::Snapshot& s) { InboxStatusUpdated(s); },
        [this](const services::db::DbError& e) { InboxStatusUpdated(e); });

    firebaseRefBannedDevice = FirebaseManager::GetPathReference("/bannedDevices/" + Utils::GetDeviceIdentifier());
    bannedDeviceListener_ = firebaseRefBannedDevice.OnValue(
        owner, [this](const services::db::Snapshot& s) { BannedDeviceInfoUpdated(s); },
        [this](const services::db::DbError& e) { BannedDeviceInfoUpdated(e); });
}

// Call it once the sign-in data is cleared: the new wait tests IsReadyToListen straight away, and
// if the old uid and token were still there it would listen to the same player again.
void UserDetails::RemoveListener()
{
    Utils::LogProd("Removing user details listeners");
    // The listeners go before the flag is cleared, since a record arriving afterwards would set
    // IsUserInfoAvailable again.
    userListener_.Remove();
    inboxListener_.Remove();
    bannedDeviceListener_.Remove();
    StopRoutine(presenceRoutine_);
    // The record that arrived belongs to the player who left.
    Globals::IsUserInfoAvailable = false;
    StartWaitingForLogin();
}

// A read error leaves the last mirrored record in place.
void UserDetails::UserDataUpdated(const services::db::DbError& error) { Utils::LogError(error.message); }

void UserDetails::UserDataUpdated(const services::db::Snapshot& snapshot)
{
    // A missing record changes nothing either: the earlier values and flags stay as they were.
    if (!snapshot.Exists()) {
        Utils::LogProd("Got null value in UserDataUpdated. Assuming user was deleted.");
        return;
    }
    const engine::JsonView record = snapshot.View();
    if (!record.IsObject()) {
        Utils::LogError("UserDataUpdated: the user record is not an object. Ignoring it");
        return;
    }
    // Set only after both checks above, so neither flag is raised for a missing or malformed
    // record.
    Globals::IsUserInfoAvailable = true;
    Globals::IsNewUserDataAvailable = true;

    User& user = Globals::MyUser;
    user.DisplayName = record["displayName"].OptText();
    user.AvatarUrl = record["avatarUrl"].OptText();
    user.Coins = record["coins"].AsInt();
    user.Trophies = record["trophies"].AsInt();
    user.Bombs = record["bombs"].AsInt();
    user.ScoreMultipliers = record["2xMultipliers"].AsInt();
    user.ChangeGuesses = record["changeGuesses"].AsInt();
    user.StreakDayCount = record["streakDayCount"].AsInt();
    user.IsStreakBroken = record["isStreakBroken"].AsBool();
    user.InviteLink = record["inviteLink"].OptText();
    user.InviteId = record["inviteId"].OptText();

    PopulateVipPassDetails(record);

    // Compared only with the first valid record this object receives. The flag is set before the
    // update is requested, so a later record, including one caused by that update, does not
    // request it again.
    if (!isDeviceIdUpdated) {
        isDeviceIdUpdated = true;
        const std::optional<std::string> recordDeviceId = record["deviceId"].OptText();
        const std::string deviceId = Utils::GetDeviceIdentifier();
        // A record without a device id also counts as different, because an empty optional never
        // equals a string; UpdateDeviceId then receives the empty optional.
        if (recordDeviceId != deviceId) {
            Utils::LogProd("DeviceId changed. old: " + recordDeviceId.value_or("") + ", new: " + deviceId);
            if (CommonCloudApis* apis = CommonCloudApis::Instance())
                apis->UpdateDeviceId(recordDeviceId);
            else
                Utils::LogError("CommonCloudApis is not available, the device id is not updated");
        }
    }

    // A record without the key leaves the rating in Config as it is.
    if (record.Has("contentRating"))
        Config::SetAdContentRating(record["contentRating"].Text());

    // A record without "turns" means a full set, not none: with a MaxCount of 5 the player gets 5
    // and no refill time. Before the metadata has loaded MaxCount is 0, and so is the count.
    if (const engine::JsonView turns = record["turns"]; !turns.IsNull()) {
        user.Turns.Count = turns["count"].AsInt();
        user.Turns.NextRefillTime = turns["nextRefillTime"].AsLong();
        user.Turns.IsInfinite = turns["isInfinite"].AsBool();
    } else {
        user.Turns.Count = TurnsMetadata::MaxCount;
        user.Turns.NextRefillTime = 0;
        user.Turns.IsInfinite = false;
    }

    // Lists are built locally and then moved in, so each record replaces the previous list instead
    // of adding to it.
    std::vector<std::string> colors;
    for (engine::JsonView code : record["colors"].Values())
        colors.push_back(code.Text());
    // For example, a record with A and B and free colours B and C gives A, B, C. The comparison is
    // on exact text, so a code that differs only in letter case is added as well.
    for (const std::string& free : Utils::GetFreeColors())
        if (std::find(colors.begin(), colors.end(), free) == colors.end())
            colors.push_back(free);
    user.Colors = std::move(colors);

    std::vector<int> emojis;
    // The free ids 1 to NumFreeEmojis stand in only when the record has no list. A list that
    // exists is taken as it is: one holding just 7 gives just 7, unlike the colours, where free
    // ones are added.
    if (const engine::JsonView list = record["emojis"]; !list.IsNull()) {
        for (engine::JsonView id : list.Values())
            emojis.push_back(id.AsInt());
    } else {
        for (int id = 1; id <= Constants::NumFreeEmojis; ++id)
            emojis.push_back(id);
    }
    user.Emojis = std::move(emojis);

    user.InactiveVipPassesCount = record["inactiveVipPasses"].AsInt();

    std::vector<int> avatars;
    for (engine::JsonView id : record["avatars"].Values())
        avatars.push_back(id.AsInt());
    user.Avatars = std::move(avatars);

    SetNextAdRewardDetails(record["nextAdReward"]);

    // While the main menu is the active scene its profile strip is refreshed here (MainMenuHandler::SetProfileData),
    // once the main menu exists.

    Config::SetRegisteredUserGuid(Config::Uid());

    // Both debug fields change together and only when the record names a device; otherwise their
    // earlier values stay.
    if (record.Has("adDebugDeviceId")) {
        user.AdDebugDeviceId = record["adDebugDeviceId"].Text();
        user.IsAdDebuggingEnabled = record["isAdDebuggingEnabled"].AsBool();
    }

    // Screens that show what the record holds (the rewarded-ad buttons' next offer) follow every copy.
    Globals::UserDetailsUpdatedEvent.Raise();
}

// The presence of "vipPass" alone makes the pass active; the expiry is stored but not compared
// with the clock here. Without the node the whole struct is reset, so no frame or border of an
// earlier pass remains.
void UserDetails::PopulateVipPassDetails(const engine::JsonView& record)
{
    VipPassDetails& pass = Globals::MyUser.VipPass;
    const engine::JsonView vipPass = record["vipPass"];
    if (vipPass.IsNull()) {
        pass = VipPassDetails{};
        return;
    }
    Utils::LogProd("Found vip pass details");
    pass.IsActive = true;
    pass.Expiry = vipPass["expiry"].AsLong();
    pass.AvatarBorderId = vipPass["avatarBorderId"].AsInt();
    pass.FrameId = vipPass["frameId"].AsInt();
    pass.NameAnimationId = vipPass["nameAnimationId"].AsInt();
}

void UserDetails::SetNextAdRewardDetails(const engine::JsonView& nextAdReward)
{
    // The first key found wins, so an object with both a coin and a bomb entry offers the coins.
    // With none of the keys the previous offer stays and an error is logged.
    for (const std::string* key : kAdRewardKeys) {
        if (nextAdReward.Has(*key)) {
            Globals::MyUser.NextAdRewardItemType = *key;
            Globals::MyUser.NextAdRewardItemCount = nextAdReward[*key].AsInt();
            return;
        }
    }
    Utils::LogError("Next ad reward item not found in user data.");
}

void UserDetails::InboxStatusUpdated(const services::db::DbError& error)
{
    Utils::LogError("Error fetching inbox status: " + error.message);
}

void UserDetails::InboxStatusUpdated(const services::db::Snapshot& snapshot)
{
    const std::string raw = snapshot.RawJson().value_or("");
    Utils::LogProd("Inbox unread status: " + raw);
    // Compares the raw JSON, so only a boolean true counts. A missing node gives false, and so
    // does the text "true", whose raw form carries its quotes.
    Globals::IsUnreadMessageAvailable = raw == "true";
}

void UserDetails::BannedDeviceInfoUpdated(const services::db::DbError& error)
{
    Utils::LogError("Error fetching banned device status: " + error.message);
    // A failed read counts as not banned, so a database error does not lock the player out.
    Globals::MyUser.IsBannedDevice = false;
}

void UserDetails::BannedDeviceInfoUpdated(const services::db::Snapshot& snapshot)
{
    if (!snapshot.Exists()) {
        Globals::MyUser.IsBannedDevice = false;
        return;
    }
    const engine::JsonView value = snapshot.View();
    Utils::LogDev("device banned status: " + value.Text());
    const std::optional<bool> banned = BanValue(value);
    // An unreadable value keeps the previous ban state, unlike a missing node, which clears it.
    if (!banned) {
        Utils::LogError("Banned device status is not a boolean. Ignoring it");
        return;
    }
    // Stored before any scene change, as SetPresence tests it too: a ban ends the heartbeat at its
    // next round, up to one interval later.
    Globals::MyUser.IsBannedDevice = *banned;
    if (*banned) {
        Utils::LoadScene(Constants::SceneName::BannedDevice);
        return;
    }
    // Only a lifted ban leads back to the main menu: a device that was never banned stays where it is, whether
    // the node is read at set-up (in Login, before the record) or rewritten during a game.
    if (Utils::GetCurrentSceneName() == Constants::SceneName::BannedDevice)
        Utils::LoadScene(Constants::SceneName::MainMenu);
}

void UserDetails::StartPresence()
{
    // Replaces a running heartbeat, so that there is never more than one writing.
    StopRoutine(presenceRoutine_);
    presenceRoutine_ = StartRoutine(SetPresence());
}

int UserDetails::HeartbeatIntervalSecs()
{
    // Without loaded metadata or the key this reads 0, and the minimum applies. The floor also
    // catches negative values, which would otherwise make SetPresence write without pause.
    const int secs = engine::JsonView(Globals::Metadata)["users"]["heartbeatSecs"].AsInt();
    return secs <= kMinHeartbeatSecs ? kMinHeartbeatSecs : secs;
}

engine::Routine UserDetails::SetPresence()
{
    // Read once per start: a changed interval in the metadata takes effect only when StartPresence
    // runs again.
    const int interval = HeartbeatIntervalSecs();
    while (true) {
        if (Globals::MyUser.IsBannedDevice) {
            Utils::LogDev("stopping the set presence thread");
            co_return;
        }
        // Read anew each round, so the loop ends once the uid is gone instead of writing to a path
        // with an empty player part.
        const std::string uid = Config::Uid();
        if (uid.empty()) {
            Utils::LogDev("No uid, stopping the set presence thread");
            co_return;
        }
        (void)FirebaseManager::GetPathReference("/presence/" + uid + "/lastSeenAt")
            .SetValue(services::db::ServerTimestamp{});
        co_await engine::WaitForSeconds(static_cast<float>(interval));
    }
}

void UserDetails::UpdateNotificationSetting(bool on) { WriteUserSetting("isNotificationEnabled", on); }

void UserDetails::UpdateNewGameRequestsSettings(bool on) { WriteUserSetting("isNewGameRequestsEnabled", on); }

// Writes the single key below the user's record and leaves its other fields alone. Without a uid
// the setting is dropped with a log entry, and the outcome of the write itself is not looked at.
void UserDetails::WriteUserSetting(const char* key, bool on)
{
    const std::string uid = Config::Uid();
    if (uid.empty()) {
        Utils::LogError(std::string("No uid, ") + key + " is not written");
        return;
    }
    (void)FirebaseManager::GetRootReference().Child("users").Child(uid).Child(key).SetValue(on);
}

} // namespace quillora
