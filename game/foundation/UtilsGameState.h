#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillora::Utils {

// Small rules over the current game state (Globals).

// The room id of the current mode's room (none while that room has no id); the empty text outside the modes.
std::optional<std::string> GetCurrentRoomId();
bool IsSoloMode();
bool IsPartyMode();
bool IsMultiplayerMode();
// "public" for a public solo room that was joined, else "private".
std::string GetSoloRoomTypeString();
// Bots have uids of exactly Constants::Bots::IdLength characters.
bool IsBot(std::string_view uid);
// Every game start that asks may go on.
bool IsTurnAvailable();
// -1, -3, -6 for 1, 2, 3 wrong guesses; 0 otherwise.
int GetPenaltyScore(int numWrongGuesses);
// The seat (0 to MaxPlayersInRoom - 1) of the player with that uid in the multiplayer room, or -1.
int GetIndexInPlayersArray(std::string_view uid);
// That player's name; empty (and logged) when the uid has no seat in the room.
std::string GetPlayerNameFromUid(std::string_view uid);

} // namespace quillora::Utils
