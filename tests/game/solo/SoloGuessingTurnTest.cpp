/*
 * Covers the guesser's turn and the replay of the opponent's drawing. A test enters a room whose
 * record puts the player on the guessing screen, spells the word on the letter tiles or calls the
 * screen handler, and then checks the reward, emoji, ad and reload that follow the server's reply.
 * For the replay, a drawing is placed in the shared room state and its flag is raised; a poll
 * picks it up and, after a delay, starts drawing it point by point. The test keeps a pointer to
 * the same drawing, so progress and changes made by the replay can be read from it.
 */
#include "tests/game/solo/SoloScreensFixture.h"

#include "game/account/AdsManager.h"
#include "game/drawing/EmojisSelector.h"
#include "game/drawing/GuessingOptions.h"
#include "game/modes/solo/SoloDrawOpponentDrawing.h"
#include "game/modes/solo/SoloGuessingPhaseHandler.h"

#include "engine/core/Random.h"
#include "services/Services.h"
#include "services/ads/LocalAds.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace solotest {
namespace {

using quillora::DrawingData;
using quillora::Globals;
using quillora::LineData;
using quillora::SoloDrawOpponentDrawing;
using quillora::SoloGuessingPhaseHandler;

// Builds a horizontal stroke whose points lie one unit apart, starting at x = 100; zero points
// give an empty stroke. The duration is stored as given and has no tie to the number of points, so
// a test can choose the replay's pace freely.
LineData Stroke(int points, float seconds, std::string color = "#000000", float thickness = 0.074f)
{
    LineData line;
    for (int i = 0; i < points; ++i)
        line.Points.push_back({100 + i, 200});
    line.Duration = seconds;
    line.ColorCode = std::move(color);
    line.LineThickness = thickness;
    return line;
}

std::shared_ptr<DrawingData> Drawing(std::vector<LineData> lines, bool bot = false)
{
    auto drawing = std::make_shared<DrawingData>();
    // The durations are added up before the lines are moved into the drawing, since the local
    // vector must not be relied on afterwards. TotalLines is read from the moved-to vector for the
    // same reason.
    for (const LineData& line : lines)
        drawing->TotalDrawingTime += line.Duration;
    drawing->Lines = std::move(lines);
    drawing->TotalLines = static_cast<int>(drawing->Lines.size());
    drawing->IsBotDrawing = bot;
    return drawing;
}

class SoloGuessingTurnTest : public SoloScreensTest {
protected:
    void SetUp() override { SoloScreensTest::SetUp(); }
    static SoloGuessingPhaseHandler& Screen() { return *SoloGuessingPhaseHandler::Instance(); }
    // Looks the component up on the pad at each call, so it follows the pad of the scene that is
    // open now. It cannot be used once the pad has been destroyed.
    static SoloDrawOpponentDrawing& Replay() { return *Screen().GoDrawingPad->GetComponent<SoloDrawOpponentDrawing>(); }
    // Hands the drawing over as the hand-over would, then waits the poll and the 1 s before the replay starts.
    void Arrive(std::shared_ptr<DrawingData> drawing)
    {
        Room().DrawingDataForGuessing = std::move(drawing);
        Room().IsDrawingDataForGuessingAvailable = true;
        app->Advance(1.25);
        ASSERT_TRUE(Replay().isDrawingDataAvailable);
    }
    void Spell(const std::string& word)
    {
        for (char letter : word) {
            // Takes the first of the 12 tiles that shows the letter, so the word has to be given
            // in capitals. Reaching 12 means that no tile matched. The assertion then leaves Spell
            // alone; the calling test carries on.
            int tile = 0;
            while (tile < 12 && app->TextOf("TextLetterButton" + std::to_string(tile)) != std::string(1, letter))
                ++tile;
            ASSERT_LT(tile, 12) << "no tile shows " << letter;
            app->Click("BtnLetter" + std::to_string(tile));
        }
    }
    void GuessRight(const std::string& reply)
    {
        // The reply is scripted before spelling because placing the last letter sends the guess;
        // there is no separate submit press.
        Api("room1", "guessDone", reply);
        Spell("CAT");
        Settle();
    }
};

std::string GuessingRecord(const std::string& word)
{
    // The word is pasted into the JSON text as it is, so it must not contain quotes or
    // backslashes.
    return RoomRecord(R"(,"playerAction":"guessing","wordToGuess":")" + word + "\"");
}

TEST_F(SoloGuessingTurnTest, HalfTheLettersRoundedUpAreOfferedAndRevealedAfterTheAd)
{
    auto& ads = dynamic_cast<services::ads::LocalAds&>(services::Services::Ads());
    ads.Script().rewardedPays = false;  // the reveal is handed over below
    // The count is half the word's length rounded up: tiger has 5 letters and gives 3, bear has 4
    // and gives 2.
    for (const auto& [word, reveal] : {std::pair{"tiger", 3}, std::pair{"bear", 2}}) {
        SCOPED_TRACE(word);
        EnterRoom(GuessingRecord(word));
        quillora::AdsManager::Instance()->Init();
        app->RunUntil([] { return quillora::AdsManager::Instance()->IsRewardedAdAvailable(); }, 2, "a rewarded ad");
        // The call list keeps growing across both words, so the check after the click looks for
        // one more call than before.
        const auto before = std::count(ads.Calls().begin(), ads.Calls().end(), "rewarded.Show(test/rewarded)");
        ASSERT_EQ(ShownContainer(), "ContainerGuessingPhase");
        EXPECT_EQ(app->TextOf("TextHeading"), "Guessing Opal's Drawing");
        EXPECT_EQ(Screen().TextNumRevealLetters->text(), "Reveal " + std::to_string(reveal) + " Letters");
        app->Click("BtnRevealForAd");
        EXPECT_EQ(std::count(ads.Calls().begin(), ads.Calls().end(), "rewarded.Show(test/rewarded)"), before + 1);
        EXPECT_TRUE(Globals::IsAdForRevealingLetters);
        Screen().RevealLettersAfterWatchingAd();
        const auto& revealed = quillora::GuessingOptions::Instance()->revealedPositions;
        EXPECT_EQ(std::count(revealed.begin(), revealed.end(), true), reveal);
        EXPECT_FALSE(Shown("BtnRevealForAd"));
        // The flag lives in Globals and outlasts the scene, so it is cleared by hand before the
        // next word.
        Globals::IsAdForRevealingLetters = false;
    }
}

TEST_F(SoloGuessingTurnTest, TheTilesHoldTheWordAndRandomLettersUpToTwelve)
{
    // A fixed seed makes the random filler letters repeat from run to run. With owl, 3 of the 12
    // tiles come from the word and 9 are filler, and their order is left open.
    engine::Random::Seed(7);
    EnterRoom(GuessingRecord("owl"));
    const std::string letters = quillora::GuessingOptions::Instance()->currentLetters;
    ASSERT_EQ(letters.size(), 12u);
    for (char c : std::string("OWL"))
        EXPECT_NE(letters.find(c), std::string::npos) << c;
    EXPECT_TRUE(std::all_of(letters.begin(), letters.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
}

TEST_F(SoloGuessingTurnTest, ContinueBeforeTheReplyWaitsWithTheSpinnerThenShowsTheCoins)
{
    EnterRoom(GuessingRecord("cat"));
    // The server keeps the reply back until Release, which opens the gap in which Continue is
    // pressed too early. The press is remembered in shouldMoveToNextScreen, and the arriving reply
    // then moves on without a second press.
    server.Hold("/api/asyncRooms/room1/guessDone");
    GuessRight(R"({"success":0,"data":{"reward":{"coins":15}}})");
    app->Advance(3);
    ASSERT_TRUE(Shown("BtnContinue"));
    app->Click("BtnContinue");
    EXPECT_TRUE(SpinnerShown());
    EXPECT_TRUE(Screen().shouldMoveToNextScreen);
    server.Release("/api/asyncRooms/room1/guessDone");
    Settle();
    EXPECT_FALSE(SpinnerShown());
    EXPECT_TRUE(Shown("PopupGuessReward"));
    EXPECT_EQ(app->TextOf("TextGuessRewardCount"), "15");
    EXPECT_EQ(Globals::NumSoloGamesPlayedInThisSession, 1);
    // The fixture starts the stored count at 3, so one finished game makes 4.
    EXPECT_EQ(quillora::Config::NumSoloGamesPlayed(), 4);
    // No emoji chosen: -1 goes to the drawer and nothing is reported.
    EXPECT_EQ(DbValue("/asyncPlay/rooms/room1/lastDrawingData/" + std::string(kOpponentUid) + "/emoji"), -1);
    EXPECT_FALSE(LogHas("SoloEmojiSent"));

    const uint64_t loads = engine::SceneManager::LoadCount();
    app->Click("BtnCloseGuessReward");
    app->RunFrames(2);
    EXPECT_EQ(engine::SceneManager::LoadCount(), loads + 1);
}

TEST_F(SoloGuessingTurnTest, AChosenEmojiIsSentAndKeptAmongTheRecentOnes)
{
    EnterRoom(GuessingRecord("cat"));
    GuessRight(R"({"success":0,"data":{"reward":{"coins":15}}})");
    app->Advance(3);
    ASSERT_NE(quillora::EmojisSelector::Instance(), nullptr);
    // Sets the choice directly instead of tapping an emoji, so what is tested is what Continue
    // does with a chosen id.
    quillora::EmojisSelector::Instance()->selectedEmojiId = 4;
    app->Click("BtnContinue");
    Settle();
    EXPECT_EQ(DbValue("/asyncPlay/rooms/room1/lastDrawingData/" + std::string(kOpponentUid) + "/emoji"), 4);
    EXPECT_EQ(quillora::EmojisSelector::GetRecentlyUsedEmojis(), std::vector<int>{4});
    EXPECT_TRUE(LogHas("SoloEmojiSent"));
}

TEST_F(SoloGuessingTurnTest, AGuessTheServerDidNotTakeIsToldAndThePadComesBack)
{
    struct Case {
        const char* name;
        std::string reply;
        int status;
        bool toast;
    };
    // One reply is valid JSON with a refusing code, the other is an HTTP 500 whose body is not
    // JSON. Both have to end in the same way: the toast, the pad back on screen and no reward.
    for (const Case& c : {Case{"refused", R"({"success":3,"data":{"reason":"no"}})", 200, true},
                          Case{"no reply", "oops", 500, true}}) {
        SCOPED_TRACE(c.name);
        EnterRoom(GuessingRecord("cat"));
        Api("room1", "guessDone", c.reply, c.status);
        Spell("CAT");
        Settle();
        app->Advance(3);
        app->Click("BtnContinue");
        Settle();
        EXPECT_TRUE(Shown("GuessingPad"));
        EXPECT_FALSE(Shown("PopupGuessReward"));
        EXPECT_EQ(Toasted(quillora::Constants::Messages::TryAgain), c.toast);
        EXPECT_TRUE(LogHas("Unexpected resp: "));
    }
}

TEST_F(SoloGuessingTurnTest, AnAdBreakComesOnceWhenThePacingAllowsIt)
{
    // Replaces the pacing decision with a constant yes; the fixture's TearDown resets the hooks,
    // so later tests are not affected.
    quillora::SoloHooks::IsAdToBeShownInSoloRoom = [] { return true; };
    EnterRoom(GuessingRecord("cat"));
    GuessRight(R"({"success":0,"data":{"reward":{"coins":15}}})");
    app->Advance(3);
    app->Click("BtnContinue");
    Settle();
    const uint64_t loads = engine::SceneManager::LoadCount();
    // The first close tries the ad and holds the reload back. It also sets wasShowAdAttempted, so
    // the second close skips the ad and reloads, even though the pacing hook still says yes.
    Screen().CloseCorrectGuessPopup();
    app->RunFrames(2);
    EXPECT_EQ(Globals::GamePlayAdType, quillora::Constants::GamePlayAdType::Solo);
    EXPECT_TRUE(Screen().wasShowAdAttempted);
    EXPECT_EQ(engine::SceneManager::LoadCount(), loads);
    Screen().CloseCorrectGuessPopup();
    app->RunFrames(2);
    EXPECT_EQ(engine::SceneManager::LoadCount(), loads + 1);
}

TEST_F(SoloGuessingTurnTest, GivingUpAndReportingEndInAReload)
{
    EnterRoom(GuessingRecord("cat"));
    Api("room1", "giveUpGuessing", R"({"success":5,"data":{}})");
    app->Click("BtnGiveUp");
    app->Click("BtnConfirmGiveUp");
    Settle();
    EXPECT_TRUE(Toasted(quillora::Constants::Messages::TryAgain));
    EXPECT_FALSE(Room().IsAutoJoiningAfterGuessing);

    // Reporting and deleting the room reloads 2 s later.
    const uint64_t loads = engine::SceneManager::LoadCount();
    Screen().RoomDeleted("");
    app->Advance(1.9);
    EXPECT_EQ(engine::SceneManager::LoadCount(), loads);
    app->Advance(0.2);
    EXPECT_EQ(engine::SceneManager::LoadCount(), loads + 1);

    EnterRoom(GuessingRecord("cat"));
    Api("room1", "giveUpGuessing", R"({"success":0,"data":{}})");
    // Counted after EnterRoom, so that loads made while entering the room are not mistaken for the
    // reload that the accepted give-up brings.
    const uint64_t before = engine::SceneManager::LoadCount();
    Screen().BtnConfirmGiveUpClicked();
    Settle();
    EXPECT_EQ(engine::SceneManager::LoadCount(), before + 1);
    // The refused attempt earlier in this test did not count as a played game; the accepted one
    // did, which makes 1.
    EXPECT_EQ(Globals::NumSoloGamesPlayedInThisSession, 1);
}

// ---- The replay.

TEST_F(SoloGuessingTurnTest, ReplayTimings)
{
    // Points of the first stroke drawn in the 30 frames (0.5 s) after the replay has begun.
    struct Case {
        const char* name;
        int points;
        float seconds;
        float waitTime;
        int fewest, most;
    };
    // The wait between points is the duration divided by the number of points: 2 s / 10 = 0.2 s,
    // and 0.5 s / 100 = 0.005 s. With one point or none it is 0.2 s. In half a second, a 0.2 s
    // wait allows 2 or 3 points. A 0.005 s wait is shorter than a frame, and since a frame adds at
    // most one point, 30 frames give 29 or 30.
    for (const Case& c : {Case{"ten points in 2 s", 10, 2, 0.2f, 2, 3}, Case{"one point", 1, 3, 0.2f, 0, 1},
                          Case{"no point", 0, 1, 0.2f, 0, 0}, Case{"faster than the frames", 100, 0.5f, 0.005f, 29, 30}}) {
        SCOPED_TRACE(c.name);
        EnterRoom(GuessingRecord("cat"));
        Room().DrawingDataForGuessing = Drawing({Stroke(c.points, c.seconds), Stroke(3, 0.3f)});
        Room().IsDrawingDataForGuessingAvailable = true;
        // Stops at the frame in which the replay begins. Arrive waits a fixed time and could run
        // past it, which would spoil the count of points.
        ASSERT_TRUE(app->RunUntil([] { return Replay().isDrawingDataAvailable; }, 2));
        EXPECT_FLOAT_EQ(Replay().waitTime, c.waitTime);
        const int start = Replay().positionCount;
        int last = start;
        for (int frame = 0; frame < 30 && Replay().lineIndexToDraw == 0; ++frame) {
            app->RunFrames(1);
            // Leaves before positionCount is read, because by then it may belong to the second
            // stroke.
            if (Replay().lineIndexToDraw != 0)
                break;
            EXPECT_LE(Replay().positionCount - last, 1);
            last = Replay().positionCount;
        }
        EXPECT_GE(last - start, c.fewest);
        EXPECT_LE(last - start, c.most);
    }
}

TEST_F(SoloGuessingTurnTest, TheFastForwardButtonComesAt5SForLongDrawingsAndGoesAtTheEnd)
{
    struct Case {
        float seconds;
        bool offered;
    };
    // The 4 s drawing is finished before the 5 s mark, so the button is not offered; the 8 s
    // drawing is still running then.
    for (const Case& c : {Case{4, false}, Case{8, true}}) {
        SCOPED_TRACE(c.seconds);
        EnterRoom(GuessingRecord("cat"));
        Arrive(Drawing({Stroke(40, c.seconds)}));
        app->Advance(4.9);
        EXPECT_FALSE(Shown("BtnFastForward"));
        app->Advance(0.2);
        EXPECT_EQ(Shown("BtnFastForward"), c.offered);
        if (c.offered) {
            app->Click("BtnFastForward");
            app->RunFrames(1);
            EXPECT_TRUE(Replay().allDone);
        }
        // By now about 9 s have passed since the drawing arrived, longer than either drawing
        // lasts.
        app->Advance(4);
        EXPECT_TRUE(Replay().allDone);
        EXPECT_FALSE(Shown("BtnFastForward"));
    }
}

TEST_F(SoloGuessingTurnTest, PresetThicknessesReplayThinnerExceptInBotDrawings)
{
    struct Case {
        float stored;
        bool bot;
        float replayed;
    };
    // Preset values are scaled by 0.74: 0.1 becomes 0.074 and 0.4 becomes 0.296. 0.15 is not a
    // preset and stays as it is. 0.1000001 still counts as 0.1, so presets are matched with a
    // tolerance and not by exact equality. A bot's drawing keeps its stored thickness.
    for (const Case& c : {Case{0.1f, false, 0.074f}, Case{0.15f, false, 0.15f}, Case{0.4f, false, 0.296f},
                          Case{0.1f, true, 0.1f}, Case{0.1000001f, false, 0.0740001f}}) {
        SCOPED_TRACE(c.stored);
        EnterRoom(GuessingRecord("cat"));
        auto drawing = Drawing({Stroke(2, 0.2f, "#000000", c.stored)}, c.bot);
        Arrive(drawing);
        // The replay writes the new thickness into the shared drawing itself, which is why the
        // test's own pointer shows it.
        EXPECT_NEAR(drawing->Lines[0].LineThickness, c.replayed, 1e-6);
    }
}

TEST_F(SoloGuessingTurnTest, ADeletedStrokeDrawsNothingAndACorrectGuessCompletesTheReplay)
{
    EnterRoom(GuessingRecord("cat"));
    auto drawing = Drawing({Stroke(5, 10, "DELETED"), Stroke(30, 20, "#ff0000")});
    Arrive(drawing);
    // The deleted stroke lasts 10 s on paper, yet it is already passed when Arrive returns. It
    // takes up none of the replay's time but is counted in NumLinesDrawnOnUi.
    EXPECT_EQ(Replay().lineIndexToDraw, 1);
    EXPECT_EQ(drawing->NumLinesDrawnOnUi, 1);
    Api("room1", "guessDone", R"({"success":0,"data":{"reward":{"coins":15}}})");
    // Submits directly, without spelling. The 20 s stroke has barely begun, so allDone two frames
    // later shows that the correct guess finished the replay.
    Screen().SubmitGuess();
    app->RunFrames(2);
    EXPECT_TRUE(Replay().allDone);
    EXPECT_EQ(drawing->NumLinesDrawnOnUi, 2);
    EXPECT_FALSE(Shown("BtnGiveUp"));
}

TEST_F(SoloGuessingTurnTest, ADestroyedPadCancelsItsDelayedCalls)
{
    EnterRoom(GuessingRecord("cat"));
    Room().DrawingDataForGuessing = Drawing({Stroke(40, 8)});
    Room().IsDrawingDataForGuessingAvailable = true;
    // After 0.3 s the drawing has been handed over, but the 1 s delay before the replay is still
    // running, so a delayed call is pending when the pad is destroyed.
    app->Advance(0.3);
    ASSERT_FALSE(Replay().isDrawingDataAvailable);
    engine::Destroy(*Screen().GoDrawingPad);
    // Seven seconds run past both the 1 s start delay and the 5 s delay of the fast-forward
    // button. The result is read from the room state, because the replay component is gone with
    // its pad.
    app->Advance(7);
    EXPECT_EQ(Room().DrawingDataForGuessing->NumLinesDrawnOnUi, 0);
}

TEST_F(SoloGuessingTurnTest, TheRewardPadDrawsTheOwnDrawingAtOnce)
{
    Room().DrawingDataForReward.reset();
    // A pending reward stored under the player's own uid makes the room open on the reward screen.
    EnterRoom(RoomRecord(R"(,"pendingDrawRewardV2":{"uid-7":{"coinsWithoutAd":10,"coinsWithAd":30,"word":"OWL"}})"));
    ASSERT_EQ(ShownContainer(), "ContainerClaimDrawReward");
    auto drawing = Drawing({Stroke(50, 20), Stroke(50, 20)});
    Room().DrawingDataForReward = drawing;
    Room().IsDrawingDataForRewardAvailable = true;
    app->Advance(1.25);
    // The two strokes would take 40 s at their stored pace; both are complete after 1.25 s, so the
    // reward pad ignores the durations.
    EXPECT_EQ(drawing->NumLinesDrawnOnUi, 2);
}

} // namespace
} // namespace solotest
