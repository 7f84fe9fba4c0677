/*
 * Opens the solo scene with different leftovers in Globals::SoloRoomDetails and different
 * SoloHooks, and checks which room, request and screen come out of it. A test arranges the
 * globals, the server replies and the database first, because Open() acts on them at once and uses
 * up the pending join it takes. Only afterwards are Room(), the request list and ShownContainer()
 * read. Further tests cover the hooks tied to the scene's lifetime, deleted and unreadable rooms,
 * the slide-in of the containers and the components behind the player names.
 */
#include "tests/game/solo/SoloFixture.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/AnimatedText.h"
#include "game/modes/solo/ActiveRoomPrefab.h"
#include "game/modes/solo/SoloDrawingNotGuessed.h"
#include "game/modes/solo/SoloDrawingPhaseHandler.h"
#include "game/modes/solo/SoloJoinOptions.h"
#include "game/modes/solo/SoloMatchMaking.h"

#include <functional>

namespace solotest {
namespace {

using quillora::Globals;

// A room record on the player's turn: two players, a public room, drawing with no word yet.
std::string Record(const std::string& changes = "")
{
    std::string record = std::string(R"({"currentPlayer":")") + kOwnUid +
                         R"(","playerAction":"drawing","roomType":"public","uids":[")" + kOwnUid + R"(",")" +
                         kOpponentUid + R"("],"users":{")" + kOpponentUid +
                         R"(":{"displayName":"Opal","avatarUrl":"33"}},"wordToGuess":"","words":["CAT","DOG","OWL"])";
    // The record is left open until here so that changes can add members at its end; they must
    // therefore begin with a comma. Passing ,"wordToGuess":"cat" gives a second wordToGuess after
    // the empty one, and the rows that do so count on the later key.
    return record + changes + "}";
}

// The server's reply to a create or join request. The record is pasted in as raw JSON, so it has
// to be a complete object and not a quoted string.
std::string Joined(const std::string& roomId, const std::string& record)
{
    return R"({"success":0,"data":{"roomId":")" + roomId + R"(","roomInfo":)" + record + "}}";
}

// The table's lambdas get the fixture as a SoloSceneStartTest&. C++ refuses a protected member
// reached through a base class reference, even inside a test body, so the names they use are made
// public here.
class SoloSceneStartTest : public SoloTest {
public:
    // For the arrangements of the case tables.
    using SoloTest::Api;
    using SoloTest::PathRequests;
    using SoloTest::LobbyLoaded;
    using SoloTest::Seed;
};

TEST_F(SoloSceneStartTest, TheSceneLoadMarksTheModeAndFitsTheLayoutAboveTheBanner)
{
    int banners = 0, vipClears = 0;
    // The hooks have to be in place before Open(), since the scene load is what calls them.
    quillora::SoloHooks::GetBannerAdAnchorY = [] { return 0.08f; };
    quillora::SoloHooks::ShowBannerAd = [&] { ++banners; };
    quillora::SoloHooks::ClearVipUsersCache = [&] { ++vipClears; };
    // A stale count from an earlier scene: the zero expected below then proves a reset and not
    // just an untouched default.
    Globals::NumPopupsActive = 3;
    Open();
    EXPECT_EQ(Globals::CurrentGameMode, quillora::Constants::GameMode::Solo);
    EXPECT_EQ(Globals::NumPopupsActive, 0);
    auto loaded = Analytics().EventsNamed("GamePlaySceneLoaded");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_NE(std::find(loaded[0].parameters.begin(), loaded[0].parameters.end(),
                        std::pair<std::string, std::string>{"data", "async"}),
              loaded[0].parameters.end());
    // Both edges take the hook's 0.08: the scene's layout starts where the banner's layout ends,
    // so the two meet without overlapping.
    EXPECT_FLOAT_EQ(Handler().TransformLayoutScene->anchorMin.y, 0.08f);
    EXPECT_FLOAT_EQ(Handler().TransformLayoutBannerAd->anchorMax.y, 0.08f);
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(vipClears, 1);
}

TEST_F(SoloSceneStartTest, TheToolPanelAndTheTilesReachTheSceneOnlyWhileItIsLoaded)
{
    Open();
    // Both hooks are only tested for being set; neither is called here.
    EXPECT_TRUE(quillora::DrawingPadHooks::ShowDeleteDrawingConfirmationPopup);
    EXPECT_TRUE(quillora::GuessingOptionsBase::Screens.SoloShowCoinsChangedAnimation);
    app->LoadScene(quillora::Constants::SceneName::MainMenu);
    // Elsewhere the tool panel asks its own question again.
    EXPECT_FALSE(quillora::DrawingPadHooks::ShowDeleteDrawingConfirmationPopup);
    EXPECT_FALSE(quillora::GuessingOptionsBase::Screens.SoloShowCoinsChangedAnimation);
}

// One row of the table. arrange runs before Open(), and check runs after the requests and the
// container have been compared; a row without a check is simply done at that point.
struct PendingCase {
    const char* name;
    std::function<void(SoloSceneStartTest&)> arrange;
    // The one request of the scene start, "" for none.
    std::string request;
    // Name of the container expected once Open() has returned.
    std::string shown;
    std::function<void(SoloSceneStartTest&)> check = {};
};

TEST_F(SoloSceneStartTest, TheFirstPendingJoinIsTakenAndTheRestWaits)
{
    const std::string own = std::string("/api/asyncRooms/") + kOwnUid + "/";
    // The first three rows each set two sources at once and so fix the order: a friend goes before
    // a link code, a link code before a notification, a notification before the re-entry flag. The
    // winner's field is emptied and the loser's stays set.
    const std::vector<PendingCase> cases = {
        {"a friend to challenge",
         [](SoloSceneStartTest& t) {
             Globals::SoloRoomDetails.ForceJoinFriendUid = "uidFriend";
             Globals::SoloRoomDetails.DeepLinkRoomCode = "7ABCDE";
             t.Api(kOwnUid, "createPrivate", Joined("roomF", Record()));
         },
         own + "createPrivate", "ContainerSelectWords",
         [](SoloSceneStartTest& t) {
             EXPECT_FALSE(Room().ForceJoinFriendUid);
             EXPECT_EQ(Room().DeepLinkRoomCode, "7ABCDE");
             EXPECT_EQ(Room().RoomType, quillora::Constants::SoloRoomType::PrivateCreated);
             EXPECT_EQ(Room().RoomId, "roomF");
             auto sent = t.PathRequests(std::string("/api/asyncRooms/") + kOwnUid + "/createPrivate");
             ASSERT_FALSE(sent.empty());
             // The player's own uid is in the path, so the friend can only be recognised by
             // opponentId in the body.
             EXPECT_EQ(engine::JsonView(*engine::ParseJson(sent.back().body))["opponentId"].Text(), "uidFriend");
         }},
        {"a link code before a notification",
         [](SoloSceneStartTest& t) {
             Globals::SoloRoomDetails.DeepLinkRoomCode = "7ABCDE";
             Globals::SoloRoomDetails.NotificationAction = "enterRoom";
             Globals::SoloRoomDetails.NotificationRoomId = "room3";
             t.Api(kOwnUid, "joinPrivate", Joined("roomC", Record()));
         },
         own + "joinPrivate", "ContainerMatchMaking",
         [](SoloSceneStartTest&) {
             EXPECT_FALSE(Room().DeepLinkRoomCode);
             EXPECT_EQ(Room().NotificationAction, "enterRoom");
             EXPECT_EQ(Room().RoomId, "roomC");
         }},
        {"a notification that enters its room",
         [](SoloSceneStartTest& t) {
             Globals::SoloRoomDetails.NotificationAction = "enterRoom";
             Globals::SoloRoomDetails.NotificationRoomId = "room3";
             Globals::SoloRoomDetails.IsAutoJoiningAfterGuessing = true;
             // No request is expected in this row, because the room comes from the database and
             // not from a join operation.
             t.Seed("/asyncPlay/rooms/room3/roomInfo", Record(R"(,"wordToGuess":"cat")"));
         },
         "", "ContainerMatchMaking",
         [](SoloSceneStartTest&) {
             EXPECT_FALSE(Room().NotificationAction);
             EXPECT_TRUE(Room().IsAutoJoiningAfterGuessing);
             EXPECT_EQ(Room().RoomId, "room3");
         }},
        {"a notification with another action",
         [](SoloSceneStartTest&) {
             // An action other than enterRoom is dropped, not kept for later: the field is empty
             // afterwards although no room was entered, and the start falls back to the join
             // options.
             Globals::SoloRoomDetails.NotificationAction = "openShop";
             Globals::SoloRoomDetails.NotificationRoomId = "room3";
         },
         "", "ContainerRoomJoinOptions",
         [](SoloSceneStartTest& t) {
             EXPECT_FALSE(Room().NotificationAction);
             t.LobbyLoaded();
             EXPECT_FALSE(SpinnerShown());
         }},
        {"a notification whose room id is no single key",
         [](SoloSceneStartTest& t) {
             Globals::SoloRoomDetails.NotificationAction = "enterRoom";
             Globals::SoloRoomDetails.NotificationRoomId = "room3/roomInfo";
             // The record really exists under room3, so a missing room can't be what stops the
             // entry. The slash in the id does, as it would make the id two path steps instead of
             // one key.
             t.Seed("/asyncPlay/rooms/room3/roomInfo", Record());
         },
         "", "ContainerRoomJoinOptions",
         [](SoloSceneStartTest& t) {
             EXPECT_FALSE(Room().RoomId);
             t.LobbyLoaded();
             EXPECT_FALSE(SpinnerShown());
         }},
        {"the re-entry after a guess skips the versus screen",
         [](SoloSceneStartTest& t) {
             // The notification row reads the same record and gets the versus screen. Here the
             // room id is already set along with the flag, so the drawing screen comes up directly
             // and the flag is used up.
             Globals::SoloRoomDetails.RoomId = "room3";
             Globals::SoloRoomDetails.IsAutoJoiningAfterGuessing = true;
             t.Seed("/asyncPlay/rooms/room3/roomInfo", Record(R"(,"wordToGuess":"cat")"));
         },
         "", "ContainerDrawingPhase",
         [](SoloSceneStartTest&) { EXPECT_FALSE(Room().IsAutoJoiningAfterGuessing); }},
        {"nothing pending", [](SoloSceneStartTest&) {}, "", "ContainerRoomJoinOptions",
         [](SoloSceneStartTest& t) {
             t.LobbyLoaded();
             EXPECT_FALSE(SpinnerShown());
         }},
    };
    for (const PendingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The first two rows leave a join pending on purpose; without this reset it would decide
        // the next row.
        Globals::SoloRoomDetails = {};
        // The server's request list runs on across the rows, so this count marks where the current
        // row begins.
        const size_t before = server.Requests().size();
        c.arrange(*this);
        Open();
        std::vector<std::string> asked;
        const auto all = server.Requests();
        for (size_t i = before; i < all.size(); ++i)
            if (all[i].path.starts_with("/api/asyncRooms/"))
                asked.push_back(all[i].path);
        // Only room operations were collected, so other calls of the scene start don't matter.
        // Comparing whole lists also catches a second room request, not just a wrong one.
        EXPECT_EQ(asked, c.request.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.request});
        EXPECT_EQ(ShownContainer(), c.shown);
        if (c.check)
            c.check(*this);
    }
}

TEST_F(SoloSceneStartTest, ADeletedRoomIsToastedAndTheSceneReloadsThreeSecondsLater)
{
    Globals::SoloRoomDetails.NotificationAction = "enterRoom";
    Globals::SoloRoomDetails.NotificationRoomId = "roomGone";
    // Nothing was seeded for roomGone, so the read succeeds but finds no record, which is what
    // counts as deleted.
    Open();
    EXPECT_TRUE(Toasted(quillora::Constants::Messages::RoomWasDeleted));
    // The reload leads back to the same scene, so the scene's name alone could not show it; the
    // load count can.
    const uint64_t loads = engine::SceneManager::LoadCount();
    app->Advance(2.6);
    EXPECT_EQ(engine::SceneManager::LoadCount(), loads);
    // The checks fall at 2.6 and 3.1 seconds after the count was taken, one on each side of the
    // three-second wait.
    app->Advance(0.5);
    EXPECT_EQ(engine::SceneManager::LoadCount(), loads + 1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), quillora::Constants::SceneName::GamePlaySolo);
}

TEST_F(SoloSceneStartTest, AFailedRoomReadOnlyHidesTheSpinner)
{
    // The failure is set on the parent path and meets the read of room3 below it. Unlike a deleted
    // room, a failed read shows no container and leaves RoomId empty.
    Db().FailReads("/asyncPlay/rooms", "Permission denied");
    Globals::SoloRoomDetails.NotificationAction = "enterRoom";
    Globals::SoloRoomDetails.NotificationRoomId = "room3";
    Open();
    EXPECT_TRUE(LogHas("Error: Solo room data fetch task is faulted"));
    EXPECT_FALSE(SpinnerShown());
    EXPECT_EQ(ShownContainer(), "");
    EXPECT_FALSE(Room().RoomId);
}

TEST_F(SoloSceneStartTest, APendingGameStateEventKeepsTheRoomClosed)
{
    quillora::SoloHooks::IsGameStateEventPending = [] { return true; };
    // The room is there to be read, so only the pending event can be the reason it isn't entered.
    Seed("/asyncPlay/rooms/room3/roomInfo", Record());
    Globals::SoloRoomDetails.NotificationAction = "enterRoom";
    Globals::SoloRoomDetails.NotificationRoomId = "room3";
    Open();
    EXPECT_FALSE(LogHas("Entering room: room3"));
    EXPECT_FALSE(Room().RoomId);
}

TEST_F(SoloSceneStartTest, ContainersSlideInFromTheRightExceptVersusAndWordChoice)
{
    Open();
    struct Case {
        const char* name;
        // A pointer to member function, so that one loop can call each of the four show methods on
        // the handler.
        void (quillora::SoloGamePlayHandler::*show)();
        float startX;
    };
    for (const Case& c : {Case{"drawing", &quillora::SoloGamePlayHandler::ShowDrawingScreen, 4000},
                          Case{"versus", &quillora::SoloGamePlayHandler::ShowMatchMakingScreen, 0},
                          Case{"word choice", &quillora::SoloGamePlayHandler::ShowSelectWordScreen, 0},
                          Case{"guessing", &quillora::SoloGamePlayHandler::ShowGuessingScreen, 4000}}) {
        SCOPED_TRACE(c.name);
        (Handler().*c.show)();
        engine::GameObject* shown = engine::GameObject::Find(ShownContainer());
        ASSERT_NE(shown, nullptr);
        // No frame has run since the show call, so this is the starting offset: 4000 for a screen
        // that slides in, 0 for one that appears in place.
        EXPECT_FLOAT_EQ(shown->transform().localPosition().x, c.startX);
        app->Advance(1.05);
        // For the rows that start at 0 this checks that no slide moves them away.
        EXPECT_FLOAT_EQ(shown->transform().localPosition().x, 0);
    }
}

TEST_F(SoloSceneStartTest, EveryPlayerNameTheScreensShowCarriesTheVipColours)
{
    Open();
    engine::GameObject& canvas = *engine::GameObject::Find("Canvas");
    auto& versus = *canvas.GetComponentInChildren<quillora::SoloMatchMaking>(true);
    std::vector<engine::Ref<engine::Text>> names{
        versus.TextDisplayNameUser1, versus.TextDisplayNameUser2,
        canvas.GetComponentInChildren<quillora::SoloDrawingPhaseHandler>(true)->TextName,
        canvas.GetComponentInChildren<quillora::SoloDrawingNotGuessed>(true)->TextOpponentDisplayName};
    auto* lobby = canvas.GetComponentInChildren<quillora::SoloJoinOptions>(true);
    // The room card exists only as a prefab here, so one is created under the lobby to reach its
    // name label.
    engine::GameObject& card = engine::Instantiate(lobby->PrefabActiveRoom, lobby->gameObject());
    names.push_back(card.GetComponent<quillora::ActiveRoomPrefab>()->TextDisplayName);
    for (const auto& name : names) {
        ASSERT_TRUE(name);
        // The screens start the colours through the name's own component; without one a VIP's name stays plain.
        EXPECT_NE(name->gameObject().GetComponent<quillora::AnimatedText>(), nullptr) << name->gameObject().name;
    }
}

} // namespace
} // namespace solotest
