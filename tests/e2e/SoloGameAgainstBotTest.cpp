/*
 * Drives the solo game through its real screens, by clicks and drags, while a backend on loopback
 * answers, and checks both what the screens show and what the client keeps. The fixture registers
 * the scenes and boots the app shell; a test then signs in, loads the solo scene and steps from
 * screen to screen by container name. Shared state sits in Globals::SoloRoomDetails, so a test
 * copies the room, word or opponent out of it before a later screen can replace them. One test
 * meets the bot, whose guess may succeed or fail; the other brings in a scripted friend who calls
 * the backend directly while the invite popup stays open.
 */
#include "tests/support/RoadTest.h"
#include "tests/support/ScriptedPeer.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/json/JsonView.h"
#include "engine/ui/Text.h"
#include "game/account/CommonCloudApis.h"
#include "game/account/FirebaseLogin.h"
#include "game/account/UserDetails.h"
#include "game/drawing/EmojisSelector.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/modes/solo/ActiveRoomPrefab.h"
#include "game/modes/solo/SoloDrawOpponentDrawing.h"
#include "game/modes/solo/SoloDrawingPhaseHandler.h"
#include "game/modes/solo/SoloGamePlayHandler.h"
#include "game/modes/solo/SoloGuessingPhaseHandler.h"
#include "game/modes/solo/SoloJoinOptions.h"
#include "game/scenes/AppShellRoot.h"
#include "game/scenes/GamePlaySoloScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quillora::Config;
using quillora::Globals;

// The lengths are given by hand because the text holds zero bytes, where a plain C string would
// end; 8 + 8 + 17 makes 33 bytes.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8) +
                         std::string("\0\0\0\x02\0\0\0\x02\x08\x06\0\0\0\x72\xb6\x0d\x24", 17);
// Kept as text, not as a JSON object: a drawing document holds strokes as strings inside its
// array.
const std::string kStroke =
    R"({"points":[[100,100],[400,400],[700,100]],"type":"pencil","thickness":"0.074","color":"#000000","totalSeconds":2})";

// One person plays a whole solo game against the bot on the game's own screens, against the backend over loopback:
// a public game, the versus screen, a word, a drawing submitted; the bot guesses and draws back, the lobby card
// turns to the player's turn, the reward or the not-guessed screen, the bot's drawing replayed and guessed with an
// emoji, and the next turn.
class SoloGameAgainstBotTest : public testsupport::RoadTest {
protected:
    // The base fixture comes up first, since the harness it provides is what the later steps run
    // on.
    void SetUp() override
    {
        RoadTest::SetUp();
        engine::SceneManager::Register(quillora::Constants::SceneName::GamePlaySolo, quillora::scenes::BuildGamePlaySolo);
        // The main menu is replaced by a bare scene, so a road that leads there still finds a
        // scene under that name without building the real menu.
        engine::SceneManager::Register(quillora::Constants::SceneName::MainMenu,
                                       [](engine::Scene& scene) { scene.CreateRoot("Empty"); });
        LoadStartScene("E2eBoot",
                       [](engine::Scene& scene, engine::GameObject&) { quillora::scenes::BuildAppShellRoot(scene); });
    }

    // All waits of these tests share the limit of 20; the text names the awaited thing for the
    // harness.
    bool Wait(const std::function<bool()>& done, const char* what) { return harness->RunUntil(done, 20, what); }

    // An empty uid means the registration failed. The ASSERT leaves only this helper, so a test
    // has to look at HasFailure() afterwards to stop.
    void SignInAndRegister() { ASSERT_FALSE(NewRegisteredGuest("Ann").empty()); }

    // Gives the name of the first active container in the order of the list, or an empty string
    // when the handler is absent or no listed container is active. Containers that are not set are
    // skipped.
    static std::string Shown()
    {
        auto* h = quillora::SoloGamePlayHandler::Instance();
        if (!h)
            return "";
        for (const auto* field : {&h->GoContainerRoomJoinOptions, &h->GoContainerMatchMaking, &h->GoContainerSelectWords,
                                  &h->GoContainerDrawingPhase, &h->GoContainerGuessingPhase,
                                  &h->GoContainerClaimDrawReward, &h->GoContainerDrawingNotGuessed})
            if (*field && (*field)->activeSelf())
                return (*field)->name;
        return "";
    }
    bool ScreenIs(const std::string& name, const char* what)
    {
        // The result is stored before the clock moves on, so the answer tells whether the screen
        // came up within the wait, not whether it is still up after the slide.
        const bool reached = Wait([&] { return Shown() == name; }, what);
        App().Advance(1.1);  // the slide-in
        return reached;
    }
    bool Visible(std::string_view name) { return engine::GameObject::Find(name) != nullptr; }
    void Spell(const std::string& word)
    {
        // Takes the letters in order and clicks the first of tiles 0 to 11 that shows exactly that
        // letter. The scan starts again at tile 0 for each letter, so a double letter relies on a
        // used tile no longer showing its letter.
        for (char letter : word) {
            int tile = 0;
            while (tile < 12 && App().TextOf("TextLetterButton" + std::to_string(tile)) != std::string(1, letter))
                ++tile;
            // A count of 12 means the scan ran off the end. The ASSERT returns from Spell alone;
            // the caller goes on to its next wait.
            ASSERT_LT(tile, 12) << "no tile shows " << letter;
            App().Click("BtnLetter" + std::to_string(tile));
        }
    }
    // Finds the first lobby entry that carries the card component, or null while the lobby or the
    // entry is not there. Callers ask again at each use instead of holding the pointer, because
    // the list may be filled or rebuilt between frames.
    static quillora::ActiveRoomPrefab* Card()
    {
        auto* lobby = quillora::SoloJoinOptions::Instance();
        if (!lobby || !lobby->ActiveRoomScrollView)
            return nullptr;
        auto& list = lobby->ActiveRoomScrollView->transform();
        for (int i = 0; i < list.childCount(); ++i)
            if (auto* card = list.GetChild(i).gameObject().GetComponent<quillora::ActiveRoomPrefab>())
                return card;
        return nullptr;
    }
};

TEST_F(SoloGameAgainstBotTest, APlayerPlaysAWholeGameAgainstTheBot)
{
    SignInAndRegister();
    // Stops here when signing in failed, since the ASSERT inside the helper did not end the test.
    ASSERT_FALSE(HasFailure());
    // Set before the scene loads, so the lobby starts with the rules popup already marked as
    // shown.
    Config::SetIsSoloRulesPopupShown(true);
    App().LoadScene(quillora::Constants::SceneName::GamePlaySolo);
    ASSERT_TRUE(ScreenIs("ContainerRoomJoinOptions", "the lobby"));
    ASSERT_TRUE(Wait([&] { return !Visible("LoadingSpinner"); }, "the lobby's lists"));

    // A public game: the versus screen, then the word choice.
    App().Click("BtnPlayPublic");
    ASSERT_TRUE(ScreenIs("ContainerMatchMaking", "the versus screen"));
    // A bot's uid has 25 characters. A missing opponent counts as an empty string of size 0, so it
    // fails the check without throwing.
    EXPECT_EQ(Globals::SoloRoomDetails.OpponentUid.value_or("").size(), 25u);
    ASSERT_TRUE(ScreenIs("ContainerSelectWords", "the word choice"));
    // Comes on top of the 1.1 that ScreenIs has already advanced, 2.3 in all before the word is
    // clicked.
    App().Advance(1.2);
    App().Click("BtnWord1");
    App().Click("BtnConfirmWord");
    ASSERT_TRUE(ScreenIs("ContainerDrawingPhase", "the drawing screen"));
    const std::string word = Globals::SoloRoomDetails.WordToGuess.value_or("");
    ASSERT_FALSE(word.empty());

    // One stroke, the word written, the submission.
    App().Press({300.25f, 720.25f});
    // Press, two drags and release form a single stroke: up from 720.25 to 820.25 and down again.
    App().Drag({500.25f, 820.25f});
    App().Drag({700.25f, 720.25f});
    App().Release();
    // The word is written to the backend asynchronously, so the test holds the submission back
    // until the write is reported.
    ASSERT_TRUE(Wait([] { return quillora::SoloDrawingPhaseHandler::Instance()->isWordWritten; }, "the word write"));
    App().Click("BtnSubmitDrawing");
    // Submitting takes two clicks with a pause between them; the popup is awaited only after the
    // second.
    App().Advance(0.3);
    App().Click("BtnPrimary");
    ASSERT_TRUE(Wait([&] { return Visible("PopupDrawingSubmitted"); }, "the submitted popup"));
    // Copied now, to compare with the lobby card and with the room details after the next reload.
    const std::string room = Globals::SoloRoomDetails.RoomId.value_or("");

    // Back in the lobby: the bot guesses and draws back, and the card turns to the player's turn.
    App().Click("BtnCloseDrawingSubmitted");
    ASSERT_TRUE(ScreenIs("ContainerRoomJoinOptions", "the lobby again"));
    // The null check belongs to the condition, as the card may not be in the list yet on the first
    // polls.
    ASSERT_TRUE(Wait([] { return Card() && Card()->isMyTurn; }, "the player's turn on the card"));
    EXPECT_EQ(Card()->roomId, room);
    EXPECT_EQ(Card()->TextAllowedAction->text(), "Guess");

    // The room: the reward when the bot guessed, else the not-guessed screen.
    Card()->OnClick();
    ASSERT_TRUE(ScreenIs("ContainerMatchMaking", "the versus screen of the room"));
    // The next screen depends on the bot, so the wait is for leaving the versus screen, and the
    // slide-in that ScreenIs would cover is advanced by hand.
    ASSERT_TRUE(Wait([&] { return Shown() != "ContainerMatchMaking"; }, "the room's first screen"));
    App().Advance(1.1);
    if (Shown() == "ContainerClaimDrawReward") {
        // Read before the claim; the later wait accepts a rise of whatever size, since the record
        // is refreshed some time after the click.
        const int coins = Globals::MyUser.Coins;
        App().Click("BtnClaimReward");
        ASSERT_TRUE(ScreenIs("ContainerGuessingPhase", "the guessing turn after the reward"));
        EXPECT_TRUE(Wait([&] { return Globals::MyUser.Coins > coins; }, "the reward in the user record"));
    } else {
        ASSERT_EQ(Shown(), "ContainerDrawingNotGuessed");
        App().Click("BtnContinueNotGuessed");
        ASSERT_TRUE(ScreenIs("ContainerGuessingPhase", "the guessing turn"));
    }

    // The bot's drawing replays; the player guesses it and sends an emoji.
    auto* replay = quillora::SoloGuessingPhaseHandler::Instance()->GoDrawingPad->GetComponent<quillora::SoloDrawOpponentDrawing>();
    // Waits for the strokes to arrive, not for the replay to finish; the guess may come earlier
    // than its end.
    ASSERT_TRUE(Wait([&] { return replay->isDrawingDataAvailable; }, "the bot's drawing"));
    // At this point the room details hold the bot's word, no longer the one the player drew.
    Spell(Globals::SoloRoomDetails.WordToGuess.value_or(""));
    ASSERT_TRUE(Wait([&] { return Visible("BtnContinue"); }, "the emoji panel"));
    // The choice is set directly on the selector, before Continue is clicked, instead of by a
    // click in the panel.
    quillora::EmojisSelector::Instance()->selectedEmojiId = 1;
    App().Click("BtnContinue");
    ASSERT_TRUE(Wait([&] { return Visible("PopupGuessReward"); }, "the coins won"));
    // Taken before the popup is closed, because closing it reloads the room and the check below
    // needs the earlier value.
    const std::string bot = Globals::SoloRoomDetails.OpponentUid.value_or("");

    // The next turn: the player draws again, straight after the reload.
    App().Click("BtnCloseGuessReward");
    ASSERT_TRUE(ScreenIs("ContainerSelectWords", "the next drawing turn"));
    EXPECT_EQ(Globals::SoloRoomDetails.RoomId, room);
    // An empty optional is unequal to a string, so an opponent lost in the reload fails here too.
    EXPECT_EQ(Globals::SoloRoomDetails.OpponentUid, bot);
}

// A second player, scripted over the same backend: joins the private room by its code, gives up on the drawing and
// draws back; the first player then sees the not-guessed screen before guessing.
TEST_F(SoloGameAgainstBotTest, AFriendJoinsByCodeGivesUpAndThePlayerSeesItWasNotGuessed)
{
    SignInAndRegister();
    ASSERT_FALSE(HasFailure());
    Config::SetIsSoloRulesPopupShown(true);
    App().LoadScene(quillora::Constants::SceneName::GamePlaySolo);
    ASSERT_TRUE(ScreenIs("ContainerRoomJoinOptions", "the lobby"));
    ASSERT_TRUE(Wait([&] { return !Visible("LoadingSpinner"); }, "the lobby's lists"));

    App().Click("BtnCreatePrivate");
    // A private room has no opponent yet, so the word choice follows with no versus screen
    // between.
    ASSERT_TRUE(ScreenIs("ContainerSelectWords", "the word choice of the new room"));
    App().Advance(1.2);
    App().Click("BtnWord1");
    App().Click("BtnConfirmWord");
    ASSERT_TRUE(ScreenIs("ContainerDrawingPhase", "the drawing screen"));
    // Needed twice later: the friend names it when giving up, and the not-guessed screen has to
    // show it.
    const std::string word = Globals::SoloRoomDetails.WordToGuess.value_or("");
    App().Press({300.25f, 720.25f});
    App().Drag({500.25f, 820.25f});
    App().Release();
    ASSERT_TRUE(Wait([] { return quillora::SoloDrawingPhaseHandler::Instance()->isWordWritten; }, "the word write"));
    App().Click("BtnSubmitDrawing");
    App().Advance(0.3);
    App().Click("BtnPrimary");
    // Nobody has joined: the invite popup with the room's code.
    ASSERT_TRUE(Wait([&] { return Visible("PopupInviteFriends"); }, "the invite popup"));
    const std::string code = Globals::InviteFriendPopupDetails.RoomCode.value_or("");
    ASSERT_FALSE(code.empty());
    const std::string room = Globals::SoloRoomDetails.RoomId.value_or("");
    // The uid of the signed-in client, which the friend's requests pass as the opponent.
    const std::string ann = Config::Uid();

    // The peer takes the server's base URL, which is the api URL without its last four characters.
    const std::string api = harness->Server().Urls().api;
    testsupport::ScriptedPeer bob(api.substr(0, api.size() - 4));
    ASSERT_TRUE(bob.SignUpAndRegister("Bob"));
    // Joining is addressed to the friend's own uid, because only the code is known so far; the
    // calls after it are addressed to the room.
    const auto joined = bob.Api("asyncRooms", bob.Uid(), "joinPrivate",
                                {{"roomCode", code}, {"displayName", "Bob"}, {"avatarUrl", "10"}});
    ASSERT_EQ(joined.success(), 0) << joined.body;
    const auto gaveUp = bob.Api("asyncRooms", room, "giveUpGuessing",
                                {{"roomType", "private"}, {"opponentId", ann}, {"displayName", "Bob"},
                                 {"avatarUrl", "10"}, {"word", word}});
    ASSERT_EQ(gaveUp.success(), 0) << gaveUp.body;
    // Bob draws back.
    const engine::Json info = bob.DbGet("asyncPlay/rooms/" + room + "/roomInfo");
    // Read after the give-up, so these are the words offered for the friend's own turn.
    const engine::Json words = info["words"];
    // The database may hand a list back as an array or as an object keyed by index; both forms
    // give the first word.
    const std::string bobWord = words.is_array() ? words[0].get<std::string>() : words["0"].get<std::string>();
    ASSERT_EQ(bob.Api("asyncRooms", room, "selectWord",
                      {{"wordToGuess", bobWord}, {"isCustomWord", false}, {"selectedWordPos", 0}})
                  .success(),
              0);
    const std::string own = "asyncPlay/rooms/" + room + "/lastDrawingData/" + bob.Uid();
    // Only the word goes into the room's node; the strokes travel in the upload below.
    EXPECT_EQ(bob.DbPut(own + "/word", bobWord), 200);
    // The array has two entries, the stroke as an escaped string and one object with both canvas
    // colours.
    const std::string document =
        engine::Dump(engine::Json::array({kStroke, {{"_canvas", "#ffffff"}, {"_canvasImage", "#FFFFFF"}}}));
    const auto drawn = bob.Api(
        "asyncRooms", room, "drawingDone",
        {{"publicGamesPlayed", 0}, {"roomType", "private"}, {"isFirstGame", false}, {"word", bobWord}, {"extra", "{}"},
         {"displayName", "Bob"}, {"avatarUrl", "10"}, {"isNewGameRequestsAllowed", true}, {"opponentId", ann}},
        {{"drawingJson", document}, {"drawingImage", kPng}});
    ASSERT_EQ(drawn.success(), 0) << drawn.body;

    // Closed after the submission, the invite popup reloads into the lobby, where the room is the player's turn.
    App().Click("BtnCloseInviteFriends");
    ASSERT_TRUE(ScreenIs("ContainerRoomJoinOptions", "the lobby again"));
    ASSERT_TRUE(Wait([] { return Card() && Card()->isMyTurn; }, "the player's turn on the card"));
    Card()->OnClick();
    ASSERT_TRUE(Wait([&] { return Shown() == "ContainerDrawingNotGuessed"; }, "the not-guessed screen"));
    App().Advance(1.1);
    // The screen names the player's own word, the one the friend failed on, and not the word the
    // friend has drawn since.
    EXPECT_EQ(App().TextOf("TextWord"), word);
    EXPECT_EQ(App().TextOf("TextOpponentDisplayName"), "Bob");
    App().Click("BtnContinueNotGuessed");
    ASSERT_TRUE(ScreenIs("ContainerGuessingPhase", "the guessing turn of Bob's drawing"));
    // Looks at the client's own room details and waits, as the mark goes away only some time after
    // Continue.
    EXPECT_TRUE(Wait([] { return !bool(Globals::SoloRoomDetails.GuessFailedForWord); }, "the mark removed"));
}

} // namespace
