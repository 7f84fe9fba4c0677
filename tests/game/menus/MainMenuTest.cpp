/*
 * Drives the main menu scene through a simulated app and checks where each opening leads: to
 * another scene, a popup, a toast or the plain menu. A test puts pending state into Globals and
 * Config, opens the menu by loading its scene, and then reads the active scene, the shown objects
 * and the requests that reached the test server. That state outlives a scene load, so table rows
 * run in order and several build on what the row before left behind. The fixture starts from
 * settings under which the age gate and the account link offer stay closed, so a test has to ask
 * for them.
 */
#include "tests/game/account/AdsFixture.h"

#include "engine/ui/Image.h"
#include "engine/gfx/SpriteLibrary.h"
#include "engine/ui/InputField.h"
#include "game/menus/JoinRoomWithCode.h"
#include "game/menus/MainMenuHandler.h"
#include "game/scenes/MainMenuScene.h"
#include "game/foundation/UtilsScenes.h"

using namespace quillora;

namespace {

// The scene "MainMenu" as the app builds it, with empty stand-ins of the scenes it routes to.
class MainMenuTest : public accounttest::AdsTest {
protected:
    void SetUp() override
    {
        // The base sets up the app and server used below. A fatal assertion there returns from the
        // base function alone, so the check after it stops this setup from going on with a
        // half-built fixture.
        AdsTest::SetUp();
        if (HasFatalFailure())
            return;
        engine::SceneManager::Register(Constants::SceneName::MainMenu, scenes::BuildMainMenuScene);
        for (const std::string& name :
             {Constants::SceneName::GamePlay, Constants::SceneName::GamePlaySolo, Constants::SceneName::GamePlayParty,
              Constants::SceneName::Profile, Constants::SceneName::BannedDevice, Constants::SceneName::FourPlayerMenu,
              Constants::SceneName::ArtBook, Constants::SceneName::VipPass})
            engine::SceneManager::Register(name, [](engine::Scene& scene) { scene.CreateRoot("StandIn"); });
        // Like the solo scene, a scene with its own copy of the cloud calls that the account root keeps.
        engine::SceneManager::Register(Constants::SceneName::GamePlaySolo, [](engine::Scene& scene) {
            scene.CreateRoot("StandIn").AddComponent<CommonCloudApis>();
        });
        // The cloud calls that the app keeps across loads.
        engine::GameObject& kept = engine::SceneManager::GetActiveScene().CreateRoot("KeptAccount");
        kept.AddComponent<CommonCloudApis>();
        engine::DontDestroyOnLoad(kept);
        // Neutral start: a chosen rating keeps the age gate closed, and a guest at 3 sessions is
        // not at a fifth start, so no link offer covers the menu. Tests of those popups override
        // the values.
        Config::SetAdContentRating("G");
        Config::SetSignInMode(Constants::SignInModes::Guest);
        Config::SetNumTotalSessions(3);
        // Default answer to a code lookup: success 0 with an "async" room, which the menu opens in
        // the solo scene. A test that needs a refusal registers another reply for the same path.
        server.On("/api/helpers/uid-7/getPrivateRoomGameMode",
                  testsupport::Reply{200, R"({"success":0,"data":{"roomCode":"012345","gameMode":"async"}})",
                                     "application/json", {}});
    }
    // Opens the menu and runs the frames of its opening and of any load it asks for.
    void OpenMenu()
    {
        // The load builds a new menu each time, so calling this twice in a test gives two separate
        // openings. The extra frames let a redirect requested during the opening finish before
        // Scene() is read.
        app->LoadScene(Constants::SceneName::MainMenu);
        app->RunFrames(3);
    }
    static std::string Scene() { return Utils::GetCurrentSceneName(); }
    // Dereferences the instance without a check, so call it after OpenMenu and while the menu has
    // not routed to another scene.
    static MainMenuHandler& Menu() { return *MainMenuHandler::Instance(); }
};

// The ban outranks the rest of the opening. Ads being uninitialized shows that the menu stopped at
// the redirect instead of carrying on with its setup behind it.
TEST_F(MainMenuTest, ABannedDeviceGoesToTheBannedScene)
{
    Globals::MyUser.IsBannedDevice = true;
    OpenMenu();
    EXPECT_EQ(Scene(), Constants::SceneName::BannedDevice);
    EXPECT_FALSE(Globals::IsAdsInitialized) << "nothing after the ban";
}

// The rows share their pending state on purpose. The first sets three routes and the multiplayer
// code wins; the menu clears that code, so the second row adds nothing and finds the solo action
// still waiting ahead of the party room.
TEST_F(MainMenuTest, PendingRoutesOpenTheirGameSceneFirstComeFirst)
{
    const struct {
        const char* what;
        std::function<void()> pend;
        const std::string& scene;
    } cases[] = {
        {"all three", [] {
             Globals::RoomDetails.DeepLinkRoomCode = "234567";
             Globals::SoloRoomDetails.NotificationAction = "guess";
             Globals::PartyNotificationRoomIdToJoin = "party-1";
         }, Constants::SceneName::GamePlay},
        {"solo and party", [] {}, Constants::SceneName::GamePlaySolo},
        {"a forced scene", [] {
             Globals::SoloRoomDetails.NotificationAction.reset();
             Globals::PartyNotificationRoomIdToJoin.reset();
             Globals::SceneNameToForceLoad = Constants::SceneName::Profile;
         }, Constants::SceneName::Profile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.pend();
        OpenMenu();
        EXPECT_EQ(Scene(), c.scene);
    }
    EXPECT_FALSE(Globals::RoomDetails.DeepLinkRoomCode) << "the menu clears the multiplayer code it routed";
    EXPECT_FALSE(Globals::SceneNameToForceLoad);
    bool named = false;
    // Each opening logs its own event, so the last one belongs to the forced scene. The parameter
    // is searched by key, which leaves its position in the list free.
    const auto opened = Analytics().EventsNamed("MainMenuOpened");
    for (const auto& [key, value] : opened.back().parameters)
        named = named || (key == "data" && value == Constants::SceneName::Profile);
    EXPECT_TRUE(named) << "the opening names the scene it went to";
}

// Row order carries the once-per-run rule. At 10 sessions the unread message takes the place of
// the offer without using it up, so the next row still shows it; the row after that has the same
// inputs and gets nothing, because the offer was already made in this run.
TEST_F(MainMenuTest, AGuestSeesTheLinkOfferOncePerRunEveryFifthStartUnlessTheInboxStops)
{
    const struct {
        const char* what;
        int signInMode;
        int sessions;
        bool inbox;
        bool shown;
    } cases[] = {{"a signed-in account", Constants::SignInModes::Google, 10, false, false},
                 {"a guest at 9", Constants::SignInModes::Guest, 9, false, false},
                 {"a guest at 10, inbox first", Constants::SignInModes::Guest, 10, true, false},
                 {"a guest at 10", Constants::SignInModes::Guest, 10, false, true},
                 {"a guest at 10 again", Constants::SignInModes::Guest, 10, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Config::SetSignInMode(c.signInMode);
        Config::SetNumTotalSessions(c.sessions);
        Globals::IsUnreadMessageAvailable = c.inbox;
        OpenMenu();
        EXPECT_EQ(Menu().PopupLinkAccount->activeSelf(), c.shown);
        EXPECT_EQ(app->TextOf("TextMessage") == Constants::Messages::NewAdminMessageAvailable, c.inbox);
    }
}

TEST_F(MainMenuTest, TheOpeningShowsWhatIsDueWhereItBelongs)
{
    // Checks the parent as well as the presence, so a popup created at the scene's root or under
    // another container counts as not shown.
    const auto shownUnder = [](const char* name, const char* parent) {
        engine::GameObject* popup = engine::GameObject::Find(name);
        return popup && popup->parent() && popup->parent()->name == parent;
    };
    const struct {
        const char* what;
        std::function<void()> pend;
        std::function<bool()> shown;
        // Separates what an opening consumes, such as the toast and the invite, from what follows
        // a lasting setting. The promotion stays because the metadata still enables it, and the
        // age gate stays because no group has been chosen.
        bool again;  // still shown at the next opening
    } cases[] = {
        {"a message left by the last scene", [] { Globals::PendingToastMessage = "Room closed"; },
         [this] { return ToastShown() == "Room closed"; }, false},
        {"the promotion",
         [] {
             Globals::Metadata =
                 std::make_shared<engine::Json>(engine::Json{{"featureControl", {{"isPromotionsEnabled", true}}}});
         },
         [] { return Menu().PromotionsEnabled->activeSelf() && !Menu().PromotionsDisabled->activeSelf(); }, true},
        {"no age group chosen", [] { Config::SetAdContentRating(Constants::AdContentRating::NotSelected); },
         [&] { return shownUnder("PopupAgeGate", "DynamicallyAddedObjects"); }, true},
        {"an opened invite link", [] { Globals::PendingFriendRequestUid = "uid-9"; },
         [&] { return shownUnder("PrefabAddFriend", "DynamicallyAddedObjects"); }, false},
        {"ad debugging on the record", [] { Globals::MyUser.IsAdDebuggingEnabled = true; },
         [] { return Menu().AdMediationDebugging->activeSelf(); }, true},
    };
    // Three openings per row: before the state is set, right after, and once more. State that
    // lasts is not undone between rows, so each row must look at an object of its own that earlier
    // rows leave alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenMenu();
        EXPECT_FALSE(c.shown()) << "before";
        c.pend();
        OpenMenu();
        EXPECT_TRUE(c.shown());
        OpenMenu();
        EXPECT_EQ(c.shown(), c.again) << "at the next opening";
    }
}

TEST_F(MainMenuTest, TheAgeGateMarksOnlyTheChosenGroup)
{
    auto& sprites = engine::SpriteLibrary::Shared();
    // The two pictures differ in width, 2 for the default and 3 for the selected one, so the test
    // can tell which of them a button shows without comparing pixels.
    sprites.Register("Ui/AgeGroupDefault", engine::Sprite::FromTexture(std::make_shared<engine::Texture>(2, 1)));
    sprites.Register("Ui/AgeGroupSelected", engine::Sprite::FromTexture(std::make_shared<engine::Texture>(3, 1)));
    Config::SetAdContentRating(Constants::AdContentRating::NotSelected);
    OpenMenu();
    ASSERT_NE(engine::GameObject::Find("PopupAgeGate"), nullptr);
    const auto widthOf = [](const char* button) {
        const auto& sprite = engine::GameObject::Find(button)->GetComponent<engine::Image>()->sprite;
        return sprite ? sprite->texture->width() : 0;
    };
    // The second pick is what proves the mark moves: after BtnAgeGroupMA the button BtnAgeGroupPG
    // has to be back at width 2.
    for (const char* pick : {"BtnAgeGroupPG", "BtnAgeGroupMA"}) {
        SCOPED_TRACE(pick);
        app->Click(pick);
        for (const char* button : {"BtnAgeGroupG", "BtnAgeGroupPG", "BtnAgeGroupT", "BtnAgeGroupMA"})
            EXPECT_EQ(widthOf(button), std::string(button) == pick ? 3 : 2) << button;
    }
}

// The first character picks the route: 2 leads to multiplayer, B to party and 7 to solo without a
// request, while 0 and Z need the server. The five-character code is refused on the spot, so the
// scene stays the menu and no lookup is sent.
TEST_F(MainMenuTest, CodesJoinByTheirFirstCharacterOrAskTheServer)
{
    const struct {
        const char* code;
        const std::string& scene;
        bool asks;
        // A function rather than a value, because the field it reads is filled in by the join,
        // long after this table is built.
        std::function<std::optional<std::string>()> joined;
    } cases[] = {
        {"2ABCDE", Constants::SceneName::GamePlay, false, [] { return Globals::RoomDetails.PrivateRoomCode; }},
        {"B12345", Constants::SceneName::GamePlayParty, false, [] { return Globals::PartyRoomCodeToJoin; }},
        {"712345", Constants::SceneName::GamePlaySolo, false, [] { return Globals::SoloRoomDetails.DeepLinkRoomCode; }},
        // The server answers with the solo room "012345" for both.
        {"012345", Constants::SceneName::GamePlaySolo, true, [] { return Globals::SoloRoomDetails.DeepLinkRoomCode; }},
        {"Z12345", Constants::SceneName::GamePlaySolo, true, [] { return Globals::SoloRoomDetails.DeepLinkRoomCode; }},
        {"12345", Constants::SceneName::MainMenu, false, [] { return std::optional<std::string>(); }},
    };
    // Running total, since the recorded requests add up across rows. Comparing against it also
    // catches a lookup sent by a row that should not ask.
    size_t lookups = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Globals::SoloRoomDetails.DeepLinkRoomCode.reset();  // the stand-in scene does not consume it
        OpenMenu();
        Menu().ShowJoinWithCodePopup();
        app->RunFrames(1);
        auto* join = engine::GameObject::Find("PopupJoinWithCode")->GetComponent<JoinRoomWithCode>();
        join->InputRoomCode->SetText(c.code);
        join->BtnJoinClicked();
        Settle();
        EXPECT_EQ(Scene(), c.scene);
        if (c.asks)
            ++lookups;
        const auto lookedUp = RequestsTo("/helpers/uid-7/getPrivateRoomGameMode");
        ASSERT_EQ(lookedUp.size(), lookups);
        if (c.asks) {
            EXPECT_EQ(Body(lookedUp.back())["roomCode"], c.code);
            // The room joined is the one in the server's reply, not the typed text: "Z12345" is
            // sent as the lookup and "012345" is what the solo scene receives.
            EXPECT_EQ(c.joined(), "012345");
        } else if (c.scene != Constants::SceneName::MainMenu) {
            EXPECT_EQ(c.joined(), c.code);
        } else {
            EXPECT_EQ(ToastShown(), "Room code should be of 6 characters");
        }
    }
    EXPECT_EQ(Globals::RoomDetails.RoomType, Constants::RoomType::PrivateJoined);
}

// The two failure codes are treated differently. With success 1 the player reads the server's own
// reason; with success 2 the reason "boom" is withheld and the general retry message appears. The
// code starts with 0 so that it goes to the server at all.
TEST_F(MainMenuTest, TheServersRefusalsShowTheirToastsAndKeepThePopup)
{
    OpenMenu();
    const struct {
        const char* reply;
        std::string toast;
    } cases[] = {{R"({"success":1,"data":{"reason":"No such room"}})", "No such room"},
                 {R"({"success":2,"data":{"reason":"boom"}})", Constants::Messages::TryAgain}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        server.On("/api/helpers/uid-7/getPrivateRoomGameMode", testsupport::Reply{200, c.reply, "application/json", {}});
        Menu().ShowJoinWithCodePopup();
        app->RunFrames(1);
        auto* join = engine::GameObject::Find("PopupJoinWithCode")->GetComponent<JoinRoomWithCode>();
        join->InputRoomCode->SetText("012345");
        join->BtnJoinClicked();
        Settle();
        EXPECT_EQ(ToastShown(), c.toast);
        EXPECT_EQ(Scene(), Constants::SceneName::MainMenu);
        // A refusal leaves the popup open, so it is closed here before the next row opens its own,
        // and five seconds pass to keep the two toasts apart.
        join->BtnCloseClicked();
        app->Advance(5);
    }
}

// The click comes first because typed text goes to the focused field. From "a-b" the dash is
// dropped and the letters are raised to "AB"; from "7!" the digit alone is added.
TEST_F(MainMenuTest, TheCodeFieldTakesLettersUpperCasedAndDigits)
{
    OpenMenu();
    Menu().ShowJoinWithCodePopup();
    app->RunFrames(1);
    app->Click("InputRoomCode");
    app->Type("a-b");
    app->Type("7!");
    EXPECT_EQ(engine::GameObject::Find("PopupJoinWithCode")->GetComponent<JoinRoomWithCode>()->InputRoomCode->text(),
              "AB7");
}

// Showing the prompt doubles the threshold and sets the game count back to 0, so the second prompt
// takes 16 further games, not 8. The threshold carries over between rows: 8, then 16, then 32. The
// last row has 40 games, past 32, but a rated app neither prompts nor moves the threshold.
TEST_F(MainMenuTest, TheRatingPromptComesAfterEightGamesThenSixteenMoreAndNeverOnceRated)
{
    const struct {
        int gamesSince;
        bool rated;
        bool prompt;
        int nextThreshold;
    } cases[] = {{7, false, false, 8}, {8, false, true, 16}, {15, false, false, 16}, {16, false, true, 32},
                 {40, true, false, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gamesSince);
        Config::SetNumGamesSinceFeedbackPopup(c.gamesSince);
        Config::SetHasUserRatedUs(c.rated);
        OpenMenu();
        EXPECT_EQ(Menu().ContainerAreYouHavingFun->activeSelf(), c.prompt);
        EXPECT_EQ(Config::NumGamesToShowFeedbackPopup(), c.nextThreshold);
        if (c.prompt) {
            EXPECT_EQ(Config::NumGamesSinceFeedbackPopup(), 0);
        }
    }
}

// 23 hours is under a day and 25 is over it. An empty or unreadable time is not treated as due;
// the menu stores the current time instead, so the wait starts from there. A due reward leaves the
// stored time alone, as opening the menu does not claim it.
TEST_F(MainMenuTest, TheDailyRewardIsDueADayAfterTheStoredClaim)
{
    const auto at = [](double hoursAgo) {
        return (engine::DateTime::Now() - engine::TimeSpan::FromHours(hoursAgo)).Format(MainMenuHandler::kClaimTimeFormat);
    };
    const struct {
        const char* what;
        std::string stored;
        bool due;
        bool restamped;
    } cases[] = {{"a fresh install", "", false, true},
                 {"claimed 23 hours ago", at(23), false, false},
                 {"claimed 25 hours ago", at(25), true, false},
                 {"an unreadable time", "yesterday", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Config::SetLastDailyRewardClaimedTime(c.stored);
        OpenMenu();
        EXPECT_EQ(Menu().ContainerDailyRewards->activeSelf(), c.due);
        // at(0) is worked out after the opening, so this equality needs both moments to format to
        // the same text.
        EXPECT_EQ(Config::LastDailyRewardClaimedTime(), c.restamped ? at(0) : c.stored);
    }
}

// The same key is pressed twice: with the join popup open it must not bring up the exit question,
// and after the popup is closed it must. The frame after closing lets the popup go before the
// second press.
TEST_F(MainMenuTest, TheBackKeyAsksToExitUnlessANamedPopupIsOpen)
{
    OpenMenu();
    Menu().ShowJoinWithCodePopup();
    app->RunFrames(1);
    app->PressBack();
    EXPECT_NE(app->TextOf("TextMessage"), Constants::Messages::ExitGameConfirmation);
    engine::GameObject::Find("PopupJoinWithCode")->GetComponent<JoinRoomWithCode>()->BtnCloseClicked();
    app->RunFrames(1);
    app->PressBack();
    app->RunFrames(1);
    EXPECT_EQ(app->TextOf("TextMessage"), Constants::Messages::ExitGameConfirmation);
}

TEST_F(MainMenuTest, TheProfileStripFollowsTheRecordAndTheModeTilesLoadTheirScenes)
{
    Globals::MyUser.DisplayName = "Annabelle Leighton-Smith";
    Globals::MyUser.Coins = 120;
    Globals::MyUser.AvatarUrl = "10";
    // An empty sprite is enough, since the test asks whether an image has a sprite and not what it
    // looks like. The names matter: the avatar "10" is found under "Avatars/" and the reward
    // "coins" under "Items/".
    engine::SpriteLibrary::Shared().Register("Avatars/10", engine::Sprite{});
    engine::SpriteLibrary::Shared().Register("Items/coins", engine::Sprite{});
    Globals::MyUser.NextAdRewardItemType = "coins";
    OpenMenu();
    EXPECT_EQ(app->TextOf("TextDisplayName"), "Annabelle");
    EXPECT_EQ(app->TextOf("TextCoinsCount"), "120");
    EXPECT_TRUE(Menu().ImageAvatar->sprite);
    EXPECT_TRUE(engine::GameObject::Find("ImageCurrentReward")->GetComponent<engine::Image>()->sprite)
        << "the next reward's picture beside the offer";
    Globals::MyUser.Coins = 80;
    // Changing the record does not by itself redraw the strip; the event does. The coins go from
    // 120 to 80 here without a new opening.
    Globals::UserDetailsUpdatedEvent.Raise();
    EXPECT_EQ(app->TextOf("TextCoinsCount"), "80");
    EXPECT_TRUE(Globals::IsAdsInitialized);
    EXPECT_FALSE(Manager().IsShowingBannerAd());

    const struct {
        const char* tile;
        const std::string& scene;
    } tiles[] = {{"BtnSoloMode", Constants::SceneName::GamePlaySolo},
                 {"BtnMultiplayerMode", Constants::SceneName::FourPlayerMenu},
                 {"BtnPartyMode", Constants::SceneName::GamePlayParty}};
    // The menu is opened anew for each tile because the click before it left the menu. The
    // multiplayer tile leads to FourPlayerMenu and not directly into a game.
    for (const auto& t : tiles) {
        SCOPED_TRACE(t.tile);
        OpenMenu();
        app->Click(t.tile);
        app->RunFrames(2);
        EXPECT_EQ(Scene(), t.scene);
    }
    OpenMenu();
    EXPECT_TRUE(Menu().ImageAvatar->sprite) << "the avatar after coming back from a scene with its own cloud calls";
}

} // namespace
