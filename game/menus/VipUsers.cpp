/*
 * Answers whether a player holds a VIP pass, from local knowledge where it can and from the
 * database where it must. GetPassDetails first asks GetCachedDetails, which tries the own uid,
 * then the bot rule, then the map. What is still unknown becomes one database read, whose result
 * CachePassData stores before the caller hears it. The map is static state shared by every caller.
 */
#include "game/menus/VipUsers.h"

#include "game/account/FirebaseManager.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsGameState.h"
#include "game/foundation/UtilsLog.h"

#include "engine/core/SceneManager.h"
#include "engine/json/JsonView.h"
#include "services/db/Path.h"
#include "services/db/Snapshot.h"

namespace quillora {

namespace {

// Character code of "F": bots whose uid starts below it are VIP.
constexpr char kFirstNonVipBotCharacter = 'F';

} // namespace

// Without the empty check an empty uid would count as the player's own whenever Config::Uid() is
// empty too.
bool VipUsers::IsOwnUid(const std::string& uid) { return !uid.empty() && uid == Config::Uid(); }

VipPassDetails VipUsers::ToDetails(const std::optional<engine::Json>& passData)
{
    VipPassDetails details;
    // The mere presence of pass data makes the pass active; the expiry is copied but not compared
    // with the clock.
    if (passData) {
        details.IsActive = true;
        details.Expiry = engine::JsonView(*passData)["expiry"].AsLong();
    }
    return details;
}

std::optional<VipPassDetails> VipUsers::GetCachedDetails(const std::string& uid)
{
    if (uid.empty())
        return std::nullopt;
    // The own uid and bots are settled before the map is searched, so an entry stored under such a
    // uid is not what gets returned.
    if (IsOwnUid(uid))
        return Globals::MyUser.VipPass;
    // A bot that is not VIP still yields details, inactive ones, rather than none. GetPassDetails
    // therefore answers for it at once and does not go to the database.
    if (Utils::IsBot(uid))
        return ToDetails(GetBotPassData(uid));
    auto found = UserVipDetails.find(uid);
    if (found == UserVipDetails.end())
        return std::nullopt;
    return found->second;
}

VipPassDetails VipUsers::CachePassData(const std::string& uid, const std::optional<engine::Json>& passData)
{
    VipPassDetails details = ToDetails(passData);
    UserVipDetails[uid] = details;
    return details;
}

std::optional<engine::Json> VipUsers::GetBotPassData(const std::string& uid)
{
    if (!IsBotVip(uid))
        return std::nullopt;
    engine::Json pass = engine::Json::object();
    pass["IsActive"] = true;
    pass["Expiry"] = 0;
    return pass;
}

bool VipUsers::IsBotVip(const std::string& uid)
{
    if (engine::SceneManager::GetActiveScene().name() == Constants::SceneName::GamePlay &&
        Globals::RoomDetails.RoomType != Constants::RoomType::Public)
        return false;
    // The comparison is by character code: uids starting with "B" or a digit pass, while "F", "Z"
    // and lower-case letters do not.
    return !uid.empty() && uid.front() < kFirstNonVipBotCharacter;
}

void VipUsers::GetPassDetails(const std::string& uid, PassCallback callback, engine::Json extras, engine::Owner asker)
{
    // An ask without a callback is allowed and still fills the cache.
    if (!callback)
        callback = [](const VipPassDetails&, const engine::Json&) {};
    // In this case the callback runs before GetPassDetails returns, so the caller must have its
    // own state ready before asking.
    if (std::optional<VipPassDetails> known = GetCachedDetails(uid)) {
        callback(*known, extras);
        return;
    }
    // A uid comes from rooms and rows that other players write; it names one node under "/users", never a path.
    if (!services::db::Path::IsValidKey(uid)) {
        Utils::LogError("GetVipPassDetails: not a user id: " + uid);
        return;
    }
    FirebaseManager::GetPathReference("/users/" + uid + "/vipPass")
        .GetValue(asker)
        .Then(asker, [uid, callback = std::move(callback), extras = std::move(extras)](
                         const engine::Future<services::db::Snapshot>& read) {
            if (read.IsFaulted()) {
                Utils::LogError("GetVipPassDetails task is faulted. Ignoring.");
                return;
            }
            // A read that neither faulted nor completed ends here without a log line or an answer.
            if (!read.IsCompleted())
                return;
            std::shared_ptr<const engine::Json> value = read.GetValue().Value();
            if (!value || value->is_null())
                return;
            // The entry is stored while the argument is evaluated, so the callback already finds
            // the uid in the cache.
            callback(CachePassData(uid, *value), extras);
        });
}

} // namespace quillora
