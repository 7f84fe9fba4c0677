/*
 * Answers questions about the current game from Globals without changing it. The room id follows
 * the current mode, while the seat and name lookups always search the multiplayer room and the
 * room type always reads the solo room. GetPlayerNameFromUid builds on GetIndexInPlayersArray,
 * which does the bounds checking for both.
 */
#include "game/foundation/UtilsGameState.h"

#include "game/foundation/Constants.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/Globals.h"

#include <algorithm>

namespace quillora::Utils {

std::optional<std::string> GetCurrentRoomId()
{
    if (IsSoloMode())
        return Globals::SoloRoomDetails.RoomId;
    if (IsPartyMode())
        return Globals::PartyRoomDetails.RoomId;
    if (IsMultiplayerMode())
        return Globals::RoomDetails.RoomId;
    return std::string();
}

bool IsSoloMode() { return Globals::CurrentGameMode == Constants::GameMode::Solo; }
bool IsPartyMode() { return Globals::CurrentGameMode == Constants::GameMode::Party; }
bool IsMultiplayerMode() { return Globals::CurrentGameMode == Constants::GameMode::Multiplayer; }

std::string GetSoloRoomTypeString()
{
    // Each room type other than PublicJoined counts as "private".
    return Globals::SoloRoomDetails.RoomType == Constants::SoloRoomType::PublicJoined ? "public" : "private";
}

// Only the length is compared, so a player's uid of that same length would be taken for a bot.
bool IsBot(std::string_view uid) { return uid.size() == static_cast<size_t>(Constants::Bots::IdLength); }

bool IsTurnAvailable() { return true; }

int GetPenaltyScore(int numWrongGuesses)
{
    switch (numWrongGuesses) {
    case 1: return -1;
    case 2: return -3;
    case 3: return -6;
    default: return 0;
    }
}

int GetIndexInPlayersArray(std::string_view uid)
{
    const auto& players = Globals::RoomDetails.PlayersInfo;
    // An absent player list gives the same -1 as an unknown uid, so callers need a single test.
    if (!players)
        return -1;
    // A room may hold fewer players than seats.
    const size_t seats = std::min(players->size(), static_cast<size_t>(Constants::GamePlay::MaxPlayersInRoom));
    for (size_t i = 0; i < seats; ++i)
        if ((*players)[i].Uid == uid)
            return static_cast<int>(i);
    return -1;
}

std::string GetPlayerNameFromUid(std::string_view uid)
{
    const int index = GetIndexInPlayersArray(uid);
    if (index < 0) {
        Utils::LogError("GetPlayerNameFromUid: no player with uid " + std::string(uid) + " in the room");
        return "";
    }
    // A non-negative index proves that the list exists and holds that seat, so neither is checked
    // again.
    return (*Globals::RoomDetails.PlayersInfo)[static_cast<size_t>(index)].Name;
}

} // namespace quillora::Utils
