/*
 * These tests cover small helpers that answer from the shared state in Globals: the current mode
 * and room, the seats of the players, and the names of preference keys. Each test writes the
 * fields it needs, calls the Utils functions and compares the answers, mostly from tables that
 * include values outside the normal range. The helpers answer such input with a neutral value such
 * as -1, 0 or an empty text.
 */
#include "FoundationFixture.h"

#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsGameState.h"
#include "game/foundation/UtilsSoloPrefs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace quillora;
using namespace foundationtest;

namespace {

using UtilsGameStateTest = FoundationTest;

// The order of the uids sets the seat index, and each name is derived from its uid, so a lookup
// that returns the wrong player shows up.
std::vector<Player> Seats(std::initializer_list<const char*> uids)
{
    std::vector<Player> players;
    for (const char* uid : uids)
        players.push_back(Player{uid, std::string("name of ") + uid, "7"});
    return players;
}

TEST_F(UtilsGameStateTest, TheCurrentRoomIdFollowsTheCurrentMode)
{
    // Three different ids, so an answer taken from the wrong room cannot pass.
    Globals::SoloRoomDetails.RoomId = "solo-room";
    Globals::PartyRoomDetails.RoomId = "party-room";
    Globals::RoomDetails.RoomId = "sync-room";
    struct Case {
        int mode;
        std::optional<std::string> roomId;
        bool solo, party, multiplayer;
    };
    // An unknown mode gives an empty text that is present, unlike a known mode whose room has no
    // id, which gives nullopt.
    const Case cases[] = {
        {Constants::GameMode::Solo, "solo-room", true, false, false},
        {Constants::GameMode::Party, "party-room", false, true, false},
        {Constants::GameMode::Multiplayer, "sync-room", false, false, true},
        {Constants::GameMode::Unknown, "", false, false, false},
        {5, "", false, false, false},
    };
    for (const Case& c : cases) {
        Globals::CurrentGameMode = c.mode;
        EXPECT_EQ(Utils::GetCurrentRoomId(), c.roomId) << c.mode;
        EXPECT_EQ(Utils::IsSoloMode(), c.solo) << c.mode;
        EXPECT_EQ(Utils::IsPartyMode(), c.party) << c.mode;
        EXPECT_EQ(Utils::IsMultiplayerMode(), c.multiplayer) << c.mode;
    }
    // A mode whose room has no id yet answers none, not the empty text.
    Globals::SoloRoomDetails.RoomId.reset();
    Globals::CurrentGameMode = Constants::GameMode::Solo;
    EXPECT_EQ(Utils::GetCurrentRoomId(), std::nullopt);
}

TEST_F(UtilsGameStateTest, SmallRules)
{
    // The penalty adds up the count of wrong guesses: 3 gives -(1 + 2 + 3) = -6. Counts outside 0
    // to 3 give 0.
    for (const auto& [wrong, penalty] :
         std::vector<std::pair<int, int>>{{0, 0}, {1, -1}, {2, -3}, {3, -6}, {4, 0}, {-1, 0}})
        EXPECT_EQ(Utils::GetPenaltyScore(wrong), penalty) << wrong;

    // The length decides: exactly 25 characters is a bot, and 24 and 26 check both sides of that
    // limit.
    EXPECT_TRUE(Utils::IsBot(std::string(25, 'b')));
    EXPECT_FALSE(Utils::IsBot(std::string(24, 'b')));
    EXPECT_FALSE(Utils::IsBot(std::string(26, 'b')));
    EXPECT_FALSE(Utils::IsBot(std::string(28, 'u')));  // a sign-in uid
    EXPECT_TRUE(Utils::IsTurnAvailable());

    // Only PublicJoined reads as "public"; the other types listed, None included, read as
    // "private".
    for (auto [type, text] : std::vector<std::pair<Constants::SoloRoomType, const char*>>{
             {Constants::SoloRoomType::PublicJoined, "public"},
             {Constants::SoloRoomType::None, "private"},
             {Constants::SoloRoomType::ActiveResumed, "private"},
             {Constants::SoloRoomType::PrivateCreated, "private"},
             {Constants::SoloRoomType::PrivateJoined, "private"}}) {
        Globals::SoloRoomDetails.RoomType = type;
        EXPECT_EQ(Utils::GetSoloRoomTypeString(), text) << static_cast<int>(type);
    }
}

TEST_F(UtilsGameStateTest, SeatsAreLookedUpAmongThePlayersTheRoomHas)
{
    // The log has to be open before the failed name lookup at the end, whose error line is read
    // back.
    StartLog();
    EXPECT_EQ(Utils::GetIndexInPlayersArray("u1"), -1);  // no room yet

    Globals::RoomDetails.PlayersInfo = Seats({"u0", "u1"});  // fewer players than seats
    EXPECT_EQ(Utils::GetIndexInPlayersArray("u0"), 0);
    EXPECT_EQ(Utils::GetIndexInPlayersArray("u1"), 1);
    EXPECT_EQ(Utils::GetIndexInPlayersArray("u3"), -1);
    EXPECT_EQ(Utils::GetPlayerNameFromUid("u1"), "name of u1");

    Globals::RoomDetails.PlayersInfo = Seats({"u0", "u1", "u2", "u3", "u4"});
    EXPECT_EQ(Utils::GetIndexInPlayersArray("u3"), 3);
    // "u4" is in the list at index 4, but only indexes 0 to 3 are seats.
    EXPECT_EQ(Utils::GetIndexInPlayersArray("u4"), -1);  // beyond the four seats

    EXPECT_EQ(Utils::GetPlayerNameFromUid("stranger"), "");
    EXPECT_TRUE(AppLogHas(": ERROR: GetPlayerNameFromUid: no player with uid stranger"));
}

TEST_F(UtilsGameStateTest, SoloPreferenceKeys)
{
    // A missing room id counts as empty text, which leaves just the suffix.
    EXPECT_EQ(Utils::GetSoloRoomWordDrawnPrefName(), "_wordDrawn");  // no room id yet
    Globals::SoloRoomDetails.RoomId = "room-9";
    EXPECT_EQ(Utils::GetSoloRoomWordDrawnPrefName(), "room-9_wordDrawn");
    // This key is built from the id passed in; the room id set above plays no part.
    EXPECT_EQ(Utils::GetNudgePrefKey("opp"), "opp_nudge_ts");
}

} // namespace
