/*
 * Drives the screens around a solo room's rewards through clicks and scripted server replies:
 * claiming coins with or without an ad, the not-guessed notice, streak details and the invite
 * popup. The claim tests share one path: EnterReward sets the global coin balance and opens a room
 * with a pending reward, a reply is scripted for processDrawReward, and the claim is then started.
 * The reply has to be in place before the claim. Results are read back from container names,
 * texts, recorded requests and global room state. The letter test at the end uses no fixture and
 * works on the globals directly.
 */
#include "tests/game/solo/SoloScreensFixture.h"

#include "game/account/AdsManager.h"
#include "game/modes/solo/SoloDrawingReward.h"
#include "game/modes/solo/SoloJoinOptions.h"
#include "game/modes/solo/SoloStreakDetails.h"
#include "game/modes/solo/SoloUtils.h"

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "services/Services.h"
#include "services/ads/LocalAds.h"
#include "engine/gfx/SpriteLibrary.h"
#include "engine/gfx/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace solotest {
namespace {

using quillora::Globals;
using quillora::SoloDrawingReward;

std::string RewardRecord()
{
    // The two amounts differ so that a test can tell which was paid: from 100 coins they end at
    // 123 and 140. The action is guessing, so a guessing turn is what follows once the reward is
    // claimed.
    return RoomRecord(R"(,"playerAction":"guessing","wordToGuess":"owl",)"
                      R"("pendingDrawRewardV2":{"uid-7":{"coinsWithoutAd":23,"coinsWithAd":40,"word":"CAT"}})");
}

class SoloRewardTest : public SoloScreensTest {
protected:
    void EnterReward()
    {
        // Set before the room is entered, so that the count on the reward screen starts from a
        // known 100.
        Globals::MyUser.Coins = 100;
        EnterRoom(RewardRecord());
        ASSERT_EQ(ShownContainer(), "ContainerClaimDrawReward");
    }
    static SoloDrawingReward& Screen() { return *SoloDrawingReward::Instance(); }
};

TEST_F(SoloRewardTest, TheCoinsCountUpByFivesThenByOnes)
{
    EnterReward();
    Api("room1", "processDrawReward", R"({"success":0,"data":{}})");
    // The text from before the click goes in first, which gives the loop a last element to compare
    // with.
    std::vector<std::string> shown{app->TextOf("TextRewardCoinsCount")};
    app->Click("BtnClaimReward");
    // Frames run one at a time so that no number is stepped over; the limit of 200 ends the loop
    // if the screen never changes.
    for (int frame = 0; frame < 200; ++frame) {
        const std::string text = app->TextOf("TextRewardCoinsCount");
        if (ShownContainer() != "ContainerClaimDrawReward")
            break;
        // A number that stays up for several frames is recorded once.
        if (shown.back() != text)
            shown.push_back(text);
        app->RunFrames(1);
    }
    // The reward of 23 goes from 100 to 115 in three steps of five, and the last 8 coins are
    // counted singly up to 123.
    EXPECT_EQ(shown, (std::vector<std::string>{"100", "105", "110", "115", "116", "117", "118", "119", "120", "121",
                                               "122", "123"}));
    EXPECT_EQ(LastData("processDrawReward"), *engine::ParseJson(R"({"isRewardFromAd":false})"));
    EXPECT_FALSE(Room().IsDrawRewardPending);
    // The room's next screen: here the guessing turn of the opponent's new drawing.
    EXPECT_EQ(ShownContainer(), "ContainerGuessingPhase");
}

TEST_F(SoloRewardTest, AClaimWithTheAdAddsTheLargerReward)
{
    // The first click comes before the ads are initialised, so it must end in a toast and leave
    // the ad flag unset.
    EnterReward();
    app->Click("BtnClaimRewardWithAd");
    EXPECT_TRUE(Toasted("No ads available")) << "no rewarded ad loaded yet";
    EXPECT_FALSE(Globals::IsAdForDrawReward);

    auto& ads = dynamic_cast<services::ads::LocalAds&>(services::Services::Ads());
    quillora::AdsManager::Instance()->Init();
    app->RunUntil([] { return quillora::AdsManager::Instance()->IsRewardedAdAvailable(); }, 2, "a rewarded ad");
    // With payment off, showing the ad does not claim by itself; the test can look at the flag
    // first and then call ClaimRewardWithAd directly.
    ads.Script().rewardedPays = false;  // the reward is handed over below
    app->Click("BtnClaimRewardWithAd");
    EXPECT_EQ(std::count(ads.Calls().begin(), ads.Calls().end(), "rewarded.Show(test/rewarded)"), 1);
    EXPECT_TRUE(Globals::IsAdForDrawReward);
    Globals::IsAdForDrawReward = false;
    Api("room1", "processDrawReward", R"({"success":0,"data":{}})");
    Screen().ClaimRewardWithAd();
    Settle();
    EXPECT_EQ(LastData("processDrawReward"), *engine::ParseJson(R"({"isRewardFromAd":true})"));
    // 100 coins plus the 40 for the ad, not the 23 of the plain claim.
    EXPECT_EQ(Screen().endingCoinsCount, 140);
}

TEST_F(SoloRewardTest, ARefusedClaimBringsTheButtonsBack)
{
    EnterReward();
    // A non-zero success value means refusal. The reward has to stay pending so that the player
    // can claim again with the same buttons.
    Api("room1", "processDrawReward", R"({"success":9,"data":{}})");
    app->Click("BtnClaimReward");
    Settle();
    EXPECT_TRUE(Toasted(quillora::Constants::Messages::TryAgain));
    EXPECT_TRUE(Shown("ContainerClaimButtons"));
    EXPECT_TRUE(Room().IsDrawRewardPending);
}

TEST_F(SoloRewardTest, OnlyAnEmojiAboveZeroIsShown)
{
    // Sprites exist for both 0 and 1, so an empty parent in the 0 case comes from the id and not
    // from a lacking picture.
    for (int element : {0, 1})
        engine::SpriteLibrary::Shared().Register(
            "Emojis/Tier0/" + std::to_string(element),
            engine::Sprite::FromTexture(std::make_shared<engine::Texture>(4, 4, engine::Color32{255, 200, 0, 255})));
    for (const auto& [emoji, shown] : {std::pair{-1, false}, std::pair{0, false}, std::pair{1, true}}) {
        SCOPED_TRACE(emoji);
        // Seeded before the room is entered, because the reward screen is already up when
        // EnterReward returns.
        Seed("/asyncPlay/rooms/room1/lastDrawingData/uid-7/emoji", std::to_string(emoji));
        EnterReward();
        auto& parent = Screen().TransformEmojiParent->transform();
        EXPECT_EQ(parent.childCount() > 0, shown);
        if (shown) {
            const auto size = parent.GetChild(0).sizeDelta;
            EXPECT_FLOAT_EQ(size.x, parent.sizeDelta.x);
            // The height is compared with the parent's width as well: the emoji is square whatever
            // the parent's height.
            EXPECT_FLOAT_EQ(size.y, parent.sizeDelta.x);
        }
    }
}

TEST_F(SoloRewardTest, TheNotGuessedScreenRemovesItsMarkOnContinue)
{
    // The uid in the mark is the opponent's, which makes this the drawer's notice.
    EnterRoom(RoomRecord(std::string(R"(,"guessFailed":{"word":"CAT","uid":")") + kOpponentUid + R"("})"));
    ASSERT_EQ(ShownContainer(), "ContainerDrawingNotGuessed");
    EXPECT_EQ(app->TextOf("TextWord"), "CAT");
    EXPECT_EQ(app->TextOf("TextOpponentDisplayName"), "Opal");
    app->Click("BtnContinueNotGuessed");
    Settle();
    EXPECT_TRUE(DbValue("/asyncPlay/rooms/room1/roomInfo/guessFailed").is_null());
    // The uids must survive, which shows that the mark alone was removed and not the whole room
    // info.
    EXPECT_FALSE(DbValue("/asyncPlay/rooms/room1/roomInfo/uids").is_null());
    EXPECT_FALSE(Room().GuessFailedForWord);
    EXPECT_EQ(ShownContainer(), "ContainerSelectWords");
}

TEST_F(SoloRewardTest, StreakDetails)
{
    // An empty half means that no animation may run; otherwise it is the time in seconds the
    // colour takes to reach ColorTo.
    struct Case {
        int64_t secondsLeft;
        bool ending;
        std::optional<float> half;
        bool endsInShown;
    };
    Open();
    LobbyLoaded();
    auto* popup = engine::GameObject::Find("ContainerRoomJoinOptions")->transform().Find("PopupStreakDetails");
    ASSERT_NE(popup, nullptr);
    auto& details = *popup->gameObject().GetComponent<quillora::SoloStreakDetails>();
    // Three hours and one hour both count as ending, the shorter one pulsing twice as fast; seven
    // hours shows the plain count. An expiry 5 seconds past still shows the ending view at the
    // fast pace, but without the time line.
    for (const Case& c : {Case{3 * 3600, true, 0.8f, true}, Case{3600, true, 0.4f, true},
                          Case{7 * 3600, false, std::nullopt, true}, Case{-5, true, 0.4f, false}}) {
        SCOPED_TRACE(c.secondsLeft);
        quillora::SoloJoinOptions::Instance()->ShowStreakDetails(engine::Clock::NowUnixSeconds() + c.secondsLeft, 6);
        app->RunFrames(1);
        EXPECT_EQ(Shown("ContainerStreakEnding"), c.ending);
        EXPECT_EQ(Shown("ContainerStreakCount"), !c.ending);
        EXPECT_EQ(app->TextOf(c.ending ? "TextStreakEndingCount" : "TextStreakCount"), "6");
        EXPECT_EQ(details.animationSeq.IsActive(), c.half.has_value());
        EXPECT_EQ(Shown("TextStreakEndsIn"), c.endsInShown);
        if (c.endsInShown) {
            // A result of 0 from rfind with position 0 means the text starts with this prefix;
            // what follows it is not compared.
            EXPECT_EQ(app->TextOf("TextStreakEndsIn").rfind("Time is running out...\n", 0), 0u);
        }
        if (c.half) {
            app->Advance(*c.half);
            EXPECT_LT(std::abs(details.ImageStreakAnimated->color.g - details.ColorTo.g), 0.08f);
        }
        app->Click("BtnCloseStreakDetails");
        EXPECT_FALSE(details.animationSeq.IsActive());
    }
}

TEST_F(SoloRewardTest, TheInvitePopupSharesCopiesAndClosesByWhereItWasOpened)
{
    Open();
    LobbyLoaded();
    for (const bool afterSubmit : {false, true}) {
        SCOPED_TRACE(afterSubmit);
        Handler().ShowInviteFriendPopup("7QWERT", "https://x/j?c=7QWERT", afterSubmit);
        app->RunFrames(1);
        EXPECT_EQ(app->TextOf("InputRoomCode"), "7QWERT");
        app->Click("BtnCopyRoomCode");
        EXPECT_TRUE(Toasted("Room code copied to clipboard"));
        app->Click("BtnShareJoinLink");
        EXPECT_TRUE(LogHas("Deep link url: https://x/j?c=7QWERT"));
        // Taken right before the click, so that earlier scene loads do not count.
        const uint64_t loads = engine::SceneManager::LoadCount();
        app->Click("BtnCloseInviteFriends");
        app->RunFrames(2);
        // After a submitted drawing, closing loads a scene once; otherwise the popup is just
        // hidden and the scene stays.
        EXPECT_EQ(engine::SceneManager::LoadCount(), loads + (afterSubmit ? 1 : 0));
        if (!afterSubmit) {
            EXPECT_FALSE(Shown("PopupInviteFriends"));
        }
    }
}

TEST(SoloLettersTest, TheWordAndRandomCapitalsMakeTwelveShuffledLetters)
{
    for (const std::string word : {"CAT", "ELEPHANT"}) {
        SCOPED_TRACE(word);
        quillora::Globals::SoloRoomDetails.WordToGuess = word;
        // A fixed seed makes the filler letters and their order the same on every run.
        engine::Random::Seed(3);
        const std::string letters = quillora::SoloUtils().GetLettersForGuessing();
        ASSERT_EQ(letters.size(), 12u);
        std::string rest = letters;
        for (char c : word) {
            auto at = rest.find(c);
            ASSERT_NE(at, std::string::npos) << c;
            // Each found letter is erased once, so a repeated one must be present as often as the
            // word has it: ELEPHANT needs two E's. That leaves 4 fillers for ELEPHANT and 9 for
            // CAT.
            rest.erase(at, 1);
        }
        EXPECT_EQ(rest.size(), 12 - word.size());
        EXPECT_TRUE(std::all_of(rest.begin(), rest.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
    }
    // The globals outlive the test, so the word is cleared for whatever runs next.
    quillora::Globals::SoloRoomDetails = {};
}

} // namespace
} // namespace solotest
