/*
 * Drives the guessing keyboard's two helpers, the bomb and the letter reveal, and compares the
 * board with text pictures. A dot is an empty tile, an underscore an open slot, and 1 in a lock
 * string a revealed slot. The record has to be in place before a solo or party keyboard is
 * started, because the keyboard takes its coin count when it is made. What was spent is read from
 * recorded requests after Settle, while calls lists what the keyboard reported to its screens.
 */
#include "TilesFixture.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Shine.h"
#include "game/account/AdsManager.h"
#include "services/Services.h"
#include "services/ads/LocalAds.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace quillora;
using drawingtest::TilesTest;

namespace {

// APPLE among fillers: A at 1, P at 2 and 4, L at 5, E at 7.
constexpr const char* kApple = "XAPQPLZEMRTK";

// The request helpers return what was recorded so far in the whole test, so a check inside a loop
// has to count on from an earlier total.
class PowerUpsTest : public TilesTest {
protected:
    std::vector<testsupport::RecordedRequest> Debits() const { return RequestsTo("/user/uid-7/powerUpUsed"); }
    std::vector<testsupport::RecordedRequest> CoinActions() const { return RequestsTo("/user/uid-7/coinAction"); }

    static engine::Image& BombImage() { return *Find("BtnBomb")->GetComponent<engine::Image>(); }
    static bool BombShines() { return Find("BtnBomb")->GetComponent<engine::Shine>()->on; }
    static float BombScale() { return Find("BtnBomb")->transform().localScale.x; }
};

// A bomb works through the tiles from index 0 and stops after four removals. A tile stays when the
// word still needs its letter for a position not yet revealed. Letters are counted, so both P
// tiles stay for APPLE.
TEST_F(PowerUpsTest, TheBombRemovesUpToFourTilesTheWordDoesNotNeed)
{
    struct Case {
        const char* name;
        std::function<void()> start;
        const char* tiles;  // after the bomb
        const char* slots;
        const char* debit;
    };
    const char* soloDebit = R"({"powerUp":"bombs","roomId":"solo-1","gameMode":"async"})";
    const char* partyDebit = R"({"powerUp":"bombs","roomId":"party-3","gameMode":"party"})";
    const Case cases[] = {
        // Both P tiles and one each of A, L, E stay; the fifth filler, R, is spared.
        {"two of a letter", [&] { StartSolo("APPLE", kApple); }, ".AP.PL.E.RTK", "_____", soloDebit},
        {"placed letters go back to their tiles first",
         [&] {
             // X and E are in slots when the bomb is used. They return to tiles 0 and 7, then X is
             // removed like the other fillers, so the row ends as the first one does.
             StartSolo("APPLE", kApple);
             Spell("XE");
         },
         ".AP.PL.E.RTK", "_____", soloDebit},
        // A revealed letter counts as placed, so a second tile of it is a filler.
        {"a revealed letter",
         [&] {
             // The reveal takes the A at tile 0. The A at tile 2 is then surplus and goes together
             // with X, Q and Z at 1, 7 and 8.
             StartParty("APPLE", "AXAPPLEQZMRT");
             Tiles().RevealLetterAtPos(0);
         },
         "...PPLE..MRT", "A____", partyDebit},
        // Unless the word has it twice.
        {"a revealed letter the word has twice",
         [&] {
             // Here the A at tile 2 is still needed for the third position, so X, Q, Z and M at 1,
             // 5, 6 and 7 go instead.
             StartParty("ALAS", "AXALSQZMRTUV");
             Tiles().RevealLetterAtPos(0);
         },
         "..ALS...RTUV", "A___", partyDebit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t debits = Debits().size();
        c.start();
        ASSERT_TRUE(BombShines());
        app->Click("BtnBomb");
        EXPECT_EQ(TilesShown(), c.tiles);
        EXPECT_EQ(SlotsShown(), c.slots);
        EXPECT_EQ(BombImage().color, engine::Color(1, 1, 1, 0.4f));
        EXPECT_FALSE(BombShines());
        Settle();
        auto sent = Debits();
        ASSERT_EQ(sent.size(), debits + 1);
        EXPECT_EQ(sent.back().body, c.debit);
    }
    EXPECT_TRUE(LogHas("bomb: Removing: X from index: 0"));
    EXPECT_TRUE(LogHas("bomb: not removing : P as it is in correct word"));
    EXPECT_TRUE(LogHas("bomb: Removing: A from index: 2"));
    EXPECT_TRUE(calls.empty());
}

TEST_F(PowerUpsTest, TheBombIsUsedOnceAndTheWordCanStillBeSpelled)
{
    StartSolo("APPLE", kApple);
    app->Click("BtnBomb");
    ASSERT_EQ(TilesShown(), ".AP.PL.E.RTK");
    // The second press removes nothing although R, T and K are still fillers, and the single debit
    // at the end shows that it costs nothing either.
    app->Click("BtnBomb");
    EXPECT_EQ(ToastShown(), "Bomb already used");
    EXPECT_EQ(TilesShown(), ".AP.PL.E.RTK");

    // A removed tile only clicks.
    const int clicks = Played("SfxClickSound");
    TapTile(0);
    EXPECT_EQ(Played("SfxClickSound"), clicks + 1);
    EXPECT_EQ(SlotsShown(), "_____");

    Spell("APPLE");
    EXPECT_EQ(calls, std::vector<std::string>{"SoloSubmitGuess"});
    Settle();
    EXPECT_EQ(Debits().size(), 1u);
}

TEST_F(PowerUpsTest, WithoutBombsTheButtonOffersTheShop)
{
    SetRecord(R"({"coins": 100, "bombs": 0})");
    ASSERT_TRUE(app->RunUntil([] { return Globals::MyUser.Bombs == 0; }, 5, "no bombs"));
    StartSolo("APPLE", kApple);
    app->Click("BtnBomb");
    ASSERT_TRUE(Shown("PopupQuestion"));
    EXPECT_EQ(app->TextOf("TextTitle"), "Error!");
    EXPECT_EQ(app->TextOf("TextMessage"), "Not enough bombs. Do you want to buy more?");
    EXPECT_EQ(app->TextOf("TextPrimaryButton"), "Yes");
    EXPECT_EQ(app->TextOf("TextSecondaryButton"), "No");
    EXPECT_TRUE(Shown("BtnClose"));
    EXPECT_EQ(TilesShown(), kApple);

    app->Advance(0.2);
    app->Click("BtnPrimary");
    EXPECT_FALSE(Shown("PopupQuestion"));
    app->Advance(0.1);
    EXPECT_TRUE(Globals::IsItemsToBeShownInShop);
    EXPECT_TRUE(Shown("Shop"));

    // The button was not spent: once the record has a bomb it works.
    SetRecord(R"({"coins": 100, "bombs": 1})");
    ASSERT_TRUE(app->RunUntil([] { return Globals::MyUser.Bombs == 1; }, 5, "a bomb"));
    Find("Shop")->SetActive(false);
    app->Click("BtnBomb");
    EXPECT_EQ(TilesShown(), ".AP.PL.E.RTK");
    Settle();
    // Two presses but one debit: the press that opened the question cost nothing.
    EXPECT_EQ(Debits().size(), 1u);
}

TEST_F(PowerUpsTest, TheBombCountFollowsTheRecordAndTheButtonPulsesUntilUsed)
{
    StartSolo("APPLE", kApple);
    app->Advance(0.1);
    EXPECT_EQ(app->TextOf("TextBombCount"), "2");
    SetRecord(R"({"coins": 100, "bombs": 1500})");
    app->Advance(2);
    EXPECT_EQ(app->TextOf("TextBombCount"), "999");

    // The pulse every 10 s from showing (2.15 s ago): up to 1.2 in 1 s, back in 1 s.
    app->Advance(9.9 - 2.15);
    EXPECT_FLOAT_EQ(BombScale(), 1);
    // The clock stands at 9.9 s since showing. Adding 1.1 gives 11.0 s, the top of the pulse that
    // starts at 10, and one second more gives 12.0 s, its end.
    app->Advance(1.1);
    EXPECT_NEAR(BombScale(), 1.2f, 0.01f);
    app->Advance(1);
    EXPECT_NEAR(BombScale(), 1, 0.01f);

    // A hidden button neither counts nor pulses; shown again it catches up.
    engine::Ref<engine::Text> count = Find("TextBombCount")->GetComponent<engine::Text>();
    // The label is fetched before hiding, and the options are later reached through their parent,
    // because Find by name does not return hidden objects.
    Find("GuessingOptions")->SetActive(false);
    SetRecord(R"({"coins": 100, "bombs": 5})");
    app->Advance(12);
    EXPECT_EQ(count->text(), "999");
    Find("GuessingScreen")->transform().Find("GuessingOptions")->gameObject().SetActive(true);
    app->Advance(0.15);
    EXPECT_EQ(app->TextOf("TextBombCount"), "5");

    // Used, it stays still.
    app->Click("BtnBomb");
    // With the 0.15 s above this is 10.65 s after the button came back, when a running pulse would
    // be on its way up, so a scale of 1 shows there is none.
    app->Advance(10.5);
    EXPECT_FLOAT_EQ(BombScale(), 1);
}

TEST_F(PowerUpsTest, EachPaidRevealSpendsLocallyUntilTheCoinsRunOut)
{
    StartSolo("APPLE", kApple);
    ASSERT_TRUE(Shown("BtnRevealLetters"));
    // A reveal costs 25 coins, so the record's 100 pay for four: 75, 50, 25 and 0 remain after
    // each, and the fifth click is refused.
    for (int reveal = 1; reveal <= 4; ++reveal) {
        SCOPED_TRACE(reveal);
        app->Click("BtnRevealLetters");
        Settle();
        EXPECT_EQ(CoinActions().size(), static_cast<size_t>(reveal));
        EXPECT_EQ(CoinActions().back().body, R"({"action":"revealLetter","gameMode":"async","roomId":"solo-1"})");
        EXPECT_EQ(Played("SfxCoinsReceived"), reveal);
        EXPECT_EQ(CallCount("SoloShowCoinsChangedAnimation -25"), reveal);
        const std::string locked = LockedSlots(5);
        EXPECT_EQ(std::count(locked.begin(), locked.end(), '1'), reveal);
        // Each locked slot holds the word's letter.
        const std::string slots = SlotsShown();
        for (int pos = 0; pos < 5; ++pos)
            EXPECT_EQ(slots[pos], locked[pos] == '1' ? std::string("APPLE")[pos] : '_') << pos;
    }
    // The record still says 100 coins; the keyboard's own count is spent.
    EXPECT_EQ(Globals::MyUser.Coins, 100);
    const std::string slots = SlotsShown();
    app->Click("BtnRevealLetters");
    Settle();
    EXPECT_EQ(ToastShown(), "Not enough coins. You can buy more in the shop.");
    EXPECT_EQ(CoinActions().size(), 4u);
    EXPECT_EQ(SlotsShown(), slots);
    // The four calls are the coin animations. One slot is still open, so no guess has been
    // submitted.
    EXPECT_EQ(calls.size(), 4u) << "no answer yet";
}

TEST_F(PowerUpsTest, TheCoinsAreTheRecordsWhenTheKeyboardIsMade)
{
    SetRecord(R"({"coins": 24, "bombs": 2})");
    ASSERT_TRUE(app->RunUntil([] { return Globals::MyUser.Coins == 24; }, 5, "24 coins"));
    StartSolo("APPLE", kApple);
    // Coins that arrive later do not reach this keyboard.
    SetRecord(R"({"coins": 500, "bombs": 2})");
    // Waiting until the 500 coins are in Globals makes sure the refusal below comes from the
    // keyboard's own count of 24, one short of a reveal, and not from a late record.
    ASSERT_TRUE(app->RunUntil([] { return Globals::MyUser.Coins == 500; }, 5, "500 coins"));
    app->Click("BtnRevealLetters");
    Settle();
    EXPECT_EQ(ToastShown(), "Not enough coins. You can buy more in the shop.");
    EXPECT_TRUE(CoinActions().empty());
    EXPECT_EQ(SlotsShown(), "_____");
}

TEST_F(PowerUpsTest, FreeRevealsAfterAnAdCanFinishTheWordAndReportItOnce)
{
    StartSolo("APPLE", kApple);
    Tiles().RevealNLetters(3);
    const std::string locked = LockedSlots(5);
    EXPECT_EQ(std::count(locked.begin(), locked.end(), '1'), 3) << "three different positions";
    for (int pos = 0; pos < 5; ++pos)
        EXPECT_EQ(SlotsShown()[pos], locked[pos] == '1' ? std::string("APPLE")[pos] : '_') << pos;
    // Two positions are open at this point. Asking for nine fills those two and stops, and filling
    // the last slot submits the word just as a typed letter would.
    Tiles().RevealNLetters(9);
    EXPECT_EQ(SlotsShown(), "APPLE");
    EXPECT_EQ(LockedSlots(5), "11111");
    EXPECT_EQ(calls, std::vector<std::string>{"SoloSubmitGuess"});
    Settle();
    EXPECT_TRUE(CoinActions().empty()) << "an ad's reveal costs no coins";
    EXPECT_EQ(Played("SfxCoinsReceived"), 0);
}

TEST_F(PowerUpsTest, TheAdRevealMarksTheNextRewardedAdForLetters)
{
    StartSolo("APPLE", kApple);
    auto& ads = dynamic_cast<services::ads::LocalAds&>(services::Services::Ads());
    const auto shows = [&] {
        return std::count_if(ads.Calls().begin(), ads.Calls().end(),
                             [](const std::string& call) { return call.starts_with("rewarded.Show"); });
    };
    GuessingOptionsBase::Instance()->AskForRevealLettersAd();
    EXPECT_EQ(ToastShown(), "Ad not available. Please try again later.") << "no rewarded ad loaded yet";
    EXPECT_FALSE(Globals::IsAdForRevealingLetters);
    EXPECT_EQ(shows(), 0);

    AdsManager::Instance()->Init();
    app->RunUntil([] { return AdsManager::Instance()->IsRewardedAdAvailable(); }, 2, "a rewarded ad");
    GuessingOptionsBase::Instance()->AskForRevealLettersAd();
    EXPECT_TRUE(Globals::IsAdForRevealingLetters);
    EXPECT_EQ(shows(), 1);

    // Not once the word is guessed.
    app->RunUntil([] { return AdsManager::Instance()->IsRewardedAdAvailable(); }, 2, "the next rewarded ad");
    // The first successful ask left the flag true, so it is cleared by hand; otherwise the check
    // below could not tell whether the next ask set it. The wait for another ad rules out a
    // missing ad as the cause.
    Globals::IsAdForRevealingLetters = false;
    Spell("APPLE");
    GuessingOptionsBase::Instance()->AskForRevealLettersAd();
    EXPECT_FALSE(Globals::IsAdForRevealingLetters);
    EXPECT_EQ(shows(), 1);
}

// A reveal sends a wrong letter in the slot back to its tile, then takes the right one from the
// first tile that has it or, failing that, from another slot that is not locked. The slot is then
// locked. If the letter is nowhere to be had, the position stays open.
TEST_F(PowerUpsTest, ARevealTakesTheLetterFromATileOrAnotherSlot)
{
    struct Case {
        const char* name;
        const char* letters;
        std::function<void()> before;
        std::vector<int> positions;
        const char* tiles;
        const char* slots;
        const char* locked;
    };
    // In the third row E sits in slot 0 and no tile has one, so it moves to slot 4. In the sixth
    // the only P is already locked in slot 1, so position 2 gets nothing.
    const Case cases[] = {
        {"from the first tile with it", kApple, nullptr, {2}, "XA.QPLZEMRTK", "__P__", "00100"},
        {"a wrong letter in the slot goes back first", kApple, [&] { Spell("X"); }, {0}, "X.PQPLZEMRTK", "A____",
         "10000"},
        {"a letter only in another slot moves", kApple, [&] { Spell("E"); }, {4}, "XAPQPLZ.MRTK", "____E", "00001"},
        {"a slot that already shows it is locked", kApple, [&] { Spell("A"); }, {0}, "X.PQPLZEMRTK", "A____",
         "10000"},
        {"a revealed position stays as it is", kApple, nullptr, {0, 0}, "X.PQPLZEMRTK", "A____", "10000"},
        {"with no letter left the position stays open", "XAPQMLZEKRTV", nullptr, {1, 2}, "XA.QMLZEKRTV", "_P___",
         "01000"},
        {"positions outside the word", kApple, nullptr, {5, -1, 8}, kApple, "_____", "00000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartParty("APPLE", c.letters);
        // An empty std::function converts to false; calling it would throw.
        if (c.before)
            c.before();
        for (int pos : c.positions)
            Tiles().RevealLetterAtPos(pos);
        EXPECT_EQ(TilesShown(), c.tiles);
        EXPECT_EQ(SlotsShown(), c.slots);
        EXPECT_EQ(LockedSlots(5), c.locked);
    }
    EXPECT_TRUE(LogHas("no position 5 in a word of 5 letters"));
    EXPECT_TRUE(LogHas("no position -1 in a word of 5 letters"));
    EXPECT_TRUE(calls.empty());
}

} // namespace
