/*
 * Plays the bots' turns in solo rooms. Start hooks into the rules and picks up rooms already
 * waiting for a bot; each such turn goes through OnTurn, which schedules it on the HTTP server's
 * timer, and then Act, which reads the room afresh and makes the guess or drawing through the
 * rules. waiting_ keeps one pending turn per room, and alive_ stops timers that outlast the bot.
 */
#include "backend/bots/SoloBot.h"

#include "backend/BackendContext.h"
#include "backend/bots/BotRoster.h"
#include "backend/db/DbServer.h"
#include "backend/game/SoloRules.h"
#include "backend/game/UserRecord.h"
#include "backend/server/HttpServer.h"
#include "backend/server/ServerLog.h"

#include <vector>

namespace backend {

namespace {

using engine::Json;
using record::TextOf;

// The emoji ids of the metadata's groups, for the bot's reaction to a drawing it guessed.
std::vector<int64_t> EmojiIds(const Json& metadata)
{
    // Parts of the wrong shape are passed over, so odd metadata yields fewer ids or none, not an
    // error.
    std::vector<int64_t> ids;
    if (!metadata.is_object() || !metadata.contains("emojis") || !metadata["emojis"].is_object())
        return ids;
    for (const auto& [group, node] : metadata["emojis"].items())
        for (const auto& id : record::ListOf(node.is_object() && node.contains("ids") ? node["ids"] : Json()))
            if (id.is_number_integer())
                ids.push_back(id.get<int64_t>());
    return ids;
}

} // namespace

// The generator starts from options.seed, so the same seed and the same order of turns give the
// same choices.
SoloBot::SoloBot(BackendContext& context, SoloRules& rules, Options options)
    : context_(context), rules_(rules), options_(options), random_(options.seed)
{
}

// The hook captures this, so it must be cleared before the object goes.
SoloBot::~SoloBot()
{
    if (rules_.onBotTurn)
        rules_.onBotTurn = nullptr;
}

void SoloBot::Start()
{
    // Set before the scan. The scan is needed for rooms left on a bot's turn by an earlier run,
    // for which the hook may not fire again.
    rules_.onBotTurn = [this](const std::string& room) { OnTurn(room); };
    const Json rooms = context_.db.Read("asyncPlay/rooms");
    if (!rooms.is_object())
        return;
    for (const auto& [room, node] : rooms.items()) {
        const Json info = node.is_object() && node.contains("roomInfo") ? node["roomInfo"] : Json();
        // Only the uid's length is tested here; Act checks the roster before it plays.
        if (BotRoster::IsBotUid(TextOf(info, "currentPlayer")))
            OnTurn(room);
    }
}

void SoloBot::OnTurn(const std::string& room)
{
    // The insert fails when the room already has a turn pending, so repeated reports do not make
    // the bot play twice.
    if (!waiting_.insert(room).second)
        return;
    std::chrono::milliseconds delay{0};
    if (!options_.instant) {
        // The distribution needs its lower bound not to exceed the upper. With a minimum of 2000
        // and a maximum of 1000, both become 2000.
        std::uniform_int_distribution<int64_t> pick(options_.minDelay.count(),
                                                    std::max(options_.minDelay, options_.maxDelay).count());
        delay = std::chrono::milliseconds(pick(random_));
    }
    // The timer may fire after the bot is destroyed, so it holds only a weak pointer and tests it
    // before touching this.
    context_.http.After(delay, [this, room, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired())
            return;
        // Erased before Act, so a bot turn that Act itself brings about in this room can be
        // scheduled again.
        waiting_.erase(room);
        Act(room);
    });
}

void SoloBot::Act(const std::string& room)
{
    // Read now rather than when scheduled, because the room may have changed or vanished during
    // the delay.
    const Json info = context_.db.Read(SoloRules::RoomPath(room, "roomInfo"));
    const std::string bot = TextOf(info, "currentPlayer");
    if (!rules_.Roster().Find(bot))
        return;  // deleted, or no longer a bot's turn
    const std::string action = TextOf(info, "playerAction");
    ApiResult result;
    if (action == "guessing") {
        const bool right = std::bernoulli_distribution(options_.guessRightChance)(random_);
        const auto emojis = EmojiIds(record::CurrentMetadata(context_.db, context_.metadata));
        int emoji = -1;
        if (!emojis.empty()) {
            // With three emojis the pick runs from 0 to 3, and 3 means none, so each outcome has a
            // chance of one in four.
            std::uniform_int_distribution<size_t> pick(0, emojis.size());  // one past the end: no emoji
            const size_t at = pick(random_);
            emoji = at < emojis.size() ? static_cast<int>(emojis[at]) : -1;
        }
        result = rules_.Apply(rules_.BotGuess(room, bot, right, emoji));
    } else if (action == "drawing") {
        // Keeps only the offered words the roster has a drawing for, as the bot can draw no
        // others.
        std::vector<std::string> drawable;
        for (const auto& word : record::TextsOf(info.contains("words") ? info["words"] : Json()))
            if (rules_.Roster().drawings.count(word))
                drawable.push_back(word);
        // Must come before the pick: size() - 1 on an empty list would wrap round to a huge index.
        if (drawable.empty()) {
            ServerLog("solo bot: no offered word has a drawing in room " + room);
            return;
        }
        std::uniform_int_distribution<size_t> pick(0, drawable.size() - 1);
        result = rules_.Apply(rules_.BotDraw(room, bot, drawable[pick(random_)]));
    }
    // A nonzero success value is treated as a refusal. It is only logged, and the turn is not
    // tried again from here.
    if (result.success != 0)
        ServerLog("solo bot: its turn in room " + room + " was refused: " + record::TextOf(result.data, "reason"));
}

} // namespace backend
