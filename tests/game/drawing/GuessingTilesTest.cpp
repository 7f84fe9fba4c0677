/*
 * Checks the guessing keyboard itself: tapped letters move from twelve tiles into one slot per
 * letter of the word, and filling the last slot compares the answer. A wrong answer tints the row
 * and can be mended. A right one is reported to the current mode, then the tiles slide out and the
 * slots are recoloured before the emoji panel is asked for. Reports gather in calls and sounds in
 * AudioRecorder, so tests that loop clear these or count on from earlier totals.
 */
#include "TilesFixture.h"

#include "engine/core/RectTransform.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace quillora;
using drawingtest::TilesTest;

namespace {

// APPLE among fillers: A at 1, P at 2 and 4, L at 5, E at 7.
constexpr const char* kApple = "XAPQPLZEMRTK";

// Drops the dots and sorts the rest, so boards with the same letters compare equal wherever those
// letters lie: X..QP and P..XQ both give PQX.
std::string Sorted(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
    std::sort(text.begin(), text.end());
    return text;
}

TEST_F(TilesTest, TapsMoveLettersIntoTheFirstFreeSlotAndBackToTheirTiles)
{
    StartSolo("APPLE", kApple);
    ASSERT_EQ(TilesShown(), kApple);
    ASSERT_EQ(SlotsShown(), "_____") << "one slot per letter";

    struct Step {
        const char* what;
        std::function<void()> tap;
        const char* tiles;
        const char* slots;
        int clicks;
    };
    // The steps share one keyboard, so each picture builds on the one before and clicks is a
    // running total. In the last step slot 1 holds the P from tile 2, while the P from tile 4 is
    // in slot 0; the tapped letter must therefore return to 2.
    const Step steps[] = {
        {"a tile fills the first slot", [&] { TapTile(1); }, "X.PQPLZEMRTK", "A____", 1},
        {"the next tile the next slot", [&] { TapTile(2); }, "X..QPLZEMRTK", "AP___", 2},
        {"an emptied tile does nothing, silently", [&] { TapTile(1); }, "X..QPLZEMRTK", "AP___", 2},
        {"a slot sends its letter back", [&] { TapSlot(0); }, "XA.QPLZEMRTK", "_P___", 3},
        {"a free slot only clicks", [&] { TapSlot(0); }, "XA.QPLZEMRTK", "_P___", 4},
        {"the first free slot is refilled first", [&] { TapTile(4); }, "XA.Q.LZEMRTK", "PP___", 5},
        {"each letter goes back to the tile it came from", [&] { TapSlot(1); }, "XAPQ.LZEMRTK", "P____", 6},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.tap();
        EXPECT_EQ(TilesShown(), step.tiles);
        EXPECT_EQ(SlotsShown(), step.slots);
        EXPECT_EQ(Played("SfxClickSound"), step.clicks);
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(TilesTest, AFullWrongAnswerTintsTheRowAndLeavesTheLettersInPlace)
{
    StartSolo("APPLE", kApple);
    const engine::Color normal = AnswerRowColor();
    Spell("PAPLE");
    EXPECT_EQ(SlotsShown(), "PAPLE");
    EXPECT_EQ(AnswerRowColor(), Tiles().ColorWrongAnswer);
    EXPECT_EQ(Played("SfxIncorrectGuess"), 1);
    EXPECT_TRUE(LogHas("Guessed word: PAPLE, wordToGuess: APPLE"));
    EXPECT_TRUE(LogHas("Incorrect guess"));

    // With every slot full a tile has nowhere to go.
    TapTile(0);
    EXPECT_EQ(SlotsShown(), "PAPLE");
    EXPECT_EQ(TilesShown(), "X..Q..Z.MRTK");

    // The tint is partway back after 1.5 s and gone by 3.1 s.
    app->Advance(1.5);
    EXPECT_NE(AnswerRowColor(), Tiles().ColorWrongAnswer);
    EXPECT_NE(AnswerRowColor(), normal);
    app->Advance(1.6);
    EXPECT_EQ(AnswerRowColor(), Tiles().ColorAnswerNormalState);
    EXPECT_TRUE(calls.empty()) << "a wrong answer is reported nowhere";

    // Mending it is an answer like any other.
    TapSlot(0);
    TapSlot(1);
    // The first two letters of PAPLE went back to tiles 2 and 1. A and P now fill the same two
    // slots in the other order, and filling the last free slot runs the comparison again.
    Spell("AP");
    EXPECT_EQ(SlotsShown(), "APPLE");
    EXPECT_EQ(calls, std::vector<std::string>{"SoloSubmitGuess"});
}

// The report goes out as soon as the last slot fills, before time moves; sound, slide and
// recolouring follow. Party mode marks the answer guessed before it submits the word, and that
// order is checked.
TEST_F(TilesTest, ACorrectAnswerIsReportedOnceToTheCurrentModeAndThenCelebrated)
{
    struct Case {
        const char* name;
        int mode;
        const char* word;
        std::vector<std::string> reported;
        std::string emojis;
    };
    const Case cases[] = {
        {"solo", Constants::GameMode::Solo, "APPLE", {"SoloSubmitGuess"}, "SoloShowEmojis"},
        {"party", Constants::GameMode::Party, "APPLE", {"PartyMarkAnswerGuessed", "PartySubmitGuess APPLE"},
         "PartyShowEmojis"},
        // The answer is compared with the word in upper case.
        {"party, a word in lower case", Constants::GameMode::Party, "apple",
         {"PartyMarkAnswerGuessed", "PartySubmitGuess APPLE"}, "PartyShowEmojis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both logs run on across rows, so they are emptied to make the counts below belong to
        // this row.
        calls.clear();
        engine::AudioRecorder::Clear();
        if (c.mode == Constants::GameMode::Solo)
            StartSolo(c.word, kApple);
        else
            StartParty(c.word, kApple);
        const float areaY = Find("ContainerGuessingOptions")->transform().localPosition().y;

        Spell("APPLE");
        EXPECT_EQ(calls, c.reported);
        EXPECT_TRUE(LogHas("Correct guess"));

        // The answer is final while the tiles slide away: a slot keeps its letter (so no tile can complete the
        // word a second time) and a reveal changes nothing.
        TapSlot(0);
        Tiles().RevealLetterAtPos(0);
        EXPECT_EQ(SlotsShown(), "APPLE");

        app->Advance(1);
        EXPECT_EQ(Played("SfxCorrectGuess"), 1);
        EXPECT_FLOAT_EQ(LastVolume("SfxCorrectGuess"), 0.2f * LastVolume("SfxClickSound")) << "at 0.2 of an effect";
        const engine::Vec3 area = Find("ContainerGuessingOptions")->transform().localPosition();
        EXPECT_FLOAT_EQ(area.x, -3000);
        EXPECT_FLOAT_EQ(area.y, areaY);
        EXPECT_EQ(CallCount(c.emojis), 0) << "the emoji panel waits for the animation";

        // Then slot by slot, 0.1 s for the background and 0.1 s for the letter.
        app->Advance(5 * 0.2 + 0.05);
        // Five slots at 0.2 s each take 1.0 s, and the extra 0.05 s gets past the last of them.
        EXPECT_EQ(CallCount(c.emojis), 1);
        for (int slot = 0; slot < 5; ++slot) {
            EXPECT_EQ(SlotBackground(slot), Tiles().ColorCorrectAnswerBg) << slot;
            EXPECT_EQ(SlotTextColor(slot), engine::Color::white) << slot;
        }
        // Three more seconds give a second report or panel time to show up. Solo should stand at 1
        // + 1 = 2 calls, party at 2 + 1 = 3.
        app->Advance(3);
        EXPECT_EQ(calls.size(), c.reported.size() + 1) << "reported once, the emojis shown once";
        EXPECT_EQ(Played("SfxCorrectGuess"), 1);
    }
}

TEST_F(TilesTest, TheAnswerRowGrowsLessForLongWords)
{
    struct Case {
        const char* word;
        float scale;
    };
    // The step lies between six letters and seven: CASTLE still grows to 1.3, CASTLES to 1.1.
    const Case cases[] = {{"A", 1.3f}, {"CASTLE", 1.3f}, {"CASTLES", 1.1f}, {"ELEPHANT", 1.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        std::string letters = c.word;
        // The keyboard takes exactly 12 tile letters, so the word is padded with Q: A becomes A
        // and eleven Qs.
        letters.resize(12, 'Q');
        StartParty(c.word, letters);
        Spell(c.word);
        app->Advance(1);
        const engine::Vec3 scale = Find("ContainerAnswerSection")->transform().localScale;
        EXPECT_FLOAT_EQ(scale.x, c.scale);
        EXPECT_FLOAT_EQ(scale.y, c.scale);
    }
}

TEST_F(TilesTest, HidingTheKeyboardCancelsThePendingCorrectGuessSound)
{
    StartSolo("APPLE", kApple);
    Spell("APPLE");
    // The guess is reported at once but its sound is delayed. Hiding the object in between drops
    // the sound; the report has already gone.
    Find("GuessingOptions")->SetActive(false);
    app->Advance(2);
    EXPECT_EQ(Played("SfxCorrectGuess"), 0);
    EXPECT_EQ(CallCount("SoloSubmitGuess"), 1);
}

TEST_F(TilesTest, ShuffleMixesTheTilesThatHoldLettersAndNothingElse)
{
    StartSolo("APPLE", kApple);
    Spell("AP");
    const std::string before = TilesShown();
    ASSERT_EQ(before, "X..QPLZEMRTK");
    bool changed = false;
    // A shuffle can by chance return the same order, so one change in five rounds is enough.
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        app->Click("BtnShuffle");
        const std::string after = TilesShown();
        EXPECT_EQ(Sorted(after), Sorted(before));
        EXPECT_EQ(after.substr(1, 2), "..") << "empty tiles stay empty";
        EXPECT_EQ(SlotsShown(), "AP___");
        EXPECT_EQ(Played("SfxClickSound"), 2 + round);
        changed = changed || after != before;
    }
    EXPECT_TRUE(changed);

    // The letters in the slots still go back to the tiles they came from.
    TapSlot(0);
    // Empty tiles took no part in the shuffle, so tile 1 is still free to take its A back.
    EXPECT_EQ(TileText(1), "A");
}

TEST_F(TilesTest, TakeBackEmptiesTheSlotsButKeepsRevealedLetters)
{
    StartParty("APPLE", kApple);
    app->Click("BtnTakeAnswerLettersBack");
    EXPECT_EQ(ToastShown(), "Answer cleared") << "also with nothing to take back";
    app->Advance(4);

    // The reveal takes A from tile 1 and locks slot 0, so P and L land in slots 1 and 2. Those two
    // return to tiles 2 and 5, while tile 1 stays empty.
    Tiles().RevealLetterAtPos(0);
    Spell("PL");
    ASSERT_EQ(SlotsShown(), "APL__");
    app->Click("BtnTakeAnswerLettersBack");
    EXPECT_EQ(SlotsShown(), "A____");
    EXPECT_EQ(TilesShown(), "X.PQPLZEMRTK");
    EXPECT_EQ(ToastShown(), "Answer cleared");

    // A locked slot only clicks.
    const int clicks = Played("SfxClickSound");
    TapSlot(0);
    EXPECT_EQ(SlotsShown(), "A____");
    EXPECT_EQ(Played("SfxClickSound"), clicks + 1);
}

// What each mode supplies, and what the keyboard refuses rather than index past its 12 tiles and 8 slots.
TEST_F(TilesTest, TheWordAndLettersComeFromTheCurrentModeAndUnfitOnesAreRefused)
{
    struct Case {
        const char* name;
        std::function<void()> start;
        const char* tiles;  // null: refused
        const char* slots;
        bool revealShown;
        const char* logged;
    };
    const Case cases[] = {
        {"solo: the room's word and the solo letters", [&] { StartSolo("PEAR", "RAPEXXXXXXXX"); }, "RAPEXXXXXXXX",
         "____", true, "wordToGuess: PEAR, letters: RAPEXXXXXXXX"},
        {"party: the round's word and letters", [&] { StartParty("FIG", "GIFZZZZZZZZZ"); }, "GIFZZZZZZZZZ", "___",
         false, "wordToGuess: FIG, letters: GIFZZZZZZZZZ"},
        {"multiplayer has no word",
         [&] {
             // No word or letters are supplied in this mode, so both lengths are 0 and the setup
             // is refused.
             Globals::CurrentGameMode = Constants::GameMode::Multiplayer;
             ShowKeyboard();
         },
         nullptr, "", false, "cannot set up a word of 0 letters with 0 tile letters"},
        {"a word of 9 letters", [&] { StartParty("ALLIGATOR", "ALLIGATORXYZ"); }, nullptr, "", false,
         "cannot set up a word of 9 letters with 12 tile letters"},
        {"11 letters", [&] { StartParty("FIG", "GIFZZZZZZZZ"); }, nullptr, "", false,
         "cannot set up a word of 3 letters with 11 tile letters"},
        {"13 letters", [&] { StartParty("FIG", "GIFZZZZZZZZZZ"); }, nullptr, "", false,
         "cannot set up a word of 3 letters with 13 tile letters"},
        {"an empty word", [&] { StartParty("", "GIFZZZZZZZZZ"); }, nullptr, "", false,
         "cannot set up a word of 0 letters with 12 tile letters"},
        {"no round yet", [&] { StartParty(std::nullopt, std::nullopt); }, nullptr, "", false,
         "cannot set up a word of 0 letters with 0 tile letters"},
        {"solo without its letters",
         [&] {
             // This hook is not put back, so the row has to stay last; a solo row after it would
             // have no letters either.
             GuessingOptionsBase::Screens.SoloLettersForGuessing = nullptr;
             StartSolo("PEAR", "");
         },
         nullptr, "", true, "nothing handles SoloLettersForGuessing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::AudioRecorder::Clear();
        c.start();
        EXPECT_TRUE(LogHas(c.logged));
        EXPECT_EQ(SlotsShown(), c.slots);
        // The two buttons follow the mode, not the setup: solo shows the paid reveal and the other
        // modes the emojis, even when the word is refused.
        EXPECT_EQ(Shown("BtnRevealLetters"), c.revealShown);
        EXPECT_EQ(Shown("BtnShowEmojis"), !c.revealShown);
        if (c.tiles) {
            EXPECT_EQ(TilesShown(), c.tiles);
            continue;
        }
        // A refused setup leaves twelve blank tiles and no slots, and tapping, shuffling and
        // revealing must all leave it so.
        EXPECT_EQ(TilesShown(), "............");
        TapTile(0);
        app->Click("BtnShuffle");
        Tiles().RevealLetterAtPos(0);
        EXPECT_EQ(TilesShown(), "............");
        EXPECT_EQ(SlotsShown(), "");
        EXPECT_EQ(Played("SfxClickSound"), 1) << "only the shuffle button clicks";
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(TilesTest, TheEmojiButtonOpensThePartyEmojis)
{
    // Party mode, because solo hides this button.
    StartParty("FIG", "GIFZZZZZZZZZ");
    app->Click("BtnShowEmojis");
    EXPECT_EQ(calls, std::vector<std::string>{"PartyShowEmojis"});
}

} // namespace
