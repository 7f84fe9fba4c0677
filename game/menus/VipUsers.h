#pragma once

#include "engine/core/Owner.h"
#include "engine/json/Json.h"
#include "game/account/VipPassDetails.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace quillora {

// Whether another player holds a VIP pass, for the screens that animate VIP names. Real players' passes are read
// once from "/users/<uid>/vipPass" and kept for the whole run (the server removes the node when a pass ends; a
// stored node counts as active whatever its expiry). Two answers are rules, not entries, so they never go
// stale: the player's own uid always answers the live Globals::MyUser.VipPass, and a bot is judged by the bot
// rule at every ask, since the same bot is VIP in one room and not in another.
class VipUsers {
public:
    using PassCallback = std::function<void(const VipPassDetails& details, const engine::Json& extras)>;

    // Cached pass details of other real players by uid.
    static inline std::map<std::string, VipPassDetails> UserVipDetails;

    // Answers at once for a cached uid, the own uid and a bot; otherwise after one database read, and never when
    // the player has no pass node (so the next ask reads again) or the read fails (logged). The extras are handed
    // back as they came. An answer that comes after the asker is gone is dropped: pass the asking component.
    static void GetPassDetails(const std::string& uid, PassCallback callback, engine::Json extras = {},
                               engine::Owner asker = {});
    // None for an empty uid and for a real player not cached yet.
    static std::optional<VipPassDetails> GetCachedDetails(const std::string& uid);
    // Stores {IsActive true, Expiry = the pass's "expiry"} under the uid, or {false, 0} for none, and returns it;
    // an earlier entry is replaced.
    static VipPassDetails CachePassData(const std::string& uid, const std::optional<engine::Json>& passData);
    // {"IsActive": true, "Expiry": 0} for a VIP bot; none otherwise.
    static std::optional<engine::Json> GetBotPassData(const std::string& uid);
    // No bot is VIP in a multiplayer room that is not public ("GamePlay"); elsewhere a bot is VIP when its uid's
    // first character sorts before "F".
    static bool IsBotVip(const std::string& uid);
    // Entries live until the app ends: nothing is cleared.
    static void ClearCache() {}

    // Every entry dropped (tests).
    static void Reset() { UserVipDetails.clear(); }

private:
    static bool IsOwnUid(const std::string& uid);
    static VipPassDetails ToDetails(const std::optional<engine::Json>& passData);
};

} // namespace quillora
