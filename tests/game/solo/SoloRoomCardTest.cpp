/*
 * Tests the room cards of the solo lobby: nudging an opponent, the streak pulse, live updates from
 * the database, inviting a friend and entering a room. SetUp opens the lobby, and Card then builds
 * a card from JSON as a child of the lobby's list, so the lobby must be loaded first. The nudge
 * tests work on a stored time per opponent, which decides between a request and a waiting toast.
 * The live tests let the card settle before they change the database, so that its listener is in
 * place when the event comes.
 */
#include "tests/game/solo/SoloScreensFixture.h"

#include "game/foundation/UtilsSoloPrefs.h"
#include "game/modes/solo/ActiveRoomPrefab.h"
#include "game/modes/solo/SoloJoinOptions.h"

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/MainThread.h"
#include "engine/core/TimeSpan.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace solotest {
namespace {

using quillora::ActiveRoomPrefab;
using quillora::SoloJoinOptions;

// Handled as a bot by the card: nudging it shows the usual toast and starts a wait, but sends no
// request.
constexpr const char* kBotUid = "bot0123456789abcdefghijkl";

class SoloRoomCardTest : public SoloScreensTest {
protected:
    void SetUp() override
    {
        SoloScreensTest::SetUp();
        Open();
        LobbyLoaded();
    }
    // Builds a new card on each call and leaves earlier ones in the list. The card belongs to the
    // scene, so the reference holds until its game object is destroyed. One frame is run after
    // SetData so that the checks see the card as drawn.
    ActiveRoomPrefab& Card(const std::string& json)
    {
        auto* lobby = SoloJoinOptions::Instance();
        engine::GameObject& card = engine::Instantiate(lobby->PrefabActiveRoom, *lobby->ActiveRoomScrollView);
        card.SetActive(true);
        auto* prefab = card.GetComponent<ActiveRoomPrefab>();
        prefab->SetData(*engine::ParseJson(json));
        app->RunFrames(1);
        return *prefab;
    }
    // An empty uid describes a room that nobody has joined. Members passed in extra must start
    // with a comma, as they are pasted between two others.
    static std::string TheirTurn(const std::string& uid, const std::string& extra = "")
    {
        return R"({"roomId":"room1","opponentUid":")" + uid + R"(","displayName":"Opal","avatarUrl":"33",)" +
               R"("playerAction":"guessing","isMyTurn":false,"isStreakEnabled":false)" + extra + R"(,"roomType":"public"})";
    }
    // The expiry is an absolute time in Unix seconds, so a negative secondsLeft gives a streak
    // that has already run out.
    static std::string WithStreak(const std::string& uid, int64_t secondsLeft, bool myTurn = true)
    {
        const int64_t expiry = engine::Clock::NowUnixSeconds() + secondsLeft;
        return R"({"roomId":"room1","opponentUid":")" + uid + R"(","displayName":"Opal","avatarUrl":"33",)" +
               R"("playerAction":"guessing","isMyTurn":)" + (myTurn ? "true" : "false") +
               R"(,"isStreakEnabled":true,"streak":{"count":4,"expiryTime":)" +
               std::to_string(expiry) + R"(},"roomType":"public"})";
    }
    // Writes the time of the last nudge as the card stores it, in ticks as text under a key for
    // this uid. Fractions of a minute matter to the tests near the end of a wait.
    static void NudgedMinutesAgo(const std::string& uid, double minutes)
    {
        const auto when = engine::DateTime::Now() - engine::TimeSpan::FromSeconds(minutes * 60);
        engine::Prefs::SetString(quillora::Utils::GetNudgePrefKey(uid), std::to_string(when.ticks));
    }
    // Counts the requests since the start of the test, so loops compare it with a value taken
    // before the tap.
    size_t Nudges() const { return ApiRequests("room1", "nudgeUser").size(); }
};

TEST_F(SoloRoomCardTest, NudgeWaits)
{
    struct Case {
        const char* name;
        std::optional<double> minutesAgo;
        const char* toast;
        bool sent;
    };
    const std::string wait = "Please wait ";
    // The wait is 360 minutes. 359 minutes ago leaves 1 and 330 leaves 30, both told in minutes;
    // 60 ago leaves 300, told as 300 / 60 + 1 = 6 hours. At 360.01 the wait is over and the nudge
    // goes out.
    for (const Case& c : {Case{"never nudged", std::nullopt, "A reminder was sent to Opal", true},
                          Case{"5 h 59 min ago", 359, "Please wait 1 minutes to nudge Opal again", false},
                          Case{"1 h ago", 60, "Please wait 6 hours to nudge Opal again", false},
                          Case{"right after a submission", 330, "Please wait 30 minutes to nudge Opal again", false},
                          Case{"30 min after a submission", 360.01, "A reminder was sent to Opal", true},
                          Case{"6 h 59 min ago", 419, "A reminder was sent to Opal", true}}) {
        SCOPED_TRACE(c.name);
        // A sent nudge starts a new wait, which would carry over into the next case. Without a key
        // the opponent counts as never nudged.
        engine::Prefs::DeleteKey(quillora::Utils::GetNudgePrefKey(kOpponentUid));
        if (c.minutesAgo)
            NudgedMinutesAgo(kOpponentUid, *c.minutesAgo);
        Api("room1", "nudgeUser", R"({"success":0,"data":{}})");
        const size_t before = Nudges();
        Card(TheirTurn(kOpponentUid)).OnClick();
        Settle();
        EXPECT_TRUE(Toasted(c.toast));
        EXPECT_EQ(Nudges() - before, c.sent ? 1u : 0u);
        if (c.sent) {
            // A successful nudge starts the full wait again.
            EXPECT_EQ(ActiveRoomPrefab::GetWaitMinsForNextNudge(kOpponentUid), 360);
        }
    }
}

TEST_F(SoloRoomCardTest, ANudgeInTheLastHalfMinuteOfAWaitIsSentOnceAndStartsANewWait)
{
    // 359.8 minutes ago leaves 0.2 minutes, or 12 seconds, which already counts as no wait. The
    // first tap therefore sends, and the second meets the new wait.
    NudgedMinutesAgo(kOpponentUid, 359.8);
    Api("room1", "nudgeUser", R"({"success":0,"data":{}})");
    auto& card = Card(TheirTurn(kOpponentUid));
    card.OnClick();
    Settle();
    card.OnClick();
    Settle();
    EXPECT_EQ(Nudges(), 1u);
    // 360 minutes left: 360 / 60 + 1 hours.
    EXPECT_TRUE(Toasted("Please wait 7 hours to nudge Opal again"));
}

// The cases use three different uids because the wait is kept per opponent; with a shared one, the
// second tap would be held back by the first.
TEST_F(SoloRoomCardTest, TheNudgeReplyDecidesWhatThePlayerHears)
{
    struct Case {
        const char* name;
        std::string uid;
        std::string reply;
        int status;
        const char* toast;
        size_t sent;
    };
    for (const Case& c : {Case{"sent", kOpponentUid, R"({"success":0,"data":{}})", 200, "A reminder was sent to Opal", 1},
                          Case{"refused", "uidOpp003", R"({"success":7,"data":{}})", 200,
                               "Something went wrong. Please try again", 1},
                          Case{"a bot gets no request", kBotUid, "", 200, "A reminder was sent to Opal", 0}}) {
        SCOPED_TRACE(c.name);
        Api("room1", "nudgeUser", c.reply, c.status);
        const size_t before = Nudges();
        Card(TheirTurn(c.uid)).OnClick();
        Settle();
        EXPECT_TRUE(Toasted(c.toast));
        EXPECT_EQ(Nudges() - before, c.sent);
        // The wait starts in all three cases, even when the server refused the nudge or the bot
        // was never asked.
        EXPECT_GT(ActiveRoomPrefab::GetWaitMinsForNextNudge(c.uid), 0);
    }
}

TEST_F(SoloRoomCardTest, TheStreakPulsesFasterAsItEnds)
{
    // The half is the time in seconds from white to ColorTo, and again the time back; empty means
    // the streak is too far from its end to pulse.
    struct Case {
        int64_t secondsLeft;
        std::optional<float> half;
    };
    for (const Case& c : {Case{3 * 3600, 1.5f}, Case{3600, 0.8f}, Case{7 * 3600, std::nullopt}}) {
        SCOPED_TRACE(c.secondsLeft);
        auto& card = Card(WithStreak(kBotUid, c.secondsLeft));
        EXPECT_TRUE(card.GoContainerStreak->activeSelf());
        EXPECT_EQ(card.TextStreakCount->text(), "4");
        EXPECT_EQ(card.animationSeq.IsActive(), c.half.has_value());
        if (!c.half)
            continue;
        // To the colour in one half, back to white in the next.
        app->Advance(*c.half);
        // The green channel stands in for the whole colour, and the tolerance allows for frames
        // that do not land exactly on the half.
        EXPECT_LT(std::abs(card.ImageStreak->color.g - card.ColorTo.g), 0.05f);
        app->Advance(*c.half);
        EXPECT_LT(std::abs(card.ImageStreak->color.g - 1), 0.05f);
        // Hiding the card must stop its animation, or the sequence would go on for a card that is
        // not shown.
        card.gameObject().SetActive(false);
        EXPECT_FALSE(card.animationSeq.IsActive());
    }
}

TEST_F(SoloRoomCardTest, AnExpiredStreakIsIgnored)
{
    // The record says the streak is enabled with a count of 4; the expiry 10 seconds past is what
    // hides it.
    auto& card = Card(WithStreak(kBotUid, -10));
    EXPECT_FALSE(card.GoContainerStreak->activeSelf());
    EXPECT_TRUE(LogHas("Streak expiry time is < 0 for room1. Ignoring."));
}

TEST_F(SoloRoomCardTest, TheTurnListenerTurnsTheCardOnceTheDrawingArrives)
{
    // Seed takes JSON text, so the uid carries its own quotes. The value agrees with the card's
    // data, so the listener's first reading changes nothing.
    Seed("/asyncPlay/rooms/room1/roomInfo/currentPlayer", std::string("\"") + kOpponentUid + "\"");
    auto& card = Card(TheirTurn(kOpponentUid));
    Settle();
    EXPECT_TRUE(card.isListenerSet);
    EXPECT_EQ(card.TextTurnIndicator->text(), "Their turn");
    EXPECT_EQ(card.TextAllowedAction->text(), "Nudge");
    Seed("/asyncPlay/rooms/room1/roomInfo/currentPlayer", std::string("\"") + kOwnUid + "\"");
    Settle();
    EXPECT_EQ(card.TextTurnIndicator->text(), "Your turn");
    EXPECT_EQ(card.TextAllowedAction->text(), "Guess");
    EXPECT_TRUE(Toasted("Opal sent you a drawing!"));
    // The log is counted because a toast seen once and a toast shown twice would look alike to the
    // check above.
    EXPECT_EQ(LogCount("Opal sent you a drawing!"), 1u);
    // Removed: a later change reaches nothing.
    Seed("/asyncPlay/rooms/room1/roomInfo/currentPlayer", std::string("\"") + kOpponentUid + "\"");
    Settle();
    EXPECT_EQ(card.TextTurnIndicator->text(), "Your turn");
}

TEST_F(SoloRoomCardTest, AStreakChangeArrivesLive)
{
    // The database starts with the same streak as the card, seven hours from its end, so there is
    // no pulse until the change below.
    Seed("/asyncPlay/rooms/room1/roomInfo/streak",
         R"({"count":4,"expiryTime":)" + std::to_string(engine::Clock::NowUnixSeconds() + 7 * 3600) + "}");
    auto& card = Card(WithStreak(kOpponentUid, 7 * 3600, false));
    Settle();
    EXPECT_FALSE(card.animationSeq.IsActive());
    // One hour left is inside the range that pulses, so both the new count and the animation must
    // reach the existing card without another SetData.
    const int64_t expiry = engine::Clock::NowUnixSeconds() + 3600;
    Seed("/asyncPlay/rooms/room1/roomInfo/streak",
         R"({"count":5,"expiryTime":)" + std::to_string(expiry) + "}");
    Settle();
    EXPECT_EQ(card.TextStreakCount->text(), "5");
    EXPECT_TRUE(card.animationSeq.IsActive());
}

TEST_F(SoloRoomCardTest, ACardDestroyedWithAnEventQueuedIsNotCalled)
{
    auto& card = Card(TheirTurn(kOpponentUid));
    // Lets the listener attach first; without it the absent toast below would prove nothing.
    Settle();
    // The write runs at the start of the next frame, so its event is queued while the card goes at that frame's end.
    engine::MainThread::Post([this] {
        (void)app->Db().Ref("/asyncPlay/rooms/room1/roomInfo/currentPlayer").SetValue(engine::Json(kOwnUid));
    });
    engine::Destroy(card.gameObject());
    Settle();
    EXPECT_FALSE(Toasted("Opal sent you a drawing!"));
}

TEST_F(SoloRoomCardTest, ARoomNobodyJoinedInvitesWithItsCodeAndLink)
{
    // The card's own data has no room code, so the record has to be there for the tap to read it.
    Seed("/asyncPlay/rooms/room1/roomInfo", RoomRecord());
    auto& card = Card(TheirTurn(""));
    EXPECT_EQ(card.TextTurnIndicator->text(), "Yet to join");
    EXPECT_EQ(card.TextAllowedAction->text(), "Invite");
    // With no opponent there is no turn to wait for, so no listener is attached.
    EXPECT_FALSE(card.isListenerSet);
    card.OnClick();
    app->Advance(0.5);
    EXPECT_TRUE(Shown("PopupInviteFriends"));
    EXPECT_EQ(quillora::Globals::InviteFriendPopupDetails.RoomCode, "7QWERT");
    // This flag separates the two ways of closing: unset, the popup hides and no scene is loaded.
    EXPECT_FALSE(quillora::Globals::InviteFriendPopupDetails.IsShowingAfterSubmittingDrawing);
    // Closed from a card it only hides.
    const uint64_t loads = engine::SceneManager::LoadCount();
    app->Click("BtnCloseInviteFriends");
    app->RunFrames(2);
    EXPECT_FALSE(Shown("PopupInviteFriends"));
    EXPECT_EQ(engine::SceneManager::LoadCount(), loads);
}

TEST_F(SoloRoomCardTest, AFailedCodeReadIsToldAndAskedAgainAtTheNextTap)
{
    // No room info is seeded yet, so the first tap finds no code. The failure must not be
    // remembered: the same card succeeds once the record exists.
    auto& card = Card(TheirTurn(""));
    card.OnClick();
    app->Advance(0.5);
    EXPECT_TRUE(Toasted("Something went wrong. Please try again."));
    EXPECT_FALSE(Shown("PopupInviteFriends"));
    Seed("/asyncPlay/rooms/room1/roomInfo", RoomRecord());
    card.OnClick();
    app->Advance(0.5);
    EXPECT_TRUE(Shown("PopupInviteFriends"));
}

TEST_F(SoloRoomCardTest, MyTurnEntersTheRoom)
{
    // The record already has a word, so the turn goes on to drawing and not to the choice of
    // words.
    Seed("/asyncPlay/rooms/room1/roomInfo", RoomRecord(R"(,"wordToGuess":"cat")"));
    auto& card = Card(R"({"roomId":"room1","opponentUid":"uidOpp002","displayName":"Opal","avatarUrl":"33",)"
                      R"("playerAction":"drawing","isMyTurn":true,"isStreakEnabled":false,"roomType":"public"})");
    EXPECT_EQ(card.TextAllowedAction->text(), "Draw");
    card.OnClick();
    Settle();
    EXPECT_EQ(ShownContainer(), "ContainerMatchMaking");
    // The matchmaking screen stays up for a while first; 3.1 seconds is enough to get past it.
    app->Advance(3.1);
    EXPECT_EQ(ShownContainer(), "ContainerDrawingPhase");
}

} // namespace
} // namespace solotest
