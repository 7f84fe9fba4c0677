/*
 * Checks the local notification service: ids, saved state, display times, taps and the permission
 * dialog. A sent notification sits in the schedule until a frame runs with the wall clock at or
 * past its fire time, then moves to the tray. Tests therefore move the clock with PassSeconds and
 * then call Frame, as neither is enough alone. State lives in the given folder, so building
 * another instance on it plays a restart. App focus and pause changes are logged with their frame
 * number to check their order.
 */
#include "engine/core/App.h"
#include "engine/io/Files.h"
#include "services/common/WallClock.h"
#include "services/notifications/LocalNotifications.h"
#include "tests/services/StandInFixture.h"

using namespace services::notifications;
using engine::AsyncStatus;
using servicetest::Watch;

namespace {

class NotificationsTest : public servicetest::StandInTest {
protected:
    static int64_t Now() { return services::common::WallClock::NowUnixMillis(); }
    static Channel Daily() { return {"daily", "Daily rewards", "Reminders", 3, true, false, true, "", false, LockScreenVisibility::Public}; }
    // The fire time is counted from the wall clock at the moment of the call: In(60) is due 60000
    // ms from now, and In(0) is already due.
    static Notification In(double seconds, std::string title = "Reward", std::string data = "reward")
    {
        return {std::move(title), "Come back", Now() + static_cast<int64_t>(seconds * 1000), true, std::move(data)};
    }
    // Focus and pause changes as the components see them: "focus:false@12".
    struct AppJournal {
        // The subscriptions capture this, so a journal must stay where it was built. The lines are
        // declared first and so outlive the subscriptions on destruction.
        std::vector<std::string> lines;
        engine::Subscription focus, pause;
        AppJournal()
        {
            focus = engine::App::FocusChanged().Add([this](bool on) { Note(on ? "focus:true" : "focus:false"); });
            pause = engine::App::PauseChanged().Add([this](bool on) { Note(on ? "pause:true" : "pause:false"); });
        }
        void Note(const std::string& what) { lines.push_back(what + "@" + std::to_string(engine::Time::frameCount())); }
    };
    // Builds the same text as Note, for use as the expected line.
    static std::string At(const std::string& what, uint64_t frame) { return what + "@" + std::to_string(frame); }
};

TEST_F(NotificationsTest, IdsStartAtOneAndKeepCountingAcrossARestart)
{
    {
        LocalNotifications n(folder);
        n.Initialize();
        n.RegisterChannel(Daily());
        EXPECT_EQ(n.Send(In(3600), "daily"), 1);
        EXPECT_EQ(n.Send(In(7200), "daily"), 2);
        EXPECT_EQ(n.Send(In(9000), "daily"), 3);
        // Cancels the highest id, so the 4 expected after the restart shows that the counter
        // itself is saved. Counting on from the highest remaining id, 2, would give 3 again.
        n.CancelScheduled(3);
    }
    LocalNotifications restarted(folder);
    restarted.RegisterChannel(Daily());
    ASSERT_EQ(restarted.Scheduled().size(), 2u);
    // A second In(7200) gives the same time only because the wall clock stands still until a test
    // moves it.
    EXPECT_EQ(restarted.Scheduled()[1].notification.fireTimeUnixMs, In(7200).fireTimeUnixMs);
    restarted.CancelScheduled(1);  // an id saved by the earlier run
    EXPECT_EQ(restarted.Send(In(60), "daily"), 4);
    // Built while the previous instance is still alive, so the cancel and the send must have been
    // saved as they happened.
    LocalNotifications third(folder);
    std::vector<int> ids;
    for (auto& e : third.Scheduled())
        ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<int>{2, 4}));
}

// A saved file from a broken disk or another program: entries the stand-in could not have written are dropped
// (no phantom #0), and ids stay positive and unused even after the last int.
TEST_F(NotificationsTest, ASavedFileWithStrangeIdsStillGivesFreshOnes)
{
    // The tail of one saved entry, without its opening brace and id; each row puts those in front,
    // as in {"id":4, followed by this text.
    const std::string entry = R"("channel":"daily","title":"t","text":"x","fireTime":9999999999999)";
    struct Case {
        const char* name;
        std::string saved;
        std::vector<int> kept;
        // The ids expected from the sends that follow; the length of the list also sets how many
        // are sent.
        std::vector<int> sent;
    };
    // In the first row the next id, 2147483647, is taken by the tray, so counting wraps to 1,
    // which is scheduled, and gives 2 and 3. A next id that is too large is brought down to
    // 2147483647, issued once, then wraps to 1. Among the wrong kinds only id 4 survives: text,
    // zero, negative, fractional and missing ids are dropped, and with no saved next id counting
    // goes on at 5.
    const Case cases[] = {
        {"the last int in the tray",
         R"({"nextId":2147483647,"tray":[{"id":2147483647,)" + entry + R"(}],"scheduled":[{"id":1,)" + entry + "}]}",
         {1}, {2, 3}},
        {"the last int as the next id", R"({"nextId":2147483647})", {}, {2147483647, 1}},
        {"a next id past the last int", R"({"nextId":9999999999})", {}, {2147483647, 1}},
        {"entries of the wrong kind",
         R"({"scheduled":[5,"x",null,{"id":"7",)" + entry + R"(},{"id":0,)" + entry + R"(},{"id":-3,)" + entry +
             R"(},{"id":1.5,)" + entry + R"(},{)" + entry + R"(},{"id":4,)" + entry + "}]}",
         {4}, {5, 6}},
        {"a list that is an object", R"({"scheduled":{"id":5,"channel":"daily"}})", {}, {1, 2}},
        {"one id twice", R"({"scheduled":[{"id":2,)" + entry + R"(},{"id":2,)" + entry + "}]}", {2}, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row's instance saved, so each row starts from its own file
        // alone.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The file must be in place before the service is built on the folder.
        ASSERT_TRUE(engine::Files::WriteAllText(folder / "notifications.json", c.saved));
        LocalNotifications n(folder);
        n.RegisterChannel(Daily());
        std::vector<int> kept;
        for (auto& e : n.Scheduled())
            kept.push_back(e.id);
        EXPECT_EQ(kept, c.kept);
        std::vector<int> sent;
        for (size_t i = 0; i < c.sent.size(); ++i)
            sent.push_back(n.Send(In(3600), "daily"));
        EXPECT_EQ(sent, c.sent);
    }
}

TEST_F(NotificationsTest, ANotificationIsDisplayedOnceTheWallClockReachesItsFireTime)
{
    LocalNotifications n(folder);
    n.RegisterChannel(Daily());
    std::vector<int> displayed;
    auto sub = n.Displayed.Add([&](int id) { displayed.push_back(id); });
    // The later one is sent first, so displaying in id order would fail.
    int late = n.Send(In(120), "daily");
    int soon = n.Send(In(60), "daily");
    // One second short of the 60, so nothing may show yet; the next second reaches the fire time
    // exactly, which is enough.
    PassSeconds(59);
    Frame();
    EXPECT_TRUE(displayed.empty());
    PassSeconds(1);
    Frame();
    EXPECT_EQ(displayed, (std::vector<int>{soon}));
    ASSERT_EQ(n.Tray().size(), 1u);
    EXPECT_EQ(n.Scheduled().size(), 1u);
    n.CancelScheduled(soon);  // no longer scheduled: the tray keeps it
    EXPECT_EQ(n.Tray().size(), 1u);
    n.CancelScheduled(999);
    n.CancelAllDisplayed();
    EXPECT_TRUE(n.Tray().empty());
    // Clearing the tray does not clear the history of what was displayed.
    EXPECT_EQ(n.DisplayedHistory().size(), 1u);
    EXPECT_EQ(n.Scheduled().front().id, late);
}

TEST_F(NotificationsTest, OneDueWhileTheAppWasClosedIsDisplayedOnTheFirstFrame)
{
    int id;
    {
        LocalNotifications n(folder);
        n.RegisterChannel(Daily());
        id = n.Send(In(600), "daily");
    }
    // The clock passes the 600-second mark while no instance exists.
    PassSeconds(3600);
    LocalNotifications restarted(folder);
    // Loading the saved state displays nothing by itself; that waits for the first frame.
    EXPECT_TRUE(restarted.Tray().empty());
    Frame();
    ASSERT_EQ(restarted.Tray().size(), 1u);
    EXPECT_EQ(restarted.Tray()[0].id, id);
    EXPECT_TRUE(restarted.Scheduled().empty());
}

TEST_F(NotificationsTest, CancelAllScheduledLeavesTheTrayAndAnUnknownChannelSchedulesNothing)
{
    LocalNotifications n(folder);
    n.RegisterChannel(Daily());
    // Already due, but it still needs the frame below to reach the tray, where cancelling the
    // schedule can't touch it.
    n.Send(In(0), "daily");
    n.Send(In(60), "daily");
    Frame();
    n.CancelAllScheduled();
    // Goes past the 60 seconds of the cancelled one, which would join the tray here if it were
    // still scheduled.
    PassSeconds(120);
    Frame();
    EXPECT_EQ(n.Tray().size(), 1u);
    // An unknown channel is reported by id 0, which is never a real id, as counting starts at 1.
    EXPECT_EQ(n.Send(In(1), "nope"), 0);
    EXPECT_TRUE(n.Scheduled().empty());
    EXPECT_TRUE(Logged("no channel \"nope\""));
    EXPECT_EQ(n.Send(In(1), "daily"), 3);  // the refused one used no id
}

TEST_F(NotificationsTest, ATapSetsTheIntentHandsOverItsExtrasThenResumesTheApp)
{
    LocalNotifications n;
    n.RegisterChannel(Daily());
    std::vector<std::pair<std::string, std::string>> handed;
    // The hand-off runs inside Tap: handed is checked below before another frame passes.
    n.SetTapHandOff([&](const NotificationIntent& intent, const LocalNotifications::Extras& extras) {
        EXPECT_EQ(intent.notification.intentData, "reward");
        handed = extras;
    });
    int id = n.Send(In(0), "daily");
    Frame();
    // Tapping an id that is not in the tray is refused.
    EXPECT_FALSE(n.Tap(id + 1));
    AppJournal app;
    uint64_t f = engine::Time::frameCount();
    ASSERT_TRUE(n.Tap(id, {{"screen", "rewards"}}));
    ASSERT_TRUE(n.LastIntent());
    EXPECT_EQ(n.LastIntent()->id, id);
    EXPECT_EQ(n.LastIntent()->channel, "daily");
    EXPECT_EQ(handed, (LocalNotifications::Extras{{"screen", "rewards"}}));
    EXPECT_TRUE(n.Tray().empty());  // auto-cancel
    // The resume is only queued by Tap, so the extras are handed over before the app hears of it.
    EXPECT_TRUE(app.lines.empty());
    Frame(2);
    // Both changes land on the next frame, pause before focus. The second frame would expose a
    // late or repeated one.
    EXPECT_EQ(app.lines, (std::vector<std::string>{At("pause:false", f + 1), At("focus:true", f + 1)}));
}

TEST_F(NotificationsTest, ThePermissionDialogTakesTheFocusThenAnswersThenGivesItBack)
{
    struct Case {
        NotificationPermission answer;
    };
    for (auto c : {Case{NotificationPermission::Granted}, Case{NotificationPermission::Denied}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // A remembered answer would skip the dialog, so each case starts with an empty folder.
        std::filesystem::remove_all(folder);
        {
            LocalNotifications n(folder);
            n.ScriptPermissionAnswer(c.answer);
            EXPECT_EQ(n.Permission(), NotificationPermission::NotAsked);
            AppJournal app;
            uint64_t f = engine::Time::frameCount();
            auto answer = Watch(n.RequestPermission({}));
            // Joins the open dialog instead of opening another: both requests get the answer, and
            // the journal shows one loss and one return of focus.
            auto joined = Watch(n.RequestPermission({}));  // while the dialog is up
            // The steps fall on separate frames: focus lost at f + 1, answer at f + 2, focus back
            // at f + 3. Code waiting on the answer thus resumes while the app is still out of
            // focus. The fourth frame shows that nothing follows.
            Frame(4);
            EXPECT_EQ(answer->frame, f + 2);
            EXPECT_EQ(answer->value, c.answer);
            EXPECT_EQ(joined->value, c.answer);
            EXPECT_EQ(app.lines, (std::vector<std::string>{At("focus:false", f + 1), At("focus:true", f + 3)}));
            auto again = Watch(n.RequestPermission({}));  // known: no dialog
            Frame(3);
            EXPECT_EQ(again->value, c.answer);
            EXPECT_EQ(app.lines.size(), 2u);
        }
        // The instance above is gone, so this answer comes from the folder.
        EXPECT_EQ(LocalNotifications(folder).Permission(), c.answer);
    }
}

} // namespace
