/*
 * Builds a new player's record and moves the time-driven parts of stored records forward. Sweep
 * reads the metadata, the users and the turn passes, gathers what is due into one update, and
 * hands the earliest future deadline to Schedule, whose timer runs Sweep again. Since no deadline
 * is kept in memory between runs, an extra Sweep with nothing due writes nothing.
 */
#include "backend/game/UserRules.h"

#include "backend/BackendContext.h"
#include "backend/db/DbServer.h"
#include "backend/game/Economy.h"
#include "backend/game/UserRecord.h"
#include "backend/server/ServerLog.h"

#include <algorithm>
#include <limits>

namespace backend {

namespace {

using record::IntOf;
using record::UserPath;


} // namespace

// The constructor sets no deadline; the cycle starts with the first call of Sweep.
UserRules::UserRules(BackendContext& context) : context_(context), timer_(context.http) {}

UserRules::~UserRules() = default;

engine::Json UserRules::FirstRecord(const engine::Json& metadata, std::string displayName, std::string avatarUrl,
                                    std::string deviceId, engine::Json firstAdOffer)
{
    // Checked with contains first, because indexing a const document by a missing key is
    // undefined.
    const engine::Json* turnsMeta = metadata.is_object() && metadata.contains("turns") ? &metadata["turns"] : nullptr;
    engine::Json turns = engine::Json::object();
    turns["count"] = turnsMeta ? IntOf(*turnsMeta, "maxCount", 5) : 5;
    // 0 stands for no refill pending, which is what Sweep expects beside a full count.
    turns["nextRefillTime"] = 0;
    turns["isInfinite"] = false;

    engine::Json user = engine::Json::object();
    user["displayName"] = std::move(displayName);
    user["avatarUrl"] = std::move(avatarUrl);
    user["deviceId"] = std::move(deviceId);
    user["coins"] = 0;
    user["trophies"] = 0;
    user["bombs"] = 1;
    user["2xMultipliers"] = 1;
    user["changeGuesses"] = 1;
    user["streakDayCount"] = 0;
    user["isStreakBroken"] = false;
    user["turns"] = std::move(turns);
    user["emojis"] = engine::Json::array({1, 2, 3});
    user["nextAdReward"] = std::move(firstAdOffer);
    return user;
}

void UserRules::Sweep()
{
    const int64_t now = context_.nowMillis() / 1000;
    const engine::Json metadata = record::CurrentMetadata(context_.db, context_.metadata);
    const int64_t maxCount =
        metadata.is_object() && metadata.contains("turns") ? IntOf(metadata["turns"], "maxCount", 5) : 5;
    const engine::Json users = context_.db.Read("users");
    const engine::Json passes = context_.db.Read("server/turnPasses");

    engine::Json update = engine::Json::object();
    // Stays at the maximum when no user has a deadline; consider skips 0 so that "none pending" is
    // not taken for the earliest time.
    int64_t next = std::numeric_limits<int64_t>::max();
    auto consider = [&](int64_t deadline) {
        if (deadline > 0)
            next = std::min(next, deadline);
    };
    if (users.is_object()) {
        for (const auto& [uid, user] : users.items()) {
            // The uid becomes part of database paths below, so only a plain id is accepted.
            if (!record::IsPlainId(uid) || !user.is_object())
                continue;
            if (user.contains("vipPass")) {
                // A missing or non-integer expiry reads as 0, which ends the pass at once.
                const int64_t expiry = IntOf(user["vipPass"], "expiry", 0);
                if (expiry <= now)
                    update[UserPath(uid, "vipPass")] = nullptr;
                else
                    consider(expiry);
            }
            if (!user.contains("turns") || !user["turns"].is_object())
                continue;
            const engine::Json& turns = user["turns"];
            int64_t count = IntOf(turns, "count", maxCount);
            int64_t refill = IntOf(turns, "nextRefillTime", 0);
            bool infinite = record::BoolOf(turns, "isInfinite");
            const int64_t passEnd = IntOf(passes, uid, 0);
            bool changed = false;
            if (infinite) {
                // While the pass runs, count and refill time stay as stored. Once it has ended, or
                // has no entry, the code goes on to the refill rules, so refills that fell due
                // meanwhile are credited in this same run.
                if (passEnd > now) {
                    consider(passEnd);
                    continue;
                }
                infinite = false;
                changed = true;
                update[economy::TurnPassPath(uid)] = nullptr;
            }
            if (count >= maxCount) {
                if (refill != 0) {
                    refill = 0;
                    changed = true;
                }
            } else if (refill <= 0) {
                refill = now + economy::TurnRefillSeconds;
                changed = true;
            } else if (refill <= now) {
                // Every refill the server missed while it was down, one interval apart from the stored time.
                const int64_t due = 1 + (now - refill) / economy::TurnRefillSeconds;
                // With an interval of 100, now 1000 and a stored time of 750, due is 1 + 250 / 100
                // = 3: a count of 1 becomes 4 and the next refill is 1050. Counting from the
                // stored time rather than from now keeps the part of the interval already waited.
                count = std::min(maxCount, count + due);
                refill = count >= maxCount ? 0 : refill + due * economy::TurnRefillSeconds;
                changed = true;
            }
            consider(refill);
            if (changed) {
                // All three fields are written even if just one moved, so a count that was missing
                // is stored as well.
                engine::Json newTurns = engine::Json::object();
                newTurns["count"] = count;
                newTurns["nextRefillTime"] = refill;
                newTurns["isInfinite"] = infinite;
                update[UserPath(uid, "turns")] = std::move(newTurns);
            }
        }
    }
    // A failed write is logged and the timer is still set; the next Sweep works the changes out
    // again from the stored times.
    if (!update.empty()) {
        if (auto written = context_.db.ServerUpdate(update); !written)
            ServerLog("the user timers could not write: " + written.error());
    }
    Schedule(next, now);
}

void UserRules::Schedule(int64_t nextDeadlineSeconds, int64_t nowSeconds)
{
    timer_.WaitUntil(nextDeadlineSeconds, nowSeconds, [this] { Sweep(); });
}

} // namespace backend
