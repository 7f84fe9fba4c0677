/*
 * Computes the outcome of spending coins, using power-ups, watching ads and buying turns, without
 * writing to the database itself. Each action reads the player's record, and where needed the
 * metadata and request body, and returns either a refusal or an update that maps paths to new
 * values. Prices and ad rewards come from the metadata or the record, never from the request.
 * Purchases put the goods into the update first and end in Pay, which adds the debit, so goods and
 * payment travel together. New balances are absolute values computed from the given record, so it
 * must still be current when the update is applied.
 */
#include "backend/game/Economy.h"

#include "backend/api/BodyFields.h"
#include "backend/game/UserRecord.h"
#include "backend/server/ServerLog.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace backend::economy {

namespace {

using record::IntOf;
using record::UserPath;

constexpr std::array<const char*, 3> PowerUps = {"bombs", "2xMultipliers", "changeGuesses"};
// The order in which the client reads an offer's kind.
constexpr std::array<const char*, 4> AdKinds = {"coins", "2xMultipliers", "bombs", "changeGuesses"};

bool IsPowerUp(std::string_view name)
{
    return std::find(PowerUps.begin(), PowerUps.end(), name) != PowerUps.end();
}

const engine::Json* Child(const engine::Json& node, std::string_view key)
{
    // Gives null for a node that is not an object as well as for an absent key, so lookups can be
    // chained with one null test per step. The pointer leads into node and is valid only as long
    // as node is.
    if (!node.is_object())
        return nullptr;
    auto it = node.find(key);
    return it == node.end() ? nullptr : &*it;
}

// A price or count of the metadata: a non-negative integer, or none.
std::optional<int64_t> MetaInt(const engine::Json* node, std::string_view key)
{
    if (!node || !node->is_object())
        return std::nullopt;
    // The fallback of -1 makes an absent key fail the next test, while a price of 0 is a real
    // price.
    const int64_t value = IntOf(*node, key, -1);
    return value >= 0 ? std::optional<int64_t>(value) : std::nullopt;
}

std::string Upper(std::string text)
{
    // The unsigned char parameter matters: toupper is undefined for negative char values, which
    // bytes above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

bool IsColorCode(std::string_view code)
{
    return code.size() == 7 && code[0] == '#' &&
           std::all_of(code.begin() + 1, code.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

bool HoldsText(const std::vector<std::string>& list, const std::string& text, bool ignoreCase)
{
    return std::any_of(list.begin(), list.end(), [&](const std::string& item) {
        return ignoreCase ? Upper(item) == Upper(text) : item == text;
    });
}

engine::Json IntArray(const std::vector<std::string>& texts)
{
    // stoll throws on text that does not start with a number, so callers must filter the texts
    // first, as BuyListItem does.
    engine::Json out = engine::Json::array();
    for (const auto& text : texts)
        out.push_back(std::stoll(text));
    return out;
}

// Debits cost and adds what was bought, or refuses when the coins do not reach.
RuleOutcome Pay(std::string_view uid, const engine::Json& record, int64_t cost, engine::Json update)
{
    // Coins equal to the cost are enough: 30 coins and a cost of 30 leave 0.
    const int64_t coins = IntOf(record, "coins");
    if (coins < cost)
        return Refused(RefusedByRules, "Not enough coins");
    // Sets the coins entry outright, so an update passed in must not already carry a coin change
    // of its own.
    update[UserPath(uid, "coins")] = coins - cost;
    return RuleOutcome{ApiResult{}, std::move(update)};
}

// An id of a list item ("emojis", "avatars") that the metadata sells in one of its groups; the group's cost.
std::optional<int64_t> GroupCost(const engine::Json* groups, const std::string& id)
{
    if (!groups || !groups->is_object())
        return std::nullopt;
    // The first group listing the id decides. If that group has no valid cost the item counts as
    // not sold, even when a later group lists it too.
    for (const auto& [name, group] : groups->items()) {
        if (HoldsText(record::TextsOf(Child(group, "ids") ? *Child(group, "ids") : engine::Json()), id, false))
            return MetaInt(&group, "cost");
    }
    return std::nullopt;
}

bool IsDecimalId(const std::string& text)
{
    // Nine digits at most keep the later stoll within range.
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

RuleOutcome BuyListItem(std::string_view uid, const engine::Json& record, const engine::Json& metadata,
                        const std::string& item, const std::string& id)
{
    if (!IsDecimalId(id))
        return Refused(Malformed, "Unknown " + item + " id");
    // Going through a number normalises the id: "007" is looked up, compared and stored as 7.
    const int64_t number = std::stoll(id);
    const bool isEmoji = item == "emojis";
    // Emojis 1 to 3 and avatars 10 to 21 count as owned by everyone, whatever the record says.
    if (isEmoji ? (number >= 1 && number <= 3) : (number >= 10 && number <= 21))
        return Refused(RefusedByRules, "Already owned");
    auto cost = GroupCost(Child(metadata, item), std::to_string(number));
    if (!cost)
        return Refused(Malformed, "Unknown " + item + " id");
    std::vector<std::string> owned = record::TextsOf(record.is_object() && record.contains(item) ? record[item]
                                                                                                 : engine::Json());
    // Stored entries that are not decimal ids are dropped here, since IntArray would throw on
    // them; the purchase then writes the list back without them.
    owned.erase(std::remove_if(owned.begin(), owned.end(), [](const std::string& t) { return !IsDecimalId(t); }),
                owned.end());
    if (HoldsText(owned, std::to_string(number), false))
        return Refused(RefusedByRules, "Already owned");
    // Inserting 3, 2, 1 at the front, one after the other, leaves them ascending: a player owning
    // [5] who buys 7 ends with [1, 2, 3, 5, 7].
    if (isEmoji) {
        // The free emojis stay in the list: a list without them drops them from the player's choice.
        for (const char* free : {"3", "2", "1"})
            if (!HoldsText(owned, free, false))
                owned.insert(owned.begin(), free);
    }
    owned.push_back(std::to_string(number));
    engine::Json update = engine::Json::object();
    update[UserPath(uid, item)] = IntArray(owned);
    return Pay(uid, record, *cost, std::move(update));
}

RuleOutcome BuyColor(std::string_view uid, const engine::Json& record, const engine::Json& metadata,
                     const std::string& code, int64_t cost)
{
    std::vector<std::string> owned =
        record::TextsOf(record.is_object() && record.contains("colors") ? record["colors"] : engine::Json());
    const engine::Json* users = Child(metadata, "users");
    const engine::Json* free = users ? Child(*users, "freeColors") : nullptr;
    // Case is ignored because custom codes arrive in upper case while pack codes keep the
    // metadata's spelling: owning "#ff00aa" also blocks buying "#FF00AA".
    if (HoldsText(owned, code, true) || (free && HoldsText(record::TextsOf(*free), code, true)))
        return Refused(RefusedByRules, "Already owned");
    engine::Json colors = engine::Json::array();
    for (const auto& c : owned)
        colors.push_back(c);
    colors.push_back(code);
    engine::Json update = engine::Json::object();
    update[UserPath(uid, "colors")] = std::move(colors);
    return Pay(uid, record, cost, std::move(update));
}

} // namespace

// Where BuyTurn stores the second at which unlimited turns end; the "turns" object itself holds
// only the flag.
std::string TurnPassPath(std::string_view uid) { return "server/turnPasses/" + std::string(uid); }

RuleOutcome CoinAction(std::string_view uid, const engine::Json& record, const engine::Json& metadata,
                       const engine::Json& body)
{
    BodyFields fields(body);
    auto action = fields.Text("action", 64);
    fields.OptionalText("gameMode", 64);
    if (!fields.ok())
        return Refused(Malformed, fields.reason());
    // The action's name is the key of its price, so an action without a valid price there is
    // unknown. The debit is the whole effect, hence the empty update passed to Pay.
    auto cost = MetaInt(Child(metadata, "coinAction"), *action);
    if (!cost)
        return Refused(Malformed, "Unknown coin action");
    return Pay(uid, record, *cost, engine::Json::object());
}

RuleOutcome PowerUpUsed(std::string_view uid, const engine::Json& record, const engine::Json& body)
{
    BodyFields fields(body);
    auto powerUp = fields.Text("powerUp", 64);
    if (!fields.ok())
        return Refused(Malformed, fields.reason());
    // The name becomes both a record key and part of a written path, so only the listed power-ups
    // may go further; otherwise "coins" could be counted down here.
    if (!IsPowerUp(*powerUp))
        return Refused(RefusedByRules, "Unknown power-up");
    const int64_t count = IntOf(record, *powerUp);
    if (count <= 0)
        return Refused(RefusedByRules, "No " + *powerUp + " left");
    engine::Json update = engine::Json::object();
    update[UserPath(uid, *powerUp)] = count - 1;
    return RuleOutcome{ApiResult{}, std::move(update)};
}

// The item decides which other field is read: "code" for a custom colour, "pack" as text or
// integer for emojis and avatars, and "pack" as text for the rest. The price is always looked up
// in the metadata.
RuleOutcome ItemPurchased(std::string_view uid, const engine::Json& record, const engine::Json& metadata,
                          const engine::Json& body)
{
    BodyFields fields(body);
    auto item = fields.Text("item", 64);
    if (!fields.ok())
        return Refused(Malformed, fields.reason());
    if (*item == "customColor") {
        auto code = fields.Text("code", 16);
        if (!fields.ok())
            return Refused(Malformed, fields.reason());
        if (!IsColorCode(*code))
            return Refused(Malformed, "\"code\" must be a colour such as #RRGGBB");
        auto cost = MetaInt(Child(metadata, "customColor"), "cost");
        if (!cost)
            return Refused(Malformed, "Custom colours are not sold");
        return BuyColor(uid, record, metadata, Upper(*code), *cost);
    }
    if (*item == "emojis" || *item == "avatars") {
        auto id = fields.TextOrInt("pack");
        if (!fields.ok())
            return Refused(Malformed, fields.reason());
        return BuyListItem(uid, record, metadata, *item, *id);
    }
    auto pack = fields.Text("pack", 64);
    if (!fields.ok())
        return Refused(Malformed, fields.reason());
    // Either lookup may give null; MetaInt turns a null offer into "no price", which is refused
    // below.
    const engine::Json* items = Child(metadata, *item);
    const engine::Json* offer = items ? Child(*items, *pack) : nullptr;
    if (*item == "colors") {
        auto cost = MetaInt(offer, "cost");
        const std::string code = offer ? record::TextOf(*offer, "code") : std::string();
        if (!cost || !IsColorCode(code))
            return Refused(Malformed, "Unknown colour pack");
        return BuyColor(uid, record, metadata, code, *cost);
    }
    // The metadata also has sections that are not goods, such as "coinAction" and "adRewards".
    // This test keeps their names from becoming a path in the player's record.
    if (!IsPowerUp(*item))
        return Refused(Malformed, "Unknown item");
    auto cost = MetaInt(offer, "cost");
    auto count = MetaInt(offer, "count");
    if (!cost || !count)
        return Refused(Malformed, "Unknown pack");
    engine::Json update = engine::Json::object();
    update[UserPath(uid, *item)] = record::AddToBalance(IntOf(record, *item), *count);
    return Pay(uid, record, *cost, std::move(update));
}

engine::Json DrawAdOffer(std::mt19937_64& rng)
{
    // The distribution includes both ends, hence size() - 1; each of the four kinds has the same
    // chance.
    const std::string kind = AdKinds[std::uniform_int_distribution<size_t>(0, AdKinds.size() - 1)(rng)];
    engine::Json offer = engine::Json::object();
    // Coins come as 10, 20 or 30, any other kind as a single piece.
    offer[kind] = kind == "coins" ? 10 * std::uniform_int_distribution<int64_t>(1, 3)(rng) : int64_t{1};
    return offer;
}

// Pays the offer already stored in the record, then draws the one for the next ad. With no stored
// offer nothing is credited, but a new one is still drawn, so the following ad pays.
RuleOutcome AdWatched(std::string_view uid, const engine::Json& record, std::mt19937_64& rng)
{
    engine::Json update = engine::Json::object();
    const engine::Json* offer = Child(record, "nextAdReward");
    // Only the first kind with a count from 1 to 1000000 is paid: {"coins": 20, "bombs": 1} gives
    // 20 coins and no bomb.
    for (const char* kind : AdKinds) {
        const int64_t count = offer ? IntOf(*offer, kind, 0) : 0;
        if (count > 0 && count <= 1000000) {
            update[UserPath(uid, kind)] = record::AddToBalance(IntOf(record, kind), count);
            break;
        }
    }
    engine::Json next = DrawAdOffer(rng);
    // Copied into the update before being moved into the reply, so the client is shown the same
    // offer that the next call will pay.
    update[UserPath(uid, "nextAdReward")] = next;
    RuleOutcome outcome{ApiResult{}, std::move(update)};
    outcome.result.data["nextAdReward"] = std::move(next);
    return outcome;
}

RuleOutcome InterstitialAdWatched(std::string_view uid, const engine::Json& record, const engine::Json& metadata,
                                  const engine::Json& body)
{
    BodyFields fields(body);
    auto claimed = fields.Int("coins", 0, 1000000);
    // The wide range lets zero and negative counts through to the test below, which refuses them
    // by rule instead of as malformed.
    auto adCount = fields.Int("adCount", INT32_MIN, INT32_MAX);
    fields.OptionalText("gameMode", 64);
    fields.OptionalText("extra", 256);
    if (!fields.ok())
        return Refused(Malformed, fields.reason());
    if (*adCount < 1)
        return Refused(RefusedByRules, "\"adCount\" must be at least 1");
    const engine::Json* rewards = Child(metadata, "adRewards");
    const engine::Json* interstitial = rewards ? Child(*rewards, "interstitial") : nullptr;
    const auto list = record::ListOf(interstitial && interstitial->contains("coinReward")
                                         ? (*interstitial)["coinReward"]
                                         : engine::Json());
    int64_t grant = 0;
    if (!list.empty()) {
        // The list holds the reward of the first, second and later ads, and its last entry
        // repeats: with [10, 5, 2], adCount 1 gives 10, while 3 and 7 both give 2. The test for
        // adCount below 1 above keeps the index from going negative.
        const auto& element = list[std::min<size_t>(static_cast<size_t>(*adCount - 1), list.size() - 1)];
        grant = element.is_number_integer() && element.get<int64_t>() > 0 ? element.get<int64_t>() : 0;
    }
    // A differing claim is only logged; the metadata's amount is what gets paid.
    if (grant != *claimed)
        ServerLog("interstitialAdWatched: the client claimed " + std::to_string(*claimed) + " coins, granted " +
                  std::to_string(grant));
    engine::Json update = engine::Json::object();
    if (grant > 0)
        update[UserPath(uid, "coins")] = record::AddToBalance(IntOf(record, "coins"), grant);
    return RuleOutcome{ApiResult{}, std::move(update)};
}

RuleOutcome BuyTurn(std::string_view uid, const engine::Json& record, const engine::Json& metadata,
                    const engine::Json& body, int64_t nowSeconds, int64_t sinceLastAdTurn)
{
    BodyFields fields(body);
    auto mode = fields.Text("paymentMode", 16);
    auto pack = fields.Text("pack", 16);
    fields.OptionalText("extra", 256);
    fields.OptionalText("gameMode", 64);
    if (!fields.ok())
        return Refused(Malformed, fields.reason());
    const engine::Json* turnsMeta = Child(metadata, "turns");
    const engine::Json* packs = turnsMeta ? Child(*turnsMeta, "packs") : nullptr;
    const engine::Json* offer = packs ? Child(*packs, *pack) : nullptr;
    if (*mode != "coins" && *mode != "ad")
        return Refused(Malformed, "Unknown payment mode");
    if (!offer || !offer->is_object())
        return Refused(Malformed, "Unknown turn pack");
    // "pack0" goes with "ad" and with nothing else: both pack0 for coins and another pack for an
    // ad are refused.
    if ((*pack == "pack0") != (*mode == "ad"))
        return Refused(RefusedByRules, "This pack cannot be paid that way");

    // A record without turns counts as full, so buying is refused until some have been used.
    const int64_t maxCount = turnsMeta ? IntOf(*turnsMeta, "maxCount", 5) : 5;
    const engine::Json* turns = Child(record, "turns");
    int64_t count = turns ? IntOf(*turns, "count", maxCount) : maxCount;
    bool infinite = turns && record::BoolOf(*turns, "isInfinite");
    int64_t nextRefill = turns ? IntOf(*turns, "nextRefillTime", 0) : 0;
    if (infinite || count >= maxCount)
        return Refused(RefusedByRules, "Already at max");

    engine::Json update = engine::Json::object();
    auto add = MetaInt(offer, "count");
    // A pack without a valid count is the unlimited one: the count stays as it was, and the pass
    // gets its end time.
    if (add) {
        count = record::AddToBalance(count, *add);
    } else {
        infinite = true;
        update[TurnPassPath(uid)] = nowSeconds + UnlimitedTurnsSeconds;
    }
    // Zero means no refill is pending. With a maximum of 5, going from 1 to 3 keeps a running
    // refill time or starts one if there is none, while going from 1 to 5 clears it.
    if (infinite || count >= maxCount)
        nextRefill = 0;
    else if (nextRefill <= 0)
        nextRefill = nowSeconds + TurnRefillSeconds;
    engine::Json newTurns = engine::Json::object();
    newTurns["count"] = count;
    newTurns["nextRefillTime"] = nextRefill;
    newTurns["isInfinite"] = infinite;
    update[UserPath(uid, "turns")] = std::move(newTurns);

    if (*mode == "ad") {
        // Refusing this late costs nothing, since the update built above is simply dropped. A wait
        // of exactly AdTurnMinSeconds is enough.
        if (sinceLastAdTurn < AdTurnMinSeconds)
            return Refused(RefusedByRules, "Please wait a moment before the next ad");
        return RuleOutcome{ApiResult{}, std::move(update)};
    }
    // Checked only on the coin path, because the ad pack needs no price.
    auto cost = MetaInt(offer, "cost");
    if (!cost)
        return Refused(Malformed, "The pack has no price");
    return Pay(uid, record, *cost, std::move(update));
}

} // namespace backend::economy
