/*
 * Checks that the static run-time state has known start values, both in an untouched process and
 * after Reset, and that the holders inside it clear, fill and print themselves as expected. Dirty
 * and ExpectStartValues form a pair: the first moves the state away, the second states what must
 * come back. A new field belongs in both, because a field missing from Dirty would pass even if
 * Reset forgot it. The state is shared by the whole process, so most tests rely on the fixture's
 * Reset before and after them.
 */
#include "FoundationFixture.h"

#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/gfx/Color.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace quillora;
using namespace foundationtest;

namespace {

using GlobalsTest = FoundationTest;
using G = Globals;

// An empty object is not the same as a null value. It serves both as a dirty value for fields that
// start null and as the expected start value of UsersData.
engine::Json Object() { return engine::Json::object(); }

// A drawing that is there, without knowing the drawing records: the holders only keep the pointer.
std::shared_ptr<DrawingData> SomeDrawing()
{
    // Static, so that the address stays valid for as long as a holder may keep it.
    static int anchor = 0;
    // This shared_ptr constructor takes its ownership from the first argument, here an empty
    // pointer, and its address from the second. The result is not null but owns nothing, so no
    // DrawingData is ever deleted through it. It must not be dereferenced, because an int lies
    // behind it.
    return std::shared_ptr<DrawingData>(std::shared_ptr<void>(), reinterpret_cast<DrawingData*>(&anchor));
}

// Moves every field and holder away from its start value.
void Dirty()
{
    // The start value is no value at all, so even an empty text counts as changed. A Reset that
    // only emptied the text would be caught.
    G::PartyKickedReason = "";
    G::IsForceLeavingPartyRoom = true;
    G::PartyRoomCodeToJoin = "code";
    G::PartyNotificationRoomIdToJoin = "room";
    G::WasPartyAdShowAttempted = true;
    G::IsPartyRoomEndedShown = true;
    G::PartyChangeRoomPendingForId = "id";
    G::IsSendingEmojisAllowed = false;
    G::IsPartyPublicRoomToBeAutoJoined = true;
    G::AppVersion = "1.2.3";
    G::MetadataVersion = "v9";
    G::IsUserInfoAvailable = G::IsNewUserDataAvailable = G::IsUserAccountToBeLinked = true;
    G::AccountLinkType = 2;
    G::IsGoogleConfigInited = G::IsPlayerReady = G::IsGuessingPhaseActive = true;
    // This flag starts as true, like IsSendingEmojisAllowed and the popup's close button, so false
    // is its changed value.
    G::IsDrawingAllowed = false;
    G::NumPopupsActive = 3;
    G::SpriteAvatarBot = engine::Sprite{};
    G::SpriteAvatarBg = engine::Sprite{};
    G::SignInToken = "token";
    G::PrevSignInToken = "old";
    G::IsInGameLobbyPartySolo = true;
    G::PendingFriendRequestUid = "friend";
    G::IsCrashlyticsAvailable = G::IsCrashlyticsUidConfigured = true;
    G::AppInstallSource = "source";
    G::IsVoiceChatToBeActiveInNewRoom = G::IsVoiceChatMuted = G::IsDynamicLinkInitialized = true;
    G::IsAdsInitialized = G::IsSoundsInitialized = G::IsAnnouncementRead = G::IsFirebaseReady = true;
    G::IsItemsToBeShownInShop = G::IsColorsToBeShownInShop = G::IsEmojisToBeShownInShop = true;
    G::IsCanvasToBeScaledForTablet = G::IsAdWatchedInThisSession = true;
    G::IsAdForRevealingLetters = G::IsAdForDrawReward = G::IsAdForBuyingCanvas = true;
    G::SceneNameToForceLoad = "Profile";
    G::BackTargetSceneForVipPass = "MainMenu";
    G::RoomStreakEndingTimestamp = 99;
    G::RoomCurrentStreakCount = 4;
    G::CurrentRewardAmount = 50;
    G::PendingToastMessage = "hello";
    G::IsUnreadMessageAvailable = true;
    G::GamePlayAdType = Constants::GamePlayAdType::Party;
    G::OrigCanvasScaleFactor = 2.5f;
    G::IsGamePlayAdToBeSkipped = true;
    G::NumInterstitialAdsShownInSession = 2;
    G::IsLinkPopupShown = true;
    G::NumGamesPlayedInThisSession = 6;
    // A default DateTime stands far from the fixture's clock, so a Reset that skipped this field
    // could not pass as the current time.
    G::LastPlayedTime = engine::DateTime{};
    G::WasAdShownOnPrevClick = true;
    G::NumSoloGamesPlayedInThisSession = 3;
    G::UserAvatars["u1"] = engine::Sprite{};
    // The start value is a null pointer, so a pointer to an empty object is enough of a change.
    G::Metadata = std::make_shared<const engine::Json>(Object());
    G::GameState = std::make_shared<const engine::Json>(Object());
    G::CurrentGameMode = Constants::GameMode::Party;
    G::ColorPickerPreviousColor = engine::Color{1, 0, 0, 1};

    G::RoomDetails.RoomId = "r";
    G::RoomDetails.RoomType = Constants::RoomType::Public;
    G::RoomDetails.WordsList = std::vector<std::string>{"cat"};
    G::RoomDetails.MyWord = "dog";
    // The round brackets make this two default players rather than a list built from the number 2.
    G::RoomDetails.PlayersInfo = std::vector<Player>(2);
    G::RoomDetails.OpponentIndexFor2xPowerUpUsed = 2;
    G::RoomDetails.FinalRoomData = Object();
    G::RoomDetails.IsSessionResultAvailable = true;
    G::SoloRoomDetails.RoomId = "s";
    G::SoloRoomDetails.RoomType = Constants::SoloRoomType::PublicJoined;
    G::SoloRoomDetails.SentEmojiId = 4;
    G::SoloRoomDetails.DrawingDataForGuessing = SomeDrawing();
    G::SoloRoomDetails.RoomInfo = Object();
    G::PartyEditRoomDetails.RoomName = "name";
    G::PartyEditRoomDetails.RoomDetailsUpdatedCallback = [](const engine::Json&) {};
    G::PartyRoomDetails.IsPremium = true;
    G::PartyRoomDetails.Users = Object();
    // One slot of Words stands for the array, and the same index is checked again in
    // ExpectStartValues and after ClearCache.
    G::PartyCurrentRound.Words[5] = "word";
    G::PartyCurrentRound.CurrentRoundNumber = 4;
    G::PartyCurrentRound.FetchedDrawingData = SomeDrawing();
    G::PartyCurrentRoundResults.SelfRank = 2;
    // The reverse of the other JSON fields: UsersData starts as an empty object, so null is the
    // changed value here.
    G::PartyCurrentRoundResults.UsersData = nullptr;
    // Called without arguments, emplace gives the optional an empty content. The start state is no
    // content, which is why the check asks has_value and not whether it is empty.
    G::PartyCurrentRoundResults.SortedData.emplace();
    G::PartyPostAdWatchAction.Init(Constants::PartyJoinModes::JoinPublic, "r", "c");
    G::ReportData.GameMode = "async";
    G::TurnJoinPending.Set(Constants::GameMode::Solo, "r", "c", Constants::RoomType::Public);
    G::ActiveRoom.OpponentUid = "o";
    G::InviteFriendPopupDetails.IsShowingAfterSubmittingDrawing = true;
    G::PopupDetails.Init("t", "m", 2, "yes", "no", Constants::PopupType::SignOut, "data");
    G::PopupDetails.IsCloseButtonToBeShown = false;
}

// Called after a Reset and also in a fresh process, so it may rely only on values that do not
// depend on the clock. LastPlayedTime is therefore left to the callers, who know what time to
// expect. The checks do not stop at the first failure, so one run shows the wrong fields together.
void ExpectStartValues()
{
    EXPECT_EQ(G::PartyKickedReason, std::nullopt);  // none, not the empty text
    EXPECT_FALSE(G::IsForceLeavingPartyRoom);
    EXPECT_EQ(G::PartyRoomCodeToJoin, std::nullopt);
    EXPECT_EQ(G::PartyNotificationRoomIdToJoin, std::nullopt);
    EXPECT_FALSE(G::WasPartyAdShowAttempted);
    EXPECT_FALSE(G::IsPartyRoomEndedShown);
    EXPECT_EQ(G::PartyChangeRoomPendingForId, std::nullopt);
    EXPECT_TRUE(G::IsSendingEmojisAllowed);
    EXPECT_FALSE(G::IsPartyPublicRoomToBeAutoJoined);
    EXPECT_EQ(G::AppVersion, "");
    EXPECT_EQ(G::MetadataVersion, std::nullopt);
    // Flags that start false are joined with "or", so one wrong flag fails the line, but the
    // message does not say which one it was.
    EXPECT_FALSE(G::IsUserInfoAvailable || G::IsNewUserDataAvailable || G::IsUserAccountToBeLinked);
    EXPECT_EQ(G::AccountLinkType, 0);
    EXPECT_FALSE(G::IsGoogleConfigInited || G::IsPlayerReady || G::IsGuessingPhaseActive);
    EXPECT_TRUE(G::IsDrawingAllowed);
    EXPECT_EQ(G::NumPopupsActive, 0);
    EXPECT_FALSE(G::SpriteAvatarBot.has_value() || G::SpriteAvatarBg.has_value());
    EXPECT_EQ(G::SignInToken, "");
    EXPECT_EQ(G::PrevSignInToken, "");
    EXPECT_FALSE(G::IsInGameLobbyPartySolo);
    EXPECT_EQ(G::PendingFriendRequestUid, std::nullopt);
    EXPECT_FALSE(G::IsCrashlyticsAvailable || G::IsCrashlyticsUidConfigured);
    EXPECT_EQ(G::AppInstallSource, std::nullopt);
    EXPECT_FALSE(G::IsVoiceChatToBeActiveInNewRoom || G::IsVoiceChatMuted || G::IsDynamicLinkInitialized);
    EXPECT_FALSE(G::IsAdsInitialized || G::IsSoundsInitialized || G::IsAnnouncementRead || G::IsFirebaseReady);
    EXPECT_FALSE(G::IsItemsToBeShownInShop || G::IsColorsToBeShownInShop || G::IsEmojisToBeShownInShop);
    EXPECT_FALSE(G::IsCanvasToBeScaledForTablet || G::IsAdWatchedInThisSession);
    EXPECT_FALSE(G::IsAdForRevealingLetters || G::IsAdForDrawReward || G::IsAdForBuyingCanvas);
    EXPECT_EQ(G::SceneNameToForceLoad, std::nullopt);
    EXPECT_EQ(G::BackTargetSceneForVipPass, std::nullopt);
    EXPECT_EQ(G::RoomStreakEndingTimestamp, 0);
    EXPECT_EQ(G::RoomCurrentStreakCount, 0);
    EXPECT_EQ(G::CurrentRewardAmount, 0);
    EXPECT_EQ(G::PendingToastMessage, std::nullopt);
    EXPECT_FALSE(G::IsUnreadMessageAvailable);
    EXPECT_EQ(G::GamePlayAdType, Constants::GamePlayAdType::None);
    // An exact comparison is fine here, since 1.0f is stored without rounding.
    EXPECT_EQ(G::OrigCanvasScaleFactor, 1.0f);
    EXPECT_FALSE(G::IsGamePlayAdToBeSkipped);
    EXPECT_EQ(G::NumInterstitialAdsShownInSession, 0);
    EXPECT_FALSE(G::IsLinkPopupShown);
    EXPECT_EQ(G::NumGamesPlayedInThisSession, 0);
    EXPECT_FALSE(G::WasAdShownOnPrevClick);
    EXPECT_EQ(G::NumSoloGamesPlayedInThisSession, 0);
    EXPECT_TRUE(G::UserAvatars.empty());
    EXPECT_EQ(G::Metadata, nullptr);
    EXPECT_EQ(G::GameState, nullptr);
    // The same number that GetFromString gives for a name it does not know.
    EXPECT_EQ(G::CurrentGameMode, -1);
    EXPECT_EQ(G::ColorPickerPreviousColor, (engine::Color{0, 0, 0, 1}));

    EXPECT_EQ(G::RoomDetails.RoomId, std::nullopt);
    EXPECT_EQ(G::RoomDetails.RoomType, Constants::RoomType::PrivateCreated);
    EXPECT_EQ(G::RoomDetails.WordsList, std::nullopt);
    EXPECT_EQ(G::RoomDetails.MyWord, "");
    EXPECT_FALSE(G::RoomDetails.PlayersInfo.has_value());
    EXPECT_EQ(G::RoomDetails.OpponentIndexFor2xPowerUpUsed, -1);
    EXPECT_TRUE(G::RoomDetails.FinalRoomData.is_null());
    EXPECT_FALSE(G::RoomDetails.IsSessionResultAvailable);
    EXPECT_EQ(G::SoloRoomDetails.RoomId, std::nullopt);
    EXPECT_EQ(G::SoloRoomDetails.RoomType, Constants::SoloRoomType::None);
    EXPECT_EQ(G::SoloRoomDetails.SentEmojiId, -1);
    EXPECT_EQ(G::SoloRoomDetails.DrawingDataForGuessing, nullptr);
    EXPECT_TRUE(G::SoloRoomDetails.RoomInfo.is_null());
    EXPECT_EQ(G::PartyEditRoomDetails.RoomName, std::nullopt);
    EXPECT_FALSE(G::PartyEditRoomDetails.RoomDetailsUpdatedCallback);
    EXPECT_FALSE(G::PartyRoomDetails.IsPremium);
    EXPECT_TRUE(G::PartyRoomDetails.Users.is_null());
    EXPECT_EQ(G::PartyCurrentRound.Words[5], std::nullopt);
    EXPECT_EQ(G::PartyCurrentRound.CurrentRoundNumber, 1);
    EXPECT_EQ(G::PartyCurrentRound.FetchedDrawingData, nullptr);
    EXPECT_EQ(G::PartyCurrentRoundResults.SelfRank, 0);
    EXPECT_EQ(G::PartyCurrentRoundResults.UsersData, Object());
    EXPECT_FALSE(G::PartyCurrentRoundResults.SortedData.has_value());
    EXPECT_EQ(G::PartyPostAdWatchAction.JoinMode, Constants::PartyJoinModes::None);
    EXPECT_EQ(G::PartyPostAdWatchAction.RoomId, std::nullopt);
    EXPECT_EQ(G::ReportData.GameMode, std::nullopt);
    EXPECT_EQ(G::TurnJoinPending.GameMode, Constants::GameMode::Unknown);
    EXPECT_EQ(G::TurnJoinPending.RoomId, std::nullopt);
    EXPECT_EQ(G::TurnJoinPending.NewRoomType, Constants::RoomType::None);
    EXPECT_EQ(G::ActiveRoom.OpponentUid, std::nullopt);
    EXPECT_FALSE(G::InviteFriendPopupDetails.IsShowingAfterSubmittingDrawing);
    EXPECT_EQ(G::PopupDetails.Title, std::nullopt);
    EXPECT_EQ(G::PopupDetails.Data, std::nullopt);
    EXPECT_TRUE(G::PopupDetails.IsCloseButtonToBeShown);
}

TEST_F(GlobalsTest, ResetRestoresEveryStartValue)
{
    // SetUp has already called Reset, so this first pass checks the state the fixture hands over;
    // the second pass, after Dirty, shows that Reset really undoes changes.
    ExpectStartValues();
    EXPECT_EQ(G::LastPlayedTime, engine::DateTime::Now());
    Dirty();
    // With the clock moved on, the time recorded by SetUp no longer equals Now, so the check below
    // passes only if Reset takes the time anew.
    engine::Clock::Advance(90);  // LastPlayedTime is the time of the new start
    int raised = 0;
    // The subscription is kept until the end of the test. A count of 0 after Raise therefore means
    // that Reset removed the listener, not that the handle had gone out of scope.
    engine::Subscription listener = G::UserDetailsUpdatedEvent.Add([&] { ++raised; });
    G::Reset();
    ExpectStartValues();
    EXPECT_EQ(G::LastPlayedTime, engine::DateTime::Now());
    G::UserDetailsUpdatedEvent.Raise();
    EXPECT_EQ(raised, 0);
}

// A process that nothing has touched yet starts with the same values: the check runs in a process started afresh
// for it (no fixture, no reset), and reports through its exit code.
TEST(GlobalsStartTest, AFreshProcessStartsWithTheStartValues)
{
    // In this style the child process runs the test binary again from its start instead of
    // continuing from a fork of this one, so nothing that earlier tests did to the statics is
    // carried over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs only in the child, whose failed expectations do not count in the parent. They
    // are turned into exit code 1 instead, which the expected code 0 rejects. No fixture has set
    // the manual clock, so LastPlayedTime cannot be compared for equality: it must lie no later
    // than now and less than 600 seconds back. _Exit ends the child without running static
    // destructors or exit handlers.
    EXPECT_EXIT(
        {
            ExpectStartValues();
            const engine::DateTime now = engine::DateTime::Now();
            EXPECT_LE(G::LastPlayedTime, now);
            EXPECT_GT(G::LastPlayedTime, now - engine::TimeSpan::FromSeconds(600)) << "the time of start";
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(GlobalsTest, HolderOperations)
{
    // Dirty supplies the filled holders here, so the literals expected below, such as "word", "c"
    // and "t", are the ones it stores.
    Dirty();
    // Dirty leaves these three fields alone, so they are filled here to give ClearCache something
    // to remove.
    G::PartyCurrentRound.DrawnDrawingData = Object();
    G::PartyCurrentRound.Emojis = Object();
    G::PartyCurrentRound.DrawingLikes = Object();
    G::PartyCurrentRound.ClearCache();
    EXPECT_EQ(G::PartyCurrentRound.FetchedDrawingData, nullptr);
    EXPECT_TRUE(G::PartyCurrentRound.DrawnDrawingData.is_null());
    EXPECT_TRUE(G::PartyCurrentRound.Emojis.is_null());
    EXPECT_TRUE(G::PartyCurrentRound.DrawingLikes.is_null());
    EXPECT_EQ(G::PartyCurrentRound.Words[5], "word");  // the rest of the round stays
    EXPECT_EQ(G::PartyCurrentRound.CurrentRoundNumber, 4);

    // Dirty had set UsersData to null, so Clear has to put an empty object back, not merely empty
    // what is there.
    G::PartyCurrentRoundResults.Clear();
    EXPECT_EQ(G::PartyCurrentRoundResults.SelfRank, 0);
    EXPECT_EQ(G::PartyCurrentRoundResults.UsersData, Object());
    EXPECT_FALSE(G::PartyCurrentRoundResults.SortedData.has_value());

    // The values given to Set are checked first, which shows that the Clear below has something to
    // undo.
    EXPECT_EQ(G::TurnJoinPending.GameMode, Constants::GameMode::Solo);
    EXPECT_EQ(G::TurnJoinPending.RoomCode, "c");
    G::TurnJoinPending.Clear();
    EXPECT_EQ(G::TurnJoinPending.GameMode, Constants::GameMode::Unknown);
    EXPECT_EQ(G::TurnJoinPending.RoomId, std::nullopt);
    // Dirty passed Public as the last argument of Set, and Clear takes it back to None, the same
    // value that Reset gives.
    EXPECT_EQ(G::TurnJoinPending.NewRoomType, Constants::RoomType::None);

    EXPECT_EQ(G::PartyPostAdWatchAction.JoinMode, Constants::PartyJoinModes::JoinPublic);
    // Init was given "r" and then "c", so this also catches the room id and the room code being
    // swapped.
    EXPECT_EQ(G::PartyPostAdWatchAction.RoomCode, "c");

    // Init stores seven values and leaves the close button as it was.
    EXPECT_EQ(G::PopupDetails.Title, "t");
    EXPECT_EQ(G::PopupDetails.NumActionButtons, 2);
    // The two button texts are neighbouring arguments of the same type, "yes" and then "no", so
    // checking the second one guards their order.
    EXPECT_EQ(G::PopupDetails.TextSecondaryButton, "no");
    EXPECT_EQ(G::PopupDetails.PopupType, Constants::PopupType::SignOut);
    EXPECT_EQ(G::PopupDetails.Data, "data");
    EXPECT_FALSE(G::PopupDetails.IsCloseButtonToBeShown);
}

TEST_F(GlobalsTest, SoloRoomDetailsPrintsFourLinesWithNoValuesAsEmpty)
{
    // The log file has to exist before PrintDetails writes, since the lines are read back from it.
    StartLog();
    // A reference, not a copy, so the assignments below fill the global holder itself.
    auto& room = G::SoloRoomDetails;
    room.RoomId = "room-1";
    room.RoomPath = "/asyncPlay/rooms/room-1";
    room.PrivateRoomCode = "ABCD";
    room.OpponentUid = "opp";
    room.OpponentName = "Bea";
    // DeepLink, the picture Url, CurrentPlayer and WordToGuess are deliberately not filled,
    // because the test needs fields without a value. The action is stored as a constant and is
    // expected in the log as the text "drawing".
    room.CurrentPlayerAction = Constants::GamePlaySoloState::Drawing;
    room.PrintDetails();
    const std::string log = AppLog();
    // The search starts at ": INFO:", which leaves out whatever comes before it on the line. The
    // line break at the end matters: it proves that nothing, not even a word for "none", follows a
    // label without a value. The order of the four lines is not checked.
    for (const char* line : {": INFO: RoomId: room-1, Path: /asyncPlay/rooms/room-1\n",
                             ": INFO: RoomCode: ABCD, DeepLink: \n", ": INFO: Opponent uid: opp, Name: Bea, Url: \n",
                             ": INFO: CurrentPlayer: , Action: drawing, WordToGuess: \n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST_F(GlobalsTest, NameAnimationColorsRunUpAndDownTheTenBaseColours)
{
    const char* base[10] = {"E331D1", "D12DDC", "BF28E7", "C429E4", "D62ED9",
                            "E533D1", "E846D9", "EC68E1", "EA5EDE", "E73FD6"};
    // One full cycle goes up from 0 to 9 and down to 1, which is 18 steps, with both turning
    // points used once. The 35 entries are one cycle plus 17 steps of the next: entry 18 is colour
    // 0 again, entry 27 is colour 9, and entry 34 stops at colour 2.
    const int order[35] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, 4, 3, 2, 1,
                           0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, 4, 3, 2};
    const std::vector<engine::Color>& colors = G::NameAnimationColors();
    // An assertion that ends the test, because the loop below would read past the end of a shorter
    // list.
    ASSERT_EQ(colors.size(), 35u);
    for (size_t i = 0; i < 35; ++i) {
        // The RGB text carries no alpha, so full opacity needs its own check on the next line.
        EXPECT_EQ(engine::Color::ToHtmlRGB(colors[i]), base[order[i]]) << i;
        EXPECT_EQ(colors[i].a, 1.0f) << i;
    }
    // Comparing addresses shows that both calls return the same list, so a reference taken earlier
    // still refers to the current one.
    EXPECT_EQ(&G::NameAnimationColors(), &colors);  // built once
}

} // namespace
