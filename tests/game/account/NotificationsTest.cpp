/*
 * Checks push token reports, the notification permission, the channel and the scheduled reminders
 * on an app that has gone through start-up. The tests act through the two managers, a popup action
 * or the Utils helpers. They read the outcome from the requests that reached the test server, from
 * what the local device services recorded, and from Config. Config also steers the outcome: the
 * stored token, the asked and denied flags and the reminder switch decide what happens next, so
 * tests set them before they act. Work that takes time needs app->Advance() before its result is
 * checked.
 */
#include "tests/game/account/StartupFixture.h"

#include "game/account/FirebaseNotificationsManager.h"
#include "game/account/LocalNotificationsManager.h"
#include "game/foundation/PopupActions.h"
#include "game/foundation/UtilsRouting.h"

#include "engine/core/Clock.h"
#include "services/device/LocalPermissions.h"
#include "services/messaging/PushMessage.h"
#include "services/notifications/LocalNotifications.h"

namespace accounttest {

using quillora::Config;
using quillora::FirebaseNotificationsManager;
using quillora::Globals;
using quillora::LocalNotificationsManager;
using services::device::PermissionStatus;

// The notification managers as start-up leaves them, with a signed-in player "uid-n" and an id token.
class NotificationsTest : public StartupTest {
protected:
    // Start-up runs to the login scene before the player is set, so it runs without a signed-in
    // player. If that scene is not reached, the fatal failure keeps the test body from running.
    void SetUp() override
    {
        StartupTest::SetUp();
        StartApp();
        ASSERT_TRUE(RunUntilScene(Scene::Login));
        Config::SetUid("uid-n");
        Globals::SignInToken = "id-token-for-uid-n-1234567890";
        ReplyToTokenReports(0);
    }

    // The HTTP status is 200 in either case; the "success" field carries the answer. With 0 the
    // token is stored, and 4 is handled as a refusal. A later call replaces the reply, which lets
    // a test override the 0 from SetUp().
    void ReplyToTokenReports(int code)
    {
        server.On("/api/user/uid-n/updateFCMRegToken",
                  testsupport::Reply{200, R"({"success":)" + std::to_string(code) + "}", "application/json", {}});
    }
    std::vector<testsupport::RecordedRequest> TokenReports() const
    {
        return RequestsTo("/api/user/uid-n/updateFCMRegToken");
    }
    static FirebaseNotificationsManager& Push() { return *FirebaseNotificationsManager::Instance(); }
    static LocalNotificationsManager& Local() { return *LocalNotificationsManager::Instance(); }
    // A cast to a reference throws if another implementation is installed, so a wrong set-up shows
    // at once instead of as a null pointer.
    static services::notifications::LocalNotifications& Device()
    {
        return dynamic_cast<services::notifications::LocalNotifications&>(services::Services::Notifications());
    }
    static services::device::LocalPermissions& Permissions()
    {
        return dynamic_cast<services::device::LocalPermissions&>(services::Services::Permissions());
    }
    static constexpr const char* kPermission = "android.permission.POST_NOTIFICATIONS";
};

// Config::FCMToken() is what tells a new token from a known one. An accepted report stores the
// token there, so the next Register() finds the two equal and sends nothing.
TEST_F(NotificationsTest, ANewTokenIsReportedOnceAndOnlyTheFirstReportTurnsTheRemindersOn)
{
    Push().Register();
    app->Advance(3);
    ASSERT_EQ(TokenReports().size(), 1u);
    const Json body = BodyOf(TokenReports()[0]);
    EXPECT_EQ(KeysOf(body), (std::vector<std::string>{"token", "deviceId"}));
    EXPECT_EQ(body["token"], Messaging().CurrentToken());
    EXPECT_EQ(Config::FCMToken(), Messaging().CurrentToken());
    // Reporting the first token also turns the reminders on. The second half of the test makes
    // sure that a later token does not override the player's own choice.
    EXPECT_TRUE(Config::IsNotificationOn());

    // The player turns the reminders off; a rotated token is reported but leaves them off.
    Config::SetIsNotificationOn(false);
    Messaging().RotateToken();
    app->Advance(2);
    // The count is asserted before the second entry is read, since indexing past the end would be
    // undefined.
    ASSERT_EQ(TokenReports().size(), 2u);
    EXPECT_EQ(BodyOf(TokenReports()[1])["token"], Messaging().CurrentToken());
    EXPECT_EQ(Config::FCMToken(), Messaging().CurrentToken());
    EXPECT_FALSE(Config::IsNotificationOn());

    // Registering again finds the same token and sends nothing.
    Push().Register();
    app->Advance(3);
    EXPECT_EQ(TokenReports().size(), 2u);
    EXPECT_TRUE(AppLogHas("Got same fcm token. Ignoring."));
}

TEST_F(NotificationsTest, TheReportWaitsForAUidAndAnIdTokenAndARefusalStoresNothing)
{
    // The uid from SetUp() stays, so the missing id token alone has to hold the report back.
    Globals::SignInToken.clear();
    ReplyToTokenReports(4);
    Push().Register();
    // Five seconds pass without a report, yet the attempt is not given up: once the id token is
    // there, 1.5 seconds are enough for it to go out.
    app->Advance(5);
    EXPECT_TRUE(TokenReports().empty());
    EXPECT_TRUE(AppLogHas("Uid or signInToken is empty. Waiting to send fcm token"));
    Globals::SignInToken = "id-token-for-uid-n-1234567890";
    app->Advance(1.5);
    ASSERT_EQ(TokenReports().size(), 1u);
    // The refused token is not stored, and the reminders are not turned on either.
    EXPECT_EQ(Config::FCMToken(), "");
    EXPECT_FALSE(Config::IsNotificationOn());
    EXPECT_TRUE(AppLogHas("ERROR: Update Fcm token failed. resp: "));
}

TEST_F(NotificationsTest, AFailingTokenRequestIsLoggedAndReportsNothing)
{
    Config::SetFCMToken(Messaging().CurrentToken());  // the subscription's own delivery is the known token
    Messaging().FailNextGetToken("SERVICE_NOT_AVAILABLE");
    Push().Register();
    app->Advance(3);
    // The stored token equals the current one, so nothing else has a reason to report, and an
    // empty list shows that the failed request sends nothing.
    EXPECT_TRUE(TokenReports().empty());
    EXPECT_TRUE(AppLogHas("ERROR: GetToken failed: SERVICE_NOT_AVAILABLE"));
}

TEST_F(NotificationsTest, AMessageInTheForegroundShowsItsToastOnceHoweverOftenRegisterRuns)
{
    using Data = std::vector<std::pair<std::string, std::string>>;
    // One pushed message and the toast it must lead to while the app is running. `opened` marks a
    // message that the player came in through.
    struct Case {
        Data data;
        bool opened;
        const char* toast;  // nullptr: none
    };
    // The player sits in room party-1. The first case invites to that same room and must stay
    // silent, while the second names party-2 and shows its own text.
    Globals::PartyRoomDetails.RoomId = "party-1";
    const Case cases[] = {
        {{{"action", "enterRoom"}, {"roomType", "party"}, {"roomId", "party-1"}, {"toastBody", "Join us"}}, false, nullptr},
        {{{"action", "enterRoom"}, {"roomType", "party"}, {"roomId", "party-2"}, {"toastBody", "Join us"}}, false, "Join us"},
        {{{"action", "enterRoom"}, {"roomType", "async"}, {"roomId", "r1"}}, false, "New 1 vs 1 action available"},
        {{}, false, "New 1 vs 1 action available"},
        {{{"action", "enterRoom"}, {"roomType", "party"}, {"roomId", "party-2"}, {"toastBody", "Join us"}}, true, nullptr},
    };
    // Registered twice on purpose: if each call added another handler, one message would show two
    // toasts and the exact comparison below would fail.
    Push().Register();
    Push().Register();
    Local().AskPerm(true);
    app->Advance(3);
    for (const Case& c : cases) {
        // Emptied for each message, so a toast from one case can't count for the next.
        toasts.clear();
        services::messaging::PushMessage message;
        message.data = c.data;
        message.notificationOpened = c.opened;
        Messaging().DeliverMessage(message);
        app->RunFrames(2);
        if (c.toast) {
            EXPECT_EQ(toasts, std::vector<std::string>{c.toast});
        } else {
            EXPECT_TRUE(toasts.empty());
        }
    }
}

TEST_F(NotificationsTest, AnUnforcedPermissionRequestAsksOnceNeverAfterADenialAndOnlyWhileSomethingIsMissing)
{
    // The first four fields describe the player before the call; `requests` says whether the
    // system prompt must be requested.
    struct Case {
        bool deniedBefore;
        bool askedBefore;
        bool granted;
        bool tokenStored;
        bool requests;
    };
    // A request needs a player who has neither denied nor been asked, and something still missing.
    // In the second row the permission is there but the token is not, and in the third it is the
    // other way round. The fourth row has both, so there is nothing to ask for.
    const Case cases[] = {
        {false, false, false, false, true},
        {false, false, true, false, true},
        {false, false, false, true, true},
        {false, false, true, true, false},   // only marks the player as asked
        {true, false, false, false, false},  // an explicit denial stops every unforced request
        {false, true, false, false, false},
    };
    for (const Case& c : cases) {
        // Prints the four flags as true or false, in the order denied, asked, granted, token
        // stored, to tell which row failed.
        SCOPED_TRACE(testing::Message() << c.deniedBefore << c.askedBefore << c.granted << c.tokenStored);
        // Each row starts from a new app, so flags written by one request can't decide the next
        // row.
        FreshApp();
        StartApp();
        ASSERT_TRUE(RunUntilScene(Scene::Login));
        Config::SetHasUserExplicitlyDeniedNotificationPerm(c.deniedBefore);
        Config::SetHasAlreadyAskedForNotificationPerm(c.askedBefore);
        Permissions().SetStatus(kPermission, c.granted ? PermissionStatus::Granted : PermissionStatus::NotAsked);
        Config::SetFCMToken(c.tokenStored ? "stored-token" : "");
        Local().AskPerm(false);
        app->Advance(3);
        const auto& calls = Permissions().Calls();
        // The recorded calls are counted rather than searched, so a second request for the same
        // permission would fail too.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("Request(") + kPermission + ")"), c.requests ? 1 : 0);
        // The channel appears together with the request: rows without a request leave it
        // uncreated.
        EXPECT_EQ(Device().Channels().count("channel_id"), c.requests ? 1u : 0u);
        // Afterwards the player counts as asked in every row except the one with an earlier
        // denial, where the flag may remain unset.
        EXPECT_TRUE(Config::HasAlreadyAskedForNotificationPerm() || c.deniedBefore);
    }
}

TEST_F(NotificationsTest, ThePermissionAnswerIsKeptAndTheForcedRequestAlwaysAsks)
{
    struct Case {
        PermissionStatus answer;
        bool denied;
        const char* logLine;
    };
    // Both kinds of denial set the same stored flag and differ here just in the logged line.
    const Case cases[] = {
        {PermissionStatus::Granted, false, "Notifications permission granted."},
        {PermissionStatus::Denied, true, "Notifications permission denied."},
        {PermissionStatus::DeniedDontAskAgain, true, "Notifications permission denied. Don't ask again."},
    };
    for (const Case& c : cases) {
        FreshApp();
        StartApp();
        ASSERT_TRUE(RunUntilScene(Scene::Login));
        // Set to the opposite of the expected result, so a pass proves that the answer was
        // written. For the granted row this is an earlier denial, which shows that a forced
        // request asks in spite of it.
        Config::SetHasUserExplicitlyDeniedNotificationPerm(!c.denied);
        Permissions().ScriptAnswer(kPermission, c.answer);
        Local().AskPerm(true);
        app->Advance(1);
        EXPECT_EQ(Config::HasUserExplicitlyDeniedNotificationPerm(), c.denied);
        EXPECT_TRUE(AppLogHas(c.logLine));
        EXPECT_EQ(LocalNotificationsManager::HasUserGivenPermission(), c.answer == PermissionStatus::Granted);
    }
}

TEST_F(NotificationsTest, TheChannelCarriesEveryOption)
{
    // Called directly, so the channel is checked apart from the permission request that also
    // creates it.
    Local().NotificationCenterInit();
    // Stops the test if the channel is missing, because at() would throw on the next line.
    ASSERT_EQ(Device().Channels().count("channel_id"), 1u);
    const auto& channel = Device().Channels().at("channel_id");
    EXPECT_EQ(channel.name, "Default Channel");
    EXPECT_EQ(channel.description, "Generic notifications");
    EXPECT_EQ(channel.importance, services::notifications::Importance::High);
    EXPECT_EQ(channel.group, "");
    EXPECT_FALSE(channel.canShowBadge);
    EXPECT_FALSE(channel.enableLights);
    EXPECT_FALSE(channel.enableVibration);
    EXPECT_FALSE(channel.canBypassDnd);
    EXPECT_EQ(channel.lockScreenVisibility, services::notifications::LockScreenVisibility::Private);
}

TEST_F(NotificationsTest, TheRewardRemindersReplaceTheirPairAndStayUntouchedWhileSwitchedOff)
{
    Local().NotificationCenterInit();
    // With the switch off, nothing is scheduled; the log line shows that the call was made and
    // turned away.
    Config::SetIsNotificationOn(false);
    quillora::Utils::SetDailyRewardNotifications();
    EXPECT_TRUE(Device().Scheduled().empty());
    EXPECT_TRUE(AppLogHas("Notifications are off."));

    Config::SetIsNotificationOn(true);
    // Read before scheduling and compared exactly below, which relies on the clock standing still
    // between the two.
    const int64_t now = engine::Clock::NowUnixMillis();
    quillora::Utils::SetDailyRewardNotifications();
    ASSERT_EQ(Device().Scheduled().size(), 2u);
    EXPECT_EQ(Device().Scheduled()[0].notification.text, "Claim your reward now!");
    EXPECT_EQ(Device().Scheduled()[0].notification.title, "Daily reward");
    // 1440 minutes are 24 hours after the claim.
    EXPECT_EQ(Device().Scheduled()[0].notification.fireTimeUnixMs, now + 1440LL * 60 * 1000);
    EXPECT_EQ(Device().Scheduled()[1].notification.text, "Your reward is about to expire. Claim now!");
    // 2820 minutes are 47 hours, so the warning follows 23 hours after the first reminder.
    EXPECT_EQ(Device().Scheduled()[1].notification.fireTimeUnixMs, now + 2820LL * 60 * 1000);
    // The ids are kept as text in Config, so that a later claim or a clear can find the pair it
    // has to cancel.
    EXPECT_EQ(Config::DailyRewardReadyNotificationId(), std::to_string(Device().Scheduled()[0].id));
    EXPECT_EQ(Config::StreakAboutToEndNotificationId(), std::to_string(Device().Scheduled()[1].id));

    const std::string firstReady = Config::DailyRewardReadyNotificationId();
    quillora::Utils::SetDailyRewardNotifications();
    // Still two entries, and the stored id has changed: the old pair was replaced, neither kept
    // nor added to.
    ASSERT_EQ(Device().Scheduled().size(), 2u);
    EXPECT_NE(Config::DailyRewardReadyNotificationId(), firstReady);

    // Switched off again, a claim leaves the scheduled pair as it is.
    Config::SetIsNotificationOn(false);
    quillora::Utils::SetDailyRewardNotifications();
    EXPECT_EQ(Device().Scheduled().size(), 2u);
    // Clearing does not depend on the switch, which is still off here, so reminders can be removed
    // even then.
    quillora::Utils::ClearDailyRewardNotifications();
    EXPECT_TRUE(Device().Scheduled().empty());
}

TEST_F(NotificationsTest, CancellingIgnoresTheEmptyIdAndIdsThatAreNoNumber)
{
    Local().NotificationCenterInit();
    const std::string id = LocalNotificationsManager::SetNotification("t", "x", 10);
    // Ignored ids must not reach the device service at all, so the number of its recorded calls is
    // compared, not just the schedule.
    const size_t callsBefore = Device().Calls().size();
    LocalNotificationsManager::CancelNotification("");
    // A parse that stopped at the first letter would read 12 and cancel a notification nobody
    // named, so the whole text has to be a number.
    LocalNotificationsManager::CancelNotification("12abc");
    EXPECT_EQ(Device().Calls().size(), callsBefore);
    EXPECT_TRUE(AppLogHas("empty notification id. Ignoring."));
    // The real id still cancels, which shows that the calls above were turned away because of
    // their ids.
    LocalNotificationsManager::CancelNotification(id);
    EXPECT_TRUE(Device().Scheduled().empty());
}

TEST_F(NotificationsTest, TheDrawingSubmittedPopupAsksForThePermissionUnforced)
{
    // Runs the popup's primary action directly, without showing the popup. The player has not been
    // asked and has no stored token, so an unforced request goes out.
    quillora::PopupActions::Find(quillora::Constants::PopupType::DrawingSubmitted)->primary(std::nullopt);
    app->Advance(1);
    EXPECT_TRUE(Config::HasAlreadyAskedForNotificationPerm());
    const auto& calls = Permissions().Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("Request(") + kPermission + ")"), 1);
}

TEST_F(NotificationsTest, AReturningPlayerWithAStoredTokenRegistersForPushAndTheTrayIsCleared)
{
    // The whole state is written before the app starts, unlike in SetUp(), because here start-up
    // itself has to find it.
    FreshApp();
    Config::SetHasAlreadyAskedForNotificationPerm(true);
    Permissions().SetStatus(kPermission, PermissionStatus::Granted);
    // Differs from the token the messaging service holds, so exactly one report is due, after
    // which the current token replaces this one.
    Config::SetFCMToken("older-token");
    const std::string uid = MakeReturningGuest();
    // The reply is set for the returning guest's own uid, since the one from SetUp() covers
    // "uid-n".
    server.On("/api/user/" + uid + "/updateFCMRegToken", testsupport::Reply{200, R"({"success":0})", "application/json", {}});
    StartApp();
    ASSERT_TRUE(RunUntilScene(Scene::MainMenu));
    app->Advance(3);
    const auto& calls = Device().Calls();
    // The recorded call shows that notifications already on display are removed, with no further
    // action by the test after start-up.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "CancelAllDisplayed"), calls.end());
    ASSERT_EQ(RequestsTo("/api/user/" + uid + "/updateFCMRegToken").size(), 1u);
    EXPECT_EQ(Config::FCMToken(), Messaging().CurrentToken());
}

} // namespace accounttest
