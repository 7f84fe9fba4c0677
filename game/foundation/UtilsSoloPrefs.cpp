/*
 * Builds the preference keys of solo rooms and writes nudge times under them. Both setters end in
 * one helper that saves the tick count as decimal text.
 */
#include "game/foundation/UtilsSoloPrefs.h"

#include "engine/core/DateTime.h"
#include "engine/core/TimeSpan.h"
#include "engine/io/Prefs.h"
#include "game/foundation/Globals.h"

namespace quillora::Utils {

namespace {

void StoreNudgeTime(std::string_view opponentUid, const engine::DateTime& when)
{
    engine::Prefs::SetString(GetNudgePrefKey(opponentUid), std::to_string(when.ticks));
}

} // namespace

// Without a room id the key is plain "_wordDrawn", the same for every call made in that state.
std::string GetSoloRoomWordDrawnPrefName() { return Globals::SoloRoomDetails.RoomId.value_or("") + "_wordDrawn"; }

std::string GetNudgePrefKey(std::string_view opponentUid) { return std::string(opponentUid) + "_nudge_ts"; }

void SetLastNudgeTime(std::string_view opponentUid) { StoreNudgeTime(opponentUid, engine::DateTime::Now()); }

void SetRecentLastNudgeTime(std::string_view opponentUid)
{
    StoreNudgeTime(opponentUid, engine::DateTime::Now() - engine::TimeSpan::FromMinutes(5 * 60 + 30));
}

} // namespace quillora::Utils
