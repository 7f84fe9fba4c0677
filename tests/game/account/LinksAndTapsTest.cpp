/*
 * Checks where incoming links and tapped notifications lead once the app has started. A case puts
 * the app in a scene, clears the pending navigation globals, delivers a link, launch extras or
 * notification data, and compares the globals and often the active scene with the expected ones.
 * Delivery goes either straight into the handler or through the services, where a resume or the
 * next frames pick it up. The globals outlive a scene load, so cases that share an app must clear
 * them in between.
 */
#include "tests/game/account/StartupFixture.h"

#include "game/account/LocalNotificationsManager.h"
#include "game/foundation/UtilsRouting.h"

#include "engine/core/App.h"
#include "services/links/Links.h"
#include "services/notifications/LocalNotifications.h"

#include <map>
#include <optional>

namespace accounttest {

using quillora::Globals;
using Text = std::optional<std::string>;

// The routing of links and taps after start-up: the app has reached Login and the test moves to the scene a case
// starts in.
class LinksAndTapsTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        StartApp();
        // A fatal failure here makes gtest skip the test body, so the tests can rely on starting
        // from Login.
        ASSERT_TRUE(RunUntilScene(Scene::Login));
    }

    // The pending fields a link or tap can write, as one line.
    static std::string Pending()
    {
        // An absent value prints as a dash, while a present but empty text would print as nothing,
        // so a comparison can tell the two apart.
        auto show = [](const Text& t) { return t ? *t : std::string("-"); };
        // Comparing one line with all these fields also catches a write to a field the case did
        // not mean to touch. After a join link with room code AB12 it starts mp=AB12 solo=-
        // party=-.
        return "mp=" + show(Globals::RoomDetails.DeepLinkRoomCode) + " solo=" + show(Globals::SoloRoomDetails.DeepLinkRoomCode) +
               " party=" + show(Globals::PartyRoomDetails.DeepLinkRoomCode) + " friend=" + show(Globals::PendingFriendRequestUid) +
               " soloTap=" + show(Globals::SoloRoomDetails.NotificationAction) + "/" +
               show(Globals::SoloRoomDetails.NotificationRoomId) + " partyTap=" + show(Globals::PartyNotificationRoomIdToJoin) +
               " force=" + show(Globals::SceneNameToForceLoad) + " source=" + show(Globals::AppInstallSource);
    }
    static void ClearPending()
    {
        Globals::RoomDetails.DeepLinkRoomCode.reset();
        // PrivateRoomCode is written together with the deep-link code but is not part of Pending,
        // so a leftover would not show in the tables.
        Globals::RoomDetails.PrivateRoomCode.reset();
        Globals::SoloRoomDetails.DeepLinkRoomCode.reset();
        Globals::PartyRoomDetails.DeepLinkRoomCode.reset();
        Globals::PendingFriendRequestUid.reset();
        Globals::SoloRoomDetails.NotificationAction.reset();
        Globals::SoloRoomDetails.NotificationRoomId.reset();
        Globals::PartyNotificationRoomIdToJoin.reset();
        Globals::SceneNameToForceLoad.reset();
        Globals::AppInstallSource.reset();
        Globals::IsInGameLobbyPartySolo = false;
    }
    void StartIn(const std::string& scene, bool inLobby = false)
    {
        // The load comes first so that fields written while the scene loads are cleared too. The
        // lobby flag is set last because ClearPending turns it off.
        app->LoadScene(scene);
        ClearPending();
        Globals::IsInGameLobbyPartySolo = inLobby;
    }
    // Returns a reference to the service's own request, so extras put in or removed here are the
    // ones the game sees. A launch request must be present when this is called.
    static services::links::LaunchRequest& Intent() { return *services::Services::Links().CurrentLaunchRequest(); }
};

TEST_F(LinksAndTapsTest, ALinksPairsBecomePendingNavigationAndTheSceneThatTakesThem)
{
    struct Case {
        const char* scene;
        // Decides in GamePlaySolo whether a link is taken: the same link is dropped with false and
        // taken with true.
        bool inLobby;
        const char* link;
        const char* pending;
        const char* sceneAfter;
    };
    const char* none = "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=-";
    // The path picks the room field: async gives solo, even under party, party alone gives party,
    // and the other paths give mp. The install source is recorded even when the navigation is
    // dropped: it becomes the key roomCode, friendInvite for a complete invitation, or the value
    // of a source pair. An invitation needs both type and uid; with one missing nothing is
    // written.
    const Case cases[] = {
        {"MainMenu", false, "https://q.example/join?roomCode=AB12",
         "mp=AB12 solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=roomCode", "GamePlay"},
        {"MainMenu", false, "https://q.example/async?roomCode=S1",
         "mp=- solo=S1 party=- friend=- soloTap=-/- partyTap=- force=- source=roomCode", "GamePlaySolo"},
        {"MainMenu", false, "https://q.example/party?roomCode=P1",
         "mp=- solo=- party=P1 friend=- soloTap=-/- partyTap=- force=- source=roomCode", "GamePlayParty"},
        {"MainMenu", false, "https://q.example/party/async?roomCode=X", 
         "mp=- solo=X party=- friend=- soloTap=-/- partyTap=- force=- source=roomCode", "GamePlaySolo"},
        // Trimmed pairs; the pair that comes last sets the install source.
        {"MainMenu", false, "https://q.example/j?roomCode= AB12 &source= ad ",
         "mp=AB12 solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=ad", "GamePlay"},
        {"MainMenu", false, "https://q.example/j?source=ad&roomCode=AB12",
         "mp=AB12 solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=roomCode", "GamePlay"},
        {"Profile", false, "https://q.example/i?type=invite&uid=friend-9",
         "mp=- solo=- party=- friend=friend-9 soloTap=-/- partyTap=- force=- source=friendInvite", "MainMenu"},
        {"Profile", false, "https://q.example/i?type=invite", none, "Profile"},
        {"Profile", false, "https://q.example/i?uid=friend-9", none, "Profile"},
        {"Profile", false, "https://q.example/i", none, "Profile"},
        {"Profile", false, "https://q.example/i?", none, "Profile"},
        // A pair without "=" says nothing; the pairs around it still count.
        {"Profile", false, "https://q.example/i?junk&source=ad&x", 
         "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=ad", "Profile"},
        // In a game the link is dropped; in a solo or party lobby it is taken.
        {"GamePlay", false, "https://q.example/join?roomCode=AB12", 
         "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=roomCode", "GamePlay"},
        {"GamePlaySolo", false, "https://q.example/async?roomCode=S1",
         "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=roomCode", "GamePlaySolo"},
        {"GamePlaySolo", true, "https://q.example/async?roomCode=S1",
         "mp=- solo=S1 party=- friend=- soloTap=-/- partyTap=- force=- source=roomCode", "GamePlaySolo"},
        {"GamePlayParty", true, "https://q.example/join?roomCode=AB12",
         "mp=AB12 solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=roomCode", "GamePlay"},
        // During sign-in the fields wait for the main menu.
        {"Login", false, "https://q.example/join?roomCode=AB12",
         "mp=AB12 solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=roomCode", "Login"},
        // The ban screen lets nothing through.
        {"BannedDevice", false, "https://q.example/join?roomCode=AB12",
         "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=roomCode", "BannedDevice"},
        {"BannedDevice", false, "https://q.example/i?type=invite&uid=friend-9",
         "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=friendInvite", "BannedDevice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + ": " + c.link);
        StartIn(c.scene, c.inLobby);
        // Calls the handler directly, so these rows test parsing and routing without going through
        // the launch extras.
        quillora::InitHandler::Instance()->OnDynamicLink(c.link);
        app->RunFrames(1);
        // The fields are read after the scene change, so they must still be there for the
        // destination scene to use.
        EXPECT_EQ(Pending(), c.pending);
        EXPECT_EQ(ActiveScene(), c.sceneAfter);
    }
}

TEST_F(LinksAndTapsTest, AReceivedLinkIsHandledOnceAndItsLaunchExtrasRemoved)
{
    StartIn(Scene::Login);
    Links().ReceiveLink("https://q.example/join?roomCode=AB12");
    // The link first waits in the launch extras; the handler takes it during the following frames.
    EXPECT_TRUE(Intent().HasExtra(services::links::Links::LinkUrlExtra));
    app->RunFrames(2);
    EXPECT_EQ(Globals::RoomDetails.DeepLinkRoomCode, Text("AB12"));
    EXPECT_EQ(Globals::RoomDetails.PrivateRoomCode, Text("AB12"));
    EXPECT_EQ(Globals::RoomDetails.RoomType, quillora::Constants::RoomType::PrivateJoined);
    // Both extras have to go, because a resume looks at the launch request again.
    EXPECT_FALSE(Intent().HasExtra(services::links::Links::LinkUrlExtra));
    EXPECT_FALSE(Intent().HasExtra(services::links::Links::LinkDataExtra));

    // A resume does not hand the same link over again.
    ClearPending();
    // The fields were cleared just above, so a room code found after this pause and resume could
    // only come from handling the link a second time.
    app->SetPause(true);
    app->SetPause(false);
    app->RunFrames(3);
    EXPECT_FALSE(Globals::RoomDetails.DeepLinkRoomCode);
}

TEST_F(LinksAndTapsTest, AnInvitationIsOpenedOnceNotAgainAtEveryResume)
{
    StartIn(Scene::Profile);
    Links().ReceiveLink("https://q.example/i?type=invite&uid=friend-9");
    app->RunFrames(3);
    ASSERT_EQ(ActiveScene(), Scene::MainMenu);
    EXPECT_FALSE(Intent().HasExtra(services::links::Links::LinkUrlExtra));

    // Back in Profile with cleared fields, a second handling would show up as another move to
    // MainMenu.
    StartIn(Scene::Profile);
    app->SetPause(true);
    app->SetPause(false);
    app->RunFrames(3);
    EXPECT_EQ(ActiveScene(), Scene::Profile);
    EXPECT_FALSE(Globals::PendingFriendRequestUid);
}

TEST_F(LinksAndTapsTest, ALinkThatArrivesDuringStartUpWaitsForTheMainMenu)
{
    // SetUp already brought an app to Login, so a fresh one is needed to deliver a link before
    // StartApp.
    FreshApp(false);
    SeedServer();
    Links().ReceiveLink("https://q.example/async?roomCode=S1&source=campaign");
    StartApp();
    ASSERT_TRUE(RunUntilScene(Scene::Login));
    EXPECT_EQ(Globals::SoloRoomDetails.DeepLinkRoomCode, Text("S1"));
    EXPECT_EQ(Globals::SoloRoomDetails.RoomType, quillora::Constants::SoloRoomType::PrivateJoined);
    // The source pair follows the room code, so campaign replaces roomCode as the install source.
    EXPECT_EQ(Globals::AppInstallSource, Text("campaign"));
}

TEST_F(LinksAndTapsTest, ATappedPushMessagesExtrasRouteAndAreRemovedOnlyAfterASoloOrPartyRouting)
{
    struct Case {
        const char* scene;
        const char* roomType;
        const char* action;
        const char* pending;
        const char* sceneAfter;
        // False for the async and party rows, even where a game or the ban screen drops the tap;
        // true for the others.
        bool extrasStay;
    };
    // For async the action is stored as it is, even an unknown one, with the room id r1; for party
    // only the room id is kept. Otherwise a go action names a scene: goProfile loses its prefix
    // and leaves Profile in the force field, while the active scene does not change within the
    // frame. Names that are not permitted destinations, such as goInit or a path, leave the field
    // unset.
    const Case cases[] = {
        {"MainMenu", "async", "anything", "mp=- solo=- party=- friend=- soloTap=anything/r1 partyTap=- force=- source=-",
         "GamePlaySolo", false},
        {"MainMenu", "party", "enterRoom", "mp=- solo=- party=- friend=- soloTap=-/- partyTap=r1 force=- source=-",
         "GamePlayParty", false},
        {"Login", "async", "enterRoom", "mp=- solo=- party=- friend=- soloTap=enterRoom/r1 partyTap=- force=- source=-",
         "Login", false},
        {"MainMenu", "", "goProfile", "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=Profile source=-",
         "MainMenu", true},
        {"MainMenu", "", "goVipPass", "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=VipPass source=-",
         "MainMenu", true},
        // Only the game's own destinations are opened by a notification.
        {"MainMenu", "", "goInit", "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=-", "MainMenu", true},
        {"MainMenu", "", "goBannedDevice", "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=-",
         "MainMenu", true},
        {"MainMenu", "", "go../../etc", "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=-",
         "MainMenu", true},
        {"MainMenu", "", "showInbox", "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=-", "MainMenu",
         true},
        {"GamePlay", "async", "enterRoom", "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=-",
         "GamePlay", false},
        {"BannedDevice", "async", "enterRoom", "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=-",
         "BannedDevice", false},
        {"BannedDevice", "", "goProfile", "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=-",
         "BannedDevice", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + ": " + c.roomType + " " + c.action);
        StartIn(c.scene);
        Intent().PutExtra("roomId", "r1");
        Intent().PutExtra("action", c.action);
        Intent().PutExtra("roomType", c.roomType);
        quillora::Utils::HandleNotificationClickCurrentIntent(Intent());
        app->RunFrames(1);
        EXPECT_EQ(Pending(), c.pending);
        EXPECT_EQ(ActiveScene(), c.sceneAfter);
        EXPECT_EQ(Intent().HasExtra("action"), c.extrasStay);
        // Rows with extrasStay leave their extras on the launch request, so they are removed by
        // hand before the next row.
        for (const char* key : {"roomId", "action", "roomType"})
            Intent().RemoveExtra(key);
    }
}

TEST_F(LinksAndTapsTest, ATappedLocalNotificationsDataRoutes)
{
    struct Case {
        std::map<std::string, std::string> data;
        const char* pending;
    };
    // Room type sync matches neither solo nor party, so r3 goes nowhere. goArtBook leaves ArtBook
    // in the force field, and empty data changes nothing.
    const Case cases[] = {
        {{{"action", "enterRoom"}, {"roomType", "async"}, {"roomId", "r1"}},
         "mp=- solo=- party=- friend=- soloTap=enterRoom/r1 partyTap=- force=- source=-"},
        // No room type: the solo room.
        {{{"action", "enterRoom"}, {"roomId", "r1"}},
         "mp=- solo=- party=- friend=- soloTap=enterRoom/r1 partyTap=- force=- source=-"},
        {{{"action", "enterRoom"}, {"roomType", "party"}, {"roomId", "r2"}},
         "mp=- solo=- party=- friend=- soloTap=-/- partyTap=r2 force=- source=-"},
        {{{"action", "enterRoom"}, {"roomType", "sync"}, {"roomId", "r3"}},
         "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=-"},
        {{{"action", "goArtBook"}}, "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=ArtBook source=-"},
        {{{"action", "showInbox"}}, "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=-"},
        {{}, "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=-"},
    };
    for (const Case& c : cases) {
        StartIn(Scene::Login);
        quillora::Utils::HandleNotificationClickLastIntent(c.data);
        EXPECT_EQ(Pending(), c.pending);
        // During sign-in a routed tap is only recorded, so the scene must not change for any row.
        EXPECT_EQ(ActiveScene(), Scene::Login);
    }
}

TEST_F(LinksAndTapsTest, TheResumeHandOffTakesTheLaunchExtrasOnlyOnADeviceBuild)
{
    StartIn(Scene::Login);
    Intent().PutExtra("roomId", "r1");
    // No action extra is set: the room type and id are enough for the party route.
    Intent().PutExtra("roomType", "party");
    engine::App::SetDeviceBuild(false);
    app->SetPause(true);
    app->SetPause(false);
    app->RunFrames(2);
    // With the device flag off the extras stay on the launch request, which is why the second half
    // can use them without putting them back.
    EXPECT_FALSE(Globals::PartyNotificationRoomIdToJoin);
    EXPECT_TRUE(AppLogHas("Not a device build. Skipping the notification hand-off"));

    engine::App::SetDeviceBuild(true);
    app->SetPause(true);
    app->SetPause(false);
    app->RunFrames(2);
    EXPECT_EQ(Globals::PartyNotificationRoomIdToJoin, Text("r1"));
    EXPECT_FALSE(Intent().HasExtra("roomId"));
}

TEST_F(LinksAndTapsTest, WithoutALaunchRequestTheTappedLocalNotificationsDataRoutesWhenItIsAJsonObjectOfTexts)
{
    struct Case {
        const char* intentData;
        const char* pending;
    };
    // The id 7 is a number, not a text, and that rejects the whole object, so the action beside it
    // is not used either. An array and text that does not parse are ignored in the same way.
    const Case cases[] = {
        {R"({"action":"enterRoom","roomType":"async","roomId":"r9"})",
         "mp=- solo=- party=- friend=- soloTap=enterRoom/r9 partyTap=- force=- source=-"},
        {R"({"action":"enterRoom","roomId":7})", "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=-"},
        {R"(["enterRoom"])", "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=-"},
        {"not json", "mp=- solo=- party=- friend=- soloTap=-/- partyTap=- force=- source=-"},
    };
    // Tap is called on the concrete type; the reference cast throws std::bad_cast if another
    // notification service is installed.
    auto& notifications = dynamic_cast<services::notifications::LocalNotifications&>(services::Services::Notifications());
    quillora::LocalNotificationsManager::Instance()->NotificationCenterInit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intentData);
        StartIn(Scene::Login);
        // The previous row left the launch request switched off, so it is turned on again while
        // the notification is set.
        Links().SetHasLaunchRequest(true);
        const std::string id = quillora::LocalNotificationsManager::SetNotification("t", "x", 0, c.intentData);
        app->Advance(1);
        // From here on there is no launch request, so the hand-off has to use the data of the
        // tapped notification.
        Links().SetHasLaunchRequest(false);
        ASSERT_TRUE(notifications.Tap(std::stoi(id)));
        app->RunFrames(3);
        EXPECT_EQ(Pending(), c.pending);
    }
}

} // namespace accounttest
