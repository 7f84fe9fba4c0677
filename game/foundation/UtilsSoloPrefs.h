#pragma once

#include <string>
#include <string_view>

namespace quillora::Utils {

// Saved-preference keys of the solo rooms.

// Globals::SoloRoomDetails.RoomId + "_wordDrawn": the word drawn in that room.
std::string GetSoloRoomWordDrawnPrefName();
// opponentUid + "_nudge_ts": when that opponent was last nudged, as the decimal count of 100-ns ticks since
// 0001-01-01 of the local date-time; a missing key means never.
std::string GetNudgePrefKey(std::string_view opponentUid);
// Stores now as the last nudge.
void SetLastNudgeTime(std::string_view opponentUid);
// Stores now minus 5 h 30 min, so the next nudge (360 minutes apart) is allowed 30 minutes from now.
void SetRecentLastNudgeTime(std::string_view opponentUid);

} // namespace quillora::Utils
