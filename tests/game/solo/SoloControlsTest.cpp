/*
 * Drives the solo scene's controls as a player would: room options, deletion and report popups,
 * the back press, the coin counter and its change label, questions, settings, invitations and the
 * move to the VIP scene. A test starts in a loaded lobby, calls the scene handler or clicks a
 * button by name, lets simulated frames or seconds pass, and then compares what is on screen with
 * Globals, the log and the requests the loopback server recorded. A reload keeps the scene's name,
 * so it is detected by a rise in SceneManager::LoadCount.
 */
#include "tests/game/solo/SoloFixture.h"

#include "game/foundation/PopupActions.h"
#include "game/foundation/SceneHandler.h"
#include "game/scenes/Widgets.h"

#include "engine/core/Clock.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Text.h"

namespace solotest {
namespace {

using quillora::Globals;

class SoloControlsTest : public SoloTest {
protected:
    void SetUp() override
    {
        // The base SetUp registers the scene builders, so it has to run before Open, which loads
        // the solo scene by name. Waiting for the lobby last means that a later SpinnerShown check
        // sees the spinner of the action under test and not the one of the lobby's lists.
        SoloTest::SetUp();
        Open();
        LobbyLoaded();
    }
    // Lets a question popup finish scaling in, so that its buttons take presses.
    void ShowQuestion() { app->Advance(0.3); }
};

TEST_F(SoloControlsTest, TheReportButtonIsOfferedOnlyForAnOpponentOutsidePrivateRooms)
{
    struct Case {
        const char* data;
        bool report;
        const char* word;
    };
    // An empty opponentUid hides the report button although the room is public, and a private room
    // hides it although the opponent is known; the third case meets both conditions. The first two
    // inputs have no wordToGuess key, and WordToGuess then holds the text "null", not an empty or
    // unset value.
    for (const Case& c : {Case{R"({"roomId":"r1","opponentUid":"","opponentDisplayName":"","roomType":"public"})",
                               false, "null"},
                          Case{R"({"roomId":"r1","opponentUid":"o1","opponentDisplayName":"Opal","roomType":"private"})",
                               false, "null"},
                          Case{R"({"roomId":"r1","opponentUid":"o1","opponentDisplayName":"Opal","roomType":"public",)"
                               R"("wordToGuess":"OWL"})",
                               true, "OWL"}}) {
        SCOPED_TRACE(c.data);
        Handler().ShowRoomOptionsPopup(*engine::ParseJson(c.data), nullptr);
        app->RunFrames(1);
        EXPECT_TRUE(Shown("PopupRoomOptions"));
        EXPECT_EQ(Shown("BtnReportUser"), c.report);
        EXPECT_EQ(Globals::ActiveRoom.RoomId, "r1");
        EXPECT_EQ(Globals::ActiveRoom.WordToGuess, c.word);
        Handler().HideRoomOptionsPopup();
    }
    // Checked after the loop because the second and third cases share the uid o1 and the room r1,
    // so they would write the same line.
    EXPECT_TRUE(LogHas("Room options popup shown for uid: o1, roomId: r1"));
}

TEST_F(SoloControlsTest, DeletingARoomAsksFirstThenRunsTheStoredCallbackOnlyOnSuccess)
{
    struct Case {
        const char* name;
        std::string reply;
        bool deleted;
    };
    // The reply's success field is a code in which 0 means accepted. So 0 has to run the callback
    // and 2 must not, although both replies arrive with HTTP status 200.
    for (const Case& c : {Case{"done", R"({"success":0,"data":{}})", true},
                          Case{"refused", R"({"success":2,"data":{"reason":"Not your room"}})", false}}) {
        SCOPED_TRACE(c.name);
        Api("r1", "deleteRoom", c.reply);
        std::vector<std::string> callbacks;
        // The callback is handed over here and runs later, when the deletion reply lands. It
        // captures callbacks by reference, a local of this iteration, so the reply has to arrive
        // before the iteration ends; the Settle after the click sees to that.
        Handler().ShowRoomOptionsPopup(
            *engine::ParseJson(R"({"roomId":"r1","opponentUid":"o1","opponentDisplayName":"O","roomType":"public"})"),
            [&](const std::string& text) { callbacks.push_back(text); });
        app->RunFrames(1);
        app->Click("BtnDeleteRoom");
        ShowQuestion();
        EXPECT_FALSE(Shown("PopupRoomOptions"));
        ASSERT_TRUE(Shown("PopupQuestion"));
        EXPECT_EQ(app->TextOf("TextMessage"), quillora::Constants::Messages::DeleteRoomConfirmation);
        // The options popup is already hidden at this point, so the room id has to be kept
        // elsewhere: PopupDetails.Data holds it while the question is open.
        EXPECT_EQ(Globals::PopupDetails.Data, "r1");
        // Both cases post to the same path, so the count is taken relative to what the server has
        // already recorded: 0 becomes 1 in the first case, and 1 becomes 2 in the second.
        const size_t before = ApiRequests("r1", "deleteRoom").size();
        app->Click("BtnPrimary");
        Settle();
        auto sent = ApiRequests("r1", "deleteRoom");
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().body, "");
        EXPECT_FALSE(SpinnerShown());
        // On success the callback runs exactly once and gets an empty string; after a refusal the
        // list stays empty.
        EXPECT_EQ(callbacks, c.deleted ? std::vector<std::string>{""} : std::vector<std::string>{});
        if (!c.deleted) {
            EXPECT_TRUE(LogHas("Could not delete room. api resp: " + c.reply));
        }
        // One toast at a time: let this one go before the next case.
        app->Advance(4);
    }
    EXPECT_TRUE(Toasted("Room was deleted"));
    EXPECT_TRUE(Toasted(quillora::Constants::Messages::TryAgain));
}

TEST_F(SoloControlsTest, AReportCapturesTheCanvasUnderAUnixMillisecondNameAndOpensTheForm)
{
    Room().OpponentName = "Opal";
    Room().WordToGuess = "CAT";
    Room().RoomTypeCloudData = "public";
    std::vector<std::string> callbacks;
    // The screenshot's file name is compared exactly with this value, down to the millisecond. The
    // time is therefore read directly before the call, with no frame run in between; an Advance
    // placed here would make the names differ.
    const int64_t now = engine::Clock::NowUnixMillis();
    Handler().ShowReportUserPopup("room3", kOpponentUid, [&](const std::string& text) { callbacks.push_back(text); });
    app->RunFrames(2);
    const auto& report = Globals::ReportData;
    EXPECT_EQ(report.ReportedUserId, kOpponentUid);
    EXPECT_EQ(report.ReportedUserDisplayName, "Opal");
    // GameMode is put together from the mode and the room type, so RoomTypeCloudData "public"
    // gives "solo:public".
    EXPECT_EQ(report.GameMode, "solo:public");
    EXPECT_EQ(report.RoomId, "room3");
    EXPECT_EQ(report.WordToGuess, "CAT");
    EXPECT_EQ(report.ScreenshotFilePath, DataFile(std::to_string(now) + ".png").string());
    EXPECT_TRUE(std::filesystem::exists(*report.ScreenshotFilePath));
    EXPECT_TRUE(Shown("PopupReportUser"));
    EXPECT_EQ(Globals::ActiveRoom.RoomType, "public");
    // Opening the form must not run the callback yet.
    EXPECT_TRUE(callbacks.empty());
}

TEST_F(SoloControlsTest, BackLeavesTheLobbyAsksOnTheDrawingScreenAndElseReloads)
{
    struct Case {
        const char* name;
        void (quillora::SoloGamePlayHandler::*show)();
        std::string scene;
        bool asks;
    };
    const std::string solo = quillora::Constants::SceneName::GamePlaySolo;
    // Member function pointers choose the screen that is showing when back is pressed. The lobby
    // leaves for the main menu, the drawing screen stays and asks, and the guessing screen reloads
    // the solo scene at once.
    for (const Case& c : {Case{"lobby", &quillora::SoloGamePlayHandler::ShowRoomJoinOptions,
                               quillora::Constants::SceneName::MainMenu, false},
                          Case{"drawing", &quillora::SoloGamePlayHandler::ShowDrawingScreen, solo, true},
                          Case{"guessing", &quillora::SoloGamePlayHandler::ShowGuessingScreen, solo, false}}) {
        SCOPED_TRACE(c.name);
        Open();
        (Handler().*c.show)();
        app->Advance(1.1);
        // Read after Open, which loads the scene itself and would otherwise be counted.
        const uint64_t loads = engine::SceneManager::LoadCount();
        app->PressBack();
        app->RunFrames(2);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), c.scene);
        EXPECT_EQ(Shown("PopupQuestion"), c.asks);
        // For the guessing screen the scene name is the same before and after, so the extra load
        // is the sole sign of the reload. For the drawing screen the count has to stay put until
        // the question is answered.
        EXPECT_EQ(engine::SceneManager::LoadCount(), c.asks ? loads : loads + 1);
        if (c.asks) {
            EXPECT_EQ(app->TextOf("TextTitle"), "Go back?");
            EXPECT_EQ(app->TextOf("TextMessage"), quillora::Constants::Messages::GoBackConfirmation);
            EXPECT_EQ(Globals::PopupDetails.PopupType, quillora::Constants::PopupType::ReloadScene);
        }
    }
}

TEST_F(SoloControlsTest, TheCoinCounterRefreshesFiveSecondsInThenEveryTwo)
{
    Globals::MyUser.Coins = 50;
    // Opens the scene again so that the counter starts from 50 and its timer starts anew. Open
    // runs 10 frames, about 0.17 s, so the checks fall at roughly 4.7 s (still 50), 5.4 s (70,
    // refreshed at 5 s), 6.9 s (still 70) and 7.5 s (90, refreshed at 7 s).
    Open();
    EXPECT_EQ(app->TextOf("TextCoinsCount"), "50");
    Globals::MyUser.Coins = 70;
    app->Advance(4.5);
    EXPECT_EQ(app->TextOf("TextCoinsCount"), "50");
    app->Advance(0.7);
    EXPECT_EQ(app->TextOf("TextCoinsCount"), "70");
    Globals::MyUser.Coins = 90;
    app->Advance(1.5);
    EXPECT_EQ(app->TextOf("TextCoinsCount"), "70");
    app->Advance(0.6);
    EXPECT_EQ(app->TextOf("TextCoinsCount"), "90");
}

TEST_F(SoloControlsTest, OneCoinChangeLabelAtATime)
{
    // The letter tiles reach the label through their hook.
    ASSERT_TRUE(quillora::GuessingOptionsBase::Screens.SoloShowCoinsChangedAnimation);
    quillora::GuessingOptionsBase::Screens.SoloShowCoinsChangedAnimation(-20);
    app->RunFrames(1);
    EXPECT_TRUE(Shown("CoinsChangedAnimation"));
    EXPECT_EQ(app->TextOf("TextCoinsChanged"), "-20");
    app->Advance(1);
    engine::GameObject* label = engine::GameObject::Find("CoinsChangedAnimation");
    ASSERT_NE(label, nullptr);
    // About one second in, halfway through the label's display, its scale is 1.2.
    EXPECT_NEAR(label->transform().localScale.x, 1.2f, 1e-3);
    // A change that arrives while a label is showing is dropped, not queued: the text stays "-20",
    // and once the first label has ended no second one follows. The same call is accepted after
    // that.
    Handler().ShowCoinsChangedAnimation(-5);
    EXPECT_EQ(app->TextOf("TextCoinsChanged"), "-20");
    app->Advance(1.1);
    EXPECT_FALSE(Shown("CoinsChangedAnimation"));
    Handler().ShowCoinsChangedAnimation(-5);
    app->RunFrames(1);
    EXPECT_EQ(app->TextOf("TextCoinsChanged"), "-5");
    // The pointer is taken while the label is on screen, because Find returns null once it is
    // hidden. The position check after 2.1 s comes past the end of the display, so it relies on
    // the object staying alive while hidden.
    label = engine::GameObject::Find("CoinsChangedAnimation");
    ASSERT_NE(label, nullptr);
    app->Advance(2.1);
    EXPECT_NEAR(label->transform().localPosition().y, 400, 1e-3);
}

TEST_F(SoloControlsTest, TheQuestionsOfTheSceneCarryTheirTypesAndButtons)
{
    struct Case {
        const char* name;
        std::function<void()> ask;
        std::string title, message;
        quillora::Constants::PopupType type;
        bool secondary, close;
    };
    // The first entry goes through the hook and the second through the handler. The deletion
    // question can be declined with the secondary button, while the notice about a deleted room
    // has just a primary and a close button, and its ReloadScene type decides what the primary
    // does.
    const std::vector<Case> cases = {
        {"delete drawing, from the tool panel's hook",
         [] { quillora::DrawingPadHooks::ShowDeleteDrawingConfirmationPopup(); }, "Confirm?",
         quillora::Constants::Messages::DeleteDrawingConfirmation, quillora::Constants::PopupType::DeleteSoloDrawing,
         true, false},
        {"room deleted", [] { Handler().ShowRoomWasDeletedPopup("Room was deleted by your opponent"); }, "Error",
         "Room was deleted by your opponent", quillora::Constants::PopupType::ReloadScene, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.ask();
        ShowQuestion();
        EXPECT_EQ(app->TextOf("TextTitle"), c.title);
        EXPECT_EQ(app->TextOf("TextMessage"), c.message);
        EXPECT_EQ(Globals::PopupDetails.PopupType, c.type);
        EXPECT_EQ(Shown("BtnSecondary"), c.secondary);
        EXPECT_EQ(Shown("BtnClose"), c.close);
        // Hides the question so that the next entry is checked on a freshly opened popup.
        if (auto* shell = quillora::SceneHandler::Instance())
            shell->HidePopupQuestion();
    }
    // Follows the ReloadScene type to its effect: pressing the primary button loads the scene
    // exactly once more.
    const uint64_t loads = engine::SceneManager::LoadCount();
    Handler().ShowRoomWasDeletedPopup("gone");
    ShowQuestion();
    app->Click("BtnPrimary");
    app->RunFrames(2);
    EXPECT_EQ(engine::SceneManager::LoadCount(), loads + 1);
}

TEST_F(SoloControlsTest, TheSettingsRowOpensThePanelInTheScenesPopupParent)
{
    const auto* row = quillora::PopupActions::Find(quillora::Constants::PopupType::ShowSettings);
    ASSERT_NE(row, nullptr);
    // With no PrefabSettings set, the action logs a message and returns instead of failing, so the
    // row can be used in a scene that has no panel.
    row->primary(std::nullopt);
    EXPECT_TRUE(LogHas("No settings panel in this scene"));
    // PrefabSettings is a factory that builds the panel inside the parent it is given. The test's
    // version adds a plain stretched object, which is enough to see which parent the action passed
    // in.
    Handler().PrefabSettings = [](engine::GameObject& parent) -> engine::GameObject& {
        return quillora::scenes::Widgets::Stretched(parent, "SettingsPanel");
    };
    row->primary(std::nullopt);
    app->RunFrames(1);
    engine::GameObject* panel = engine::GameObject::Find("SettingsPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parent()->name, "DynamicallyAddedObjects");
}

TEST_F(SoloControlsTest, TheInvitePopupAndTheVipSceneTakeWhatTheyShow)
{
    Handler().ShowInviteFriendPopup("7QWERT", "https://x/async?roomCode=7QWERT", true);
    app->RunFrames(1);
    EXPECT_TRUE(Shown("PopupInviteFriends"));
    EXPECT_EQ(Globals::InviteFriendPopupDetails.RoomCode, "7QWERT");
    EXPECT_EQ(Globals::InviteFriendPopupDetails.RoomUrl, "https://x/async?roomCode=7QWERT");
    EXPECT_TRUE(Globals::InviteFriendPopupDetails.IsShowingAfterSubmittingDrawing);

    // The popup covers the scene until its own close hides it.
    Handler().GoInviteFriendPopup->SetActive(false);
    app->Click("BtnVipPass");
    app->RunFrames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), quillora::Constants::SceneName::VipPass);
    // The move to the VIP scene also records the scene it came from.
    EXPECT_EQ(Globals::BackTargetSceneForVipPass, quillora::Constants::SceneName::GamePlaySolo);
}

TEST_F(SoloControlsTest, TheScenesPadsAreParkedByPopups)
{
    auto* shell = quillora::SceneHandler::Instance();
    ASSERT_NE(shell, nullptr);
    std::vector<std::string> names;
    // An empty entry becomes "gone", so a lost pad appears as a readable mismatch in its own slot
    // instead of a null dereference. The comparison covers the order of the pads too.
    for (const auto& pad : shell->GoDrawingPads)
        names.push_back(pad ? pad->name : "gone");
    EXPECT_EQ(names, (std::vector<std::string>{"DrawingPadV2", "GuessingPad", "RewardPad"}));
    EXPECT_TRUE(engine::GameObject::FindFirst([](const engine::GameObject& o) { return o.name == "Canvas"; }));
}

} // namespace
} // namespace solotest
