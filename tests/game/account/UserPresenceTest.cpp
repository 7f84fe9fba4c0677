/*
 * Checks two things that begin with the account listeners: the ban on a device, which moves the
 * player between scenes, and the heartbeat that writes the player's presence. They meet in the
 * ban, which also ends the heartbeat. A test writes to the database server as the backend would,
 * lets frames or seconds pass and reads the scene, the player's ban flag or the server's write
 * log. Beats counts the writes for one uid, while PresenceWrites covers the whole presence path
 * and so also catches a beat sent to the wrong place.
 */
#include "UserFixture.h"

#include <optional>
#include <string>

using namespace quillora;
using accounttest::UserTest;

namespace {

// The node is keyed by the device identifier, so a ban applies to whoever signs in on this device.
std::string BanPath() { return "/bannedDevices/" + Utils::GetDeviceIdentifier(); }

// Where the banned-device node moves the player. "attach" is the node when the listeners are added (in Login);
// "scene" is where the player then goes before the node changes to "later".
struct BanCase {
    const char* name;
    const char* attach;  // JSON, nullptr: no node
    const char* scene;   // nullptr: stay where the attach left the player
    const char* later;   // JSON, "-" removes the node, nullptr: no change
    const char* expectedScene;
    bool expectedBanned;
    const char* logged = nullptr;
};

// GoogleTest finds this overload through the argument's namespace and prints the case by name;
// without it the struct would appear as raw bytes.
void PrintTo(const BanCase& c, std::ostream* os) { *os << c.name; }

class BannedDeviceTest : public UserTest, public ::testing::WithParamInterface<BanCase> {};

TEST_P(BannedDeviceTest, TheBanMovesThePlayerAndOnlyALiftedBanLeadsBack)
{
    const BanCase& c = GetParam();
    ServerSetRecord(R"({"coins": 1})");
    if (c.attach)
        ServerSetJson(BanPath(), c.attach);
    // The node is written before the listeners attach, so its value is the first thing the ban
    // listener hears.
    SignInAndListen();
    // One more frame lets a scene change that the listener asked for finish before the player is
    // moved on or the scene is read.
    app->RunFrames(1);
    if (c.scene)
        GoTo(c.scene);
    if (c.later) {
        // The dash is no valid JSON, so it has to be caught before the value is parsed.
        if (std::string(c.later) == "-")
            ServerRemove(BanPath());
        else
            ServerSetJson(BanPath(), c.later);
        app->RunFrames(1);
    }
    EXPECT_EQ(Scene(), c.expectedScene);
    EXPECT_EQ(Me().IsBannedDevice, c.expectedBanned);
    if (c.logged) {
        EXPECT_TRUE(AppLogHas(c.logged)) << AppLog();
    }
}

// These are references, so the c_str() pointers in the table point into the constants themselves
// and live as long as they do.
const std::string& kLogin = Constants::SceneName::Login;
const std::string& kMainMenu = Constants::SceneName::MainMenu;
const std::string& kGamePlay = Constants::SceneName::GamePlay;
const std::string& kBanned = Constants::SceneName::BannedDevice;

// Only a step from banned to a readable false leads back to the main menu. Removing the node
// clears the flag but leaves the player on the banned screen, and a false without a ban before it
// does not pull anybody out of Login or a game. The texts "true" and "false" count like the
// booleans; the number 1 does not.
INSTANTIATE_TEST_SUITE_P(
    Node, BannedDeviceTest,
    ::testing::Values(
        BanCase{"BannedAtSetUp", "true", nullptr, nullptr, kBanned.c_str(), true, ": INFO: device banned status: true"},
        BanCase{"BannedAsText", R"("true")", nullptr, nullptr, kBanned.c_str(), true},
        // A device that was never banned stays where it is.
        BanCase{"FalseAtSetUpStaysInLogin", "false", nullptr, nullptr, kLogin.c_str(), false,
                ": INFO: device banned status: false"},
        BanCase{"FalseWrittenDuringAGame", nullptr, kGamePlay.c_str(), "false", kGamePlay.c_str(), false},
        BanCase{"FalseRewrittenInTheMainMenu", "false", kMainMenu.c_str(), R"("false")", kMainMenu.c_str(), false},
        BanCase{"BannedDuringAGame", "false", kGamePlay.c_str(), "true", kBanned.c_str(), true},
        BanCase{"LiftedWhileBanned", "true", nullptr, "false", kMainMenu.c_str(), false},
        BanCase{"RemovedWhileBanned", "true", nullptr, "-", kBanned.c_str(), false},
        // Neither a ban nor a lifted one: logged, and nothing changes.
        BanCase{"NumberDuringAGame", nullptr, kGamePlay.c_str(), "1", kGamePlay.c_str(), false,
                ": ERROR: Banned device status is not a boolean. Ignoring it"},
        BanCase{"TextWhileBanned", "true", nullptr, R"("maybe")", kBanned.c_str(), true,
                ": ERROR: Banned device status is not a boolean. Ignoring it"}),
    [](const auto& info) { return std::string(info.param.name); });

struct IntervalCase {
    const char* name;
    const char* metadata;
    // The interval expected, not the one in the metadata: 3 is raised to 5, and a missing value
    // gives 5 as well.
    int seconds;
};

class HeartbeatIntervalTest : public UserTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(HeartbeatIntervalTest, BeatsAtOnceThenEveryIntervalOfAtLeastFiveSeconds)
{
    const IntervalCase& c = GetParam();
    SetMetadata(c.metadata);
    // The fixture gives the database the engine's clock, so the beat's time stamp can be bounded
    // from both sides.
    const int64_t start = engine::Clock::NowUnixMillis();
    SignInAndListen();
    auto beats = Beats();
    ASSERT_EQ(beats.size(), 1u) << "the first beat at once";
    EXPECT_GE(beats[0].value.get<int64_t>(), start) << "the server's time stamp";
    EXPECT_LE(beats[0].value.get<int64_t>(), engine::Clock::NowUnixMillis());

    // With 30 s, for example, there is still one beat at 29.8 s and a second at 30.1 s; 60 s more
    // bring those at 60 and 90 s, which makes four.
    app->Advance(c.seconds - 0.2);
    EXPECT_EQ(Beats().size(), 1u);
    app->Advance(0.3);
    EXPECT_EQ(Beats().size(), 2u);
    app->Advance(c.seconds * 2);
    EXPECT_EQ(Beats().size(), 4u);
    EXPECT_EQ(PresenceWrites(), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Metadata, HeartbeatIntervalTest,
    ::testing::Values(IntervalCase{"Absent", "{}", 5}, IntervalCase{"Three", R"({"users": {"heartbeatSecs": 3}})", 5},
                      IntervalCase{"Five", R"({"users": {"heartbeatSecs": 5}})", 5},
                      IntervalCase{"Thirty", R"({"users": {"heartbeatSecs": 30}})", 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserTest, ABanEndsTheHeartbeatForTheRestOfTheRun)
{
    SignInAndListen();
    app->Advance(5.1);
    ASSERT_EQ(Beats().size(), 2u);
    ServerSetJson(BanPath(), "true");
    // Six beats would fall due in 30 s, so a count still at 2 means that the loop has ended and is
    // not merely late.
    app->Advance(30);
    EXPECT_EQ(Beats().size(), 2u);
    EXPECT_TRUE(AppLogHas(": INFO: stopping the set presence thread"));

    ServerSetJson(BanPath(), "false");
    EXPECT_EQ(Scene(), Constants::SceneName::MainMenu);
    app->Advance(30);
    EXPECT_EQ(Beats().size(), 2u) << "a lifted ban does not restart it";
}

TEST_F(UserTest, SignOutEndsTheHeartbeatAndTheNextPlayerHasExactlyOne)
{
    SignInAndListen();
    app->Advance(5.1);
    ASSERT_EQ(Beats().size(), 2u);

    // As the settings' sign-out does it: the saved player first, then the listeners; twice by a double tap.
    Config::SetIsRegisteredUser(false);
    Config::SetUid("");
    Details().RemoveListener();
    Details().RemoveListener();
    app->Advance(20);
    EXPECT_EQ(PresenceWrites(), 2u) << "no beat while nobody is signed in";

    Config::SetUid("uid-8");
    Config::SetIsRegisteredUser(true);
    // Nothing tells UserDetails about the new player. It polls for one, so a single poll period
    // must be enough for the first beat.
    app->Advance(UserDetails::kLoginPollSeconds);
    ASSERT_EQ(Beats("uid-8").size(), 1u);
    // Four more beats fall due in 20 s, five with the first; a loop left over from uid-7 would
    // take up the new uid and push the count higher.
    app->Advance(20);
    EXPECT_EQ(Beats("uid-8").size(), 5u) << "one heartbeat: every 5 s, not twice as often";
    EXPECT_EQ(Beats().size(), 2u);
}

TEST_F(UserTest, ANewSetUpReplacesTheRunningHeartbeat)
{
    SignInAndListen();
    // Sign-out and sign-in in one go, without the saved player ever going away.
    Details().RemoveListener();
    // The player is still registered, so each removal is followed by a new set-up that beats at
    // once. The older loops must give way, or each later beat would be written three times.
    Details().RemoveListener();
    app->Advance(20.1);
    EXPECT_EQ(Beats().size(), 7u) << "one beat at 0 s per set-up (three), then one each at 5, 10, 15 and 20 s";
    // One set of listeners: the user record, the inbox and the ban node. A larger number would
    // mean that an earlier set was never detached.
    EXPECT_EQ(Db().ListenerCount(), 3u);
}

TEST_F(UserTest, NoBeatIsEverWrittenWithoutAUid)
{
    SignInAndListen();
    ASSERT_EQ(Beats().size(), 1u);
    // Account deletion empties the saved uid before it removes the listeners.
    Config::SetUid("");
    app->Advance(12);
    // Counting under the whole presence path matters here, since a beat without a uid would go to
    // a path that Beats does not look at.
    EXPECT_EQ(PresenceWrites(), 1u);
    EXPECT_TRUE(AppLogHas(": INFO: No uid, stopping the set presence thread"));
    Details().RemoveListener();
    // The player still counts as registered, but without a uid the removal must not lead to a new
    // set-up.
    app->Advance(12);
    EXPECT_EQ(PresenceWrites(), 1u);
}

} // namespace
