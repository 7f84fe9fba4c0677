/*
 * Finds the game mode of a private room from the code a player typed. Register ties the route to
 * the handler, which reads the code, raises it to upper case, reads the entry stored under it and
 * answers both.
 */
#include "backend/api/HelpersApi.h"

#include "backend/BackendContext.h"
#include "backend/api/BodyFields.h"
#include "backend/db/DbServer.h"
#include "backend/game/RoomCodes.h"
#include "backend/game/UserRecord.h"

#include <algorithm>
#include <cctype>

namespace backend {

HelpersApi::HelpersApi(BackendContext& context) : context_(context) {}

void HelpersApi::Register(ApiRouter& router)
{
    router.Add("helpers", "getPrivateRoomGameMode", ApiRouter::IdIs::Uid,
               [this](const ApiCall& call) { return GetPrivateRoomGameMode(call); });
}

ApiResult HelpersApi::GetPrivateRoomGameMode(const ApiCall& call)
{
    BodyFields fields(call.body);
    auto code = fields.Text("roomCode", 32);
    if (!fields.ok())
        return Refuse(Malformed, fields.reason());
    std::string key = *code;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    // Tested before the key becomes part of a database path. A badly shaped code leaves the entry
    // null and gets the same refusal as an unknown one.
    const bool wellFormed = key.size() == 6 && record::IsPlainId(key);
    const engine::Json entry = wellFormed ? context_.db.Read(RoomCodePath(key)) : engine::Json();
    const std::string mode = record::TextOf(entry, "gameMode");
    if (mode != "async" && mode != "sync" && mode != "party")
        return Refuse(RefusedByRules, "Room not found");
    ApiResult result;
    result.data["roomCode"] = key;
    result.data["gameMode"] = mode;
    return result;
}

} // namespace backend
