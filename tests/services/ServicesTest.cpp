/*
 * Checks the static Services registry: what InstallDefaults puts in place, what a setter replaces,
 * what happens to a request made before an install, and how the extras of a tapped notification
 * reach the links service. The registry outlives a single test, so teardown resets it before the
 * fixture resets the engine and removes the data folder. Casts on the returned references show
 * which class stands behind each interface.
 */
#include "services/Services.h"
#include "services/ads/LocalAds.h"
#include "services/analytics/LocalAnalytics.h"
#include "services/auth/LocalAuth.h"
#include "services/crash/LocalCrash.h"
#include "services/device/LocalDevice.h"
#include "services/device/LocalIdTokenSignIn.h"
#include "services/links/LocalLinks.h"
#include "services/messaging/LocalMessaging.h"
#include "services/notifications/LocalNotifications.h"
#include "services/voice/LocalVoice.h"
#include "tests/services/StandInFixture.h"

using namespace services;

namespace {

class ServicesTest : public servicetest::StandInTest {
protected:
    void TearDown() override
    {
        Services::Reset();
        StandInTest::TearDown();
    }
};

TEST_F(ServicesTest, InstallDefaultsPutsTheStandInsInPlaceOnTheDataFolder)
{
    Services::InstallDefaults(folder);
    EXPECT_EQ(Services::DataFolder(), folder);
    EXPECT_NE(dynamic_cast<auth::LocalAuth*>(&Services::Auth()), nullptr);
    EXPECT_NE(dynamic_cast<messaging::LocalMessaging*>(&Services::Messaging()), nullptr);
    EXPECT_NE(dynamic_cast<links::LocalLinks*>(&Services::Links()), nullptr);
    EXPECT_NE(dynamic_cast<crash::LocalCrash*>(&Services::Crash()), nullptr);
    EXPECT_NE(dynamic_cast<analytics::LocalAnalytics*>(&Services::Analytics()), nullptr);
    EXPECT_NE(dynamic_cast<voice::LocalVoice*>(&Services::Voice()), nullptr);
    EXPECT_NE(dynamic_cast<ads::LocalAds*>(&Services::Ads()), nullptr);
    EXPECT_NE(dynamic_cast<notifications::LocalNotifications*>(&Services::Notifications()), nullptr);
    EXPECT_NE(dynamic_cast<device::LocalDevice*>(&Services::Device()), nullptr);
    // A reference cast throws std::bad_cast on the wrong type, where the pointer casts above give
    // null, so a mismatch here ends the test.
    EXPECT_EQ(dynamic_cast<device::LocalIdTokenSignIn&>(Services::GoogleSignIn()).ProviderId(), "google.com");
    EXPECT_EQ(dynamic_cast<device::LocalIdTokenSignIn&>(Services::AppleSignIn()).ProviderId(), "apple.com");
    std::string deviceId = Services::Device().UniqueId();
    EXPECT_TRUE(std::filesystem::exists(folder / "device.json"));
    Services::InstallDefaults(folder);  // a restart of the services
    // Both installs use the same folder, so the id has to be read back, not made anew.
    EXPECT_EQ(Services::Device().UniqueId(), deviceId);
    // Part of the line logged when a service is asked for too early, so its absence shows that the
    // install covered every service used above.
    EXPECT_FALSE(Logged("asked for before"));
}

TEST_F(ServicesTest, ASetterSwapsOneServiceAndLeavesTheOthers)
{
    Services::InstallDefaults(folder);
    // Keeps the address, since the check is for the very same object and not for an equal one.
    auth::Auth* before = &Services::Auth();
    auto analytics = std::make_shared<analytics::LocalAnalytics>();
    Services::SetAnalytics(analytics);
    Services::Analytics().LogEvent("swapped");
    EXPECT_EQ(analytics->Events().size(), 1u);
    EXPECT_EQ(&Services::Auth(), before);
}

TEST_F(ServicesTest, AServiceAskedForBeforeAnyInstallIsInstalledAndLogged)
{
    // Empties the registry, so that Crash() below is the first request it sees.
    Services::Reset();
    Services::Crash().Log("early");
    EXPECT_TRUE(Logged("crash asked for before any was installed"));
    EXPECT_NE(dynamic_cast<crash::LocalCrash*>(&Services::Crash()), nullptr);
}

TEST_F(ServicesTest, ATappedNotificationsExtrasLandOnTheCurrentLaunchRequest)
{
    Services::InstallDefaults(folder);
    auto links = std::make_shared<links::LocalLinks>();
    Services::SetLinks(links);  // swapped after install: the hand-off follows the registry
    auto& n = dynamic_cast<notifications::LocalNotifications&>(Services::Notifications());
    n.RegisterChannel({"c", "C", "", 3, true, false, true, "", false, notifications::LockScreenVisibility::Public});
    int id = n.Send({"t", "x", 0, true, "data"}, "c");
    Frame();
    ASSERT_TRUE(n.Tap(id, {{"roomId", "r9"}}));
    EXPECT_EQ(links->CurrentLaunchRequest()->GetStringExtra("roomId"), "r9");
    // Takes away the place where the extras would land. The tap must still succeed, and LastIntent
    // must hold the second id, not the one left by the first tap.
    links->SetHasLaunchRequest(false);
    int second = n.Send({"t", "x", 0, true, "data"}, "c");
    Frame();
    EXPECT_TRUE(n.Tap(second, {{"roomId", "r10"}}));  // no launch request: the intent still records it
    EXPECT_EQ(n.LastIntent()->id, second);
}

} // namespace
