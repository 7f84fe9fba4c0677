/*
 * Serves the players' account calls: registering, restoring and linking accounts, friends, turns,
 * passes, feedback and reports. Handlers that change the database check the body, load the
 * caller's record, gather the changes as path and value pairs and hand them to Commit, which
 * writes them in one update; a null value stands for removal. The player's record lies under
 * UserPath, while sign-in data, friends and the indexes from invite ids and social logins to uids
 * lie under "server/", so a change of owner has to touch them together. Feedback and reports go to
 * the FeedbackStore instead.
 */
#include "backend/api/UserApi.h"

#include "backend/BackendContext.h"
#include "backend/api/BodyFields.h"
#include "backend/db/DbServer.h"
#include "backend/game/Economy.h"
#include "backend/game/RoomCodes.h"
#include "backend/game/UserRecord.h"
#include "backend/push/PushServer.h"
#include "backend/server/HttpServer.h"
#include "backend/server/ServerLog.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace backend {

namespace {

using record::IntOf;
using record::TextOf;
using record::UserPath;

constexpr size_t NameBytes = 100;
constexpr size_t AddressBytes = 2048;
constexpr size_t IdBytes = 128;
// Feedback from a device that is not signed in: at most this many an hour.
constexpr size_t AnonymousFeedbackPerHour = 5;

// What a registration that names a lost account takes over from it.
constexpr std::array<const char*, 10> MovedKeys = {"coins",  "trophies", "bombs",   "2xMultipliers",     "changeGuesses",
                                                   "colors", "emojis",   "avatars", "inactiveVipPasses", "vipPass"};

// These names also become path segments under "server/socialLogins" and "linked/", so a mode is
// checked against the list before a path is built from it.
const std::array<std::string, 4> SignInModes = {"guest", "google", "facebook", "apple"};
const std::array<std::string, 6> ContentRatings = {"NotSelected", "skipped", "G", "PG", "T", "MA"};

template<size_t N>
bool OneOf(const std::array<std::string, N>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The key may hold slashes: "u1" with "linked/google" gives server/users/u1/linked/google.
std::string ServerUserPath(std::string_view uid, std::string_view key = {})
{
    std::string path = "server/users/" + std::string(uid);
    if (!key.empty())
        path += "/" + std::string(key);
    return path;
}

// A friendship is stored twice, once under each player, so either player's list reads from one
// node. Whoever adds or moves a friendship has to write both sides.
std::string FriendsPath(std::string_view uid) { return "server/friends/" + std::string(uid); }
// Holds the uid of the invite id's owner, so AddFriend can resolve a code without searching the
// players.
std::string InviteIndexPath(std::string_view inviteId) { return "server/inviteIds/" + std::string(inviteId); }

// A provider's account id as one database key: letters and digits stay, anything else is hex-escaped.
std::string SocialLoginPath(std::string_view provider, std::string_view socialLoginId)
{
    static const char hex[] = "0123456789abcdef";
    std::string key;
    for (unsigned char c : socialLoginId) {
        if (std::isalnum(c)) {
            key += static_cast<char>(c);
        } else {
            // The underscore is not alphanumeric and is escaped as well, as "_5f", so two
            // different ids cannot share a key. For example "a.b" becomes "a_2eb".
            key += '_';
            key += hex[c >> 4];
            key += hex[c & 15];
        }
    }
    return "server/socialLogins/" + std::string(provider) + "/" + key;
}

// Judged by length alone: a real player's uid must not have 25 characters, or AddFriend would
// refuse it.
bool IsBotUid(std::string_view uid) { return uid.size() == 25; }

bool IsEmailAddress(std::string_view text)
{
    const size_t at = text.find('@');
    if (at == 0 || at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos)
        return false;
    const size_t dot = text.find('.', at + 2);
    return dot != std::string_view::npos && dot + 1 < text.size() &&
           text.find_first_of(" \t\r\n") == std::string_view::npos;
}

ApiResult NotRegistered() { return Refuse(RefusedByRules, "No player record for this account"); }

} // namespace

UserApi::UserApi(BackendContext& context, std::filesystem::path feedbackFolder)
    : context_(context), rules_(context), feedback_(std::move(feedbackFolder))
{
}

std::string UserApi::InviteLinkOf(std::string_view uid)
{
    return std::string(InviteAddress) + "?type=invite&uid=" + std::string(uid);
}

void UserApi::Register(ApiRouter& router)
{
    using IdIs = ApiRouter::IdIs;
    auto add = [&](const char* operation, ApiResult (UserApi::*handler)(const ApiCall&), size_t maxBody = 0) {
        // "register" alone has no id in its path. The std::string makes this a comparison of text;
        // two const char pointers would compare addresses.
        router.Add("user", operation, operation == std::string("register") ? IdIs::None : IdIs::Uid,
                   [this, handler](const ApiCall& call) { return (this->*handler)(call); }, maxBody);
    };
    // The calls whose rule lives in the economy: the caller's record and the current prices in, one update out.
    auto addEconomy = [&](const char* operation, auto rule) {
        // The record is read anew for each call, and a caller without one is turned away first, so
        // a rule may rely on user being an object.
        router.Add("user", operation, IdIs::Uid, [this, rule](const ApiCall& call) {
            engine::Json user = Record(call.uid);
            if (!user.is_object())
                return NotRegistered();
            return Commit(rule(call, user));
        });
    };
    add("register", &UserApi::RegisterUser);
    add("restoreAccount", &UserApi::RestoreAccount);
    add("accountLinked", &UserApi::AccountLinked);
    add("updateFCMRegToken", &UserApi::UpdateFcmRegToken);
    add("updateDeviceId", &UserApi::UpdateDeviceId);
    add("getInviteLink", &UserApi::GetInviteLink);
    add("getAllFriends", &UserApi::GetAllFriends);
    add("addFriend", &UserApi::AddFriend);
    add("updateContentRating", &UserApi::UpdateContentRating);
    add("buyTurn", &UserApi::BuyTurn);
    add("activateVipPass", &UserApi::ActivateVipPass);
    add("sendFeedback", &UserApi::SendFeedback, ApiRouter::MultipartBodyBytes);
    add("reportUser", &UserApi::ReportUser, ApiRouter::MultipartBodyBytes);
    addEconomy("coinAction", [this](const ApiCall& call, const engine::Json& user) {
        return economy::CoinAction(call.uid, user, Metadata(), call.body);
    });
    addEconomy("powerUpUsed", [](const ApiCall& call, const engine::Json& user) {
        return economy::PowerUpUsed(call.uid, user, call.body);
    });
    addEconomy("itemPurchased", [this](const ApiCall& call, const engine::Json& user) {
        return economy::ItemPurchased(call.uid, user, Metadata(), call.body);
    });
    addEconomy("adWatched", [this](const ApiCall& call, const engine::Json& user) {
        return economy::AdWatched(call.uid, user, context_.rng);
    });
    addEconomy("interstitialAdWatched", [this](const ApiCall& call, const engine::Json& user) {
        return economy::InterstitialAdWatched(call.uid, user, Metadata(), call.body);
    });
    // The feedback form and the automatic log upload may come before sign-in: no saved uid leaves the path's
    // segment empty or holding the form's "<scene> problem report".
    router.AllowWithoutToken("user", "sendFeedback", [](std::string_view id) {
        // "Lobby problem report" passes; "problem report" alone does not, as the suffix begins
        // with a space. The size test comes first because the subtraction would wrap around for a
        // shorter id.
        constexpr std::string_view suffix = " problem report";
        return id.empty() || (id.size() >= suffix.size() && id.substr(id.size() - suffix.size()) == suffix);
    });
    // Posted to the server's strand, where the handlers run too, so the sweep does not run beside
    // one of them.
    context_.http.Post([this] { rules_.Sweep(); });
}

// Writes the update only when the rule succeeded, which is success 0, and there is something to
// write. A failed write replaces the rule's result with a refusal, so the caller is not told of a
// change that was not stored. Follow-up work that depends on success must look at the result
// returned here.
ApiResult UserApi::Commit(RuleOutcome outcome)
{
    if (outcome.result.success == 0 && !outcome.update.empty()) {
        if (auto written = context_.db.ServerUpdate(outcome.update); !written) {
            ServerLog("a user update failed: " + written.error());
            return Refuse(Malformed, "The change could not be saved");
        }
    }
    return outcome.result;
}

// A uid that is not a plain id gives null without a read, so callers can pass a uid from a request
// and need only test is_object().
engine::Json UserApi::Record(const std::string& uid) const
{
    return record::IsPlainId(uid) ? context_.db.Read(UserPath(uid)) : engine::Json();
}

engine::Json UserApi::Metadata() const { return record::CurrentMetadata(context_.db, context_.metadata); }

// Pass expiry, the wait between ad turns and the feedback limit count in these whole seconds;
// createdAt, receivedAt and the device history keep milliseconds.
int64_t UserApi::NowSeconds() const { return context_.nowMillis() / 1000; }

std::string UserApi::NewInviteId()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // sizeof counts the closing zero, 37 for 36 characters, and both bounds are inclusive, so the
    // last index is 35.
    std::uniform_int_distribution<size_t> pick(0, sizeof(alphabet) - 2);
    for (;;) {
        std::string id;
        for (int i = 0; i < 8; ++i)
            id += alphabet[pick(context_.rng)];
        // An id already in the index is drawn again. Nothing is reserved here: the caller has to
        // write the index entry in its own update.
        if (context_.db.Read(InviteIndexPath(id)).is_null())
            return id;
    }
}

// Creates the player's first record together with the sign-in data, the invite index entry and,
// for a provider, the social login entry, all in one update. A known old uid on the same device
// also brings its balances and items along.
ApiResult UserApi::RegisterUser(const ApiCall& call)
{
    BodyFields fields(call.body);
    auto uid = fields.Text("uid", 64);
    auto displayName = fields.Text("displayName", NameBytes);
    auto avatarUrl = fields.Text("avatarUrl", AddressBytes);
    auto signInMode = fields.Text("signInMode", 16);
    auto socialLoginId = fields.Text("socialLoginId", 256);
    auto deviceId = fields.Text("deviceId", IdBytes);
    auto oldUid = fields.OptionalText("oldUid", 64);
    auto source = fields.OptionalText("source", 256);
    if (!fields.ok())
        return Refuse(Malformed, fields.reason());
    // This route has no id in its path, so the body's uid is what must match the signed-in caller.
    if (!record::IsPlainId(*uid) || *uid != call.uid)
        return Refuse(Malformed, "\"uid\" must be the signed-in user");
    if (!OneOf(SignInModes, *signInMode))
        return Refuse(Malformed, "Unknown sign-in mode");
    // Text accepts an empty string, which is fine for a guest. A provider sign-in needs a real id,
    // because it becomes the key of the login entry.
    if (*signInMode != "guest" && socialLoginId->empty())
        return Refuse(Malformed, "\"socialLoginId\" is missing");
    // A repeated registration must leave the record alone, or a retry would put the balances back
    // to their starting values.
    if (Record(call.uid).is_object()) {
        ApiResult already;
        already.success = RefusedByRules;
        already.data["reason"] = "Already registered";
        return already;
    }

    engine::Json user =
        UserRules::FirstRecord(Metadata(), *displayName, *avatarUrl, *deviceId, economy::DrawAdOffer(context_.rng));
    const std::string inviteId = NewInviteId();
    user["inviteLink"] = InviteLinkOf(call.uid);
    user["inviteId"] = inviteId;

    engine::Json update = engine::Json::object();
    bool movedTimedNode = false;
    // An absent or badly formed old uid, or the caller's own, does not refuse the call; the player
    // simply starts fresh.
    if (!oldUid->empty() && *oldUid != call.uid && record::IsPlainId(*oldUid)) {
        // The lost account of a forced fresh login: its balances and items come along, but only to the device
        // that held it, or anyone could take any account by its uid.
        const engine::Json old = Record(*oldUid);
        // An empty device id is ruled out explicitly, as two missing ids would otherwise compare
        // equal and prove nothing.
        if (old.is_object() && TextOf(old, "deviceId") == call.deviceId && !call.deviceId.empty()) {
            // Copied over the first record's values; a key the old record lacks keeps its starting
            // value.
            for (const char* key : MovedKeys)
                if (old.contains(key))
                    user[key] = old[key];
            // The pass brings its own expiry along, so a sweep follows once it is stored under the
            // new uid.
            movedTimedNode = old.contains("vipPass");
            // Removed in the same update that writes the new record, so the balances move and are
            // not doubled.
            update[UserPath(*oldUid)] = nullptr;
            if (const std::string oldInvite = TextOf(old, "inviteId"); record::IsPlainId(oldInvite))
                update[InviteIndexPath(oldInvite)] = nullptr;
        } else {
            ServerLog("register: an old uid was named that this device does not hold");
        }
    }
    update[UserPath(call.uid)] = std::move(user);
    engine::Json server = engine::Json::object();
    server["signInMode"] = *signInMode;
    server["socialLoginId"] = *socialLoginId;
    if (!source->empty())
        server["source"] = *source;
    server["createdAt"] = context_.nowMillis();
    update[ServerUserPath(call.uid)] = std::move(server);
    update[InviteIndexPath(inviteId)] = call.uid;
    // A guest has no provider account to index. AccountLinked later reads this entry to see which
    // player holds the account.
    if (*signInMode != "guest")
        update[SocialLoginPath(*signInMode, *socialLoginId)] = call.uid;
    ApiResult result = Commit(RuleOutcome{ApiResult{}, std::move(update)});
    if (movedTimedNode)
        rules_.Sweep();
    return result;
}

// Moves a whole player from an old uid to the caller. Unlike a registration with an old uid, which
// copies chosen keys, this takes the record as it is, along with the sign-in data, friends and
// turn pass.
ApiResult UserApi::RestoreAccount(const ApiCall& call)
{
    BodyFields fields(call.body);
    auto oldUid = fields.Text("oldUid", 64);
    if (!fields.ok())
        return Refuse(Malformed, fields.reason());
    if (!record::IsPlainId(*oldUid) || *oldUid == call.uid)
        return Refuse(Malformed, "\"oldUid\" must be another player's uid");
    const engine::Json old = Record(*oldUid);
    if (!old.is_object())
        return Refuse(RefusedByRules, "No account to restore");
    // The device id is the proof of ownership here, so a call without one is refused even if the
    // old record has none either.
    if (call.deviceId.empty() || TextOf(old, "deviceId") != call.deviceId)
        return Refuse(RefusedByRules, "The account belongs to another device");
    // The moved record would replace an existing one with all its balances.
    if (Record(call.uid).is_object())
        return Refuse(RefusedByRules, "This account already has a player");

    // One update may not hold a path and one below it, so the record is finished before it is written.
    engine::Json moved = old;
    // The invite id itself stays, so codes already handed out go on working. The link contains the
    // uid and is rebuilt, and the index entry is pointed at the new owner further down.
    const std::string invite = TextOf(old, "inviteId");
    if (record::IsPlainId(invite))
        moved["inviteLink"] = InviteLinkOf(call.uid);
    engine::Json update = engine::Json::object();
    update[UserPath(call.uid)] = std::move(moved);
    update[UserPath(*oldUid)] = nullptr;
    const engine::Json server = context_.db.Read(ServerUserPath(*oldUid));
    if (server.is_object()) {
        update[ServerUserPath(call.uid)] = server;
        update[ServerUserPath(*oldUid)] = nullptr;
        const std::string mode = TextOf(server, "signInMode");
        const std::string social = TextOf(server, "socialLoginId");
        // The key comes from the provider and its account id, which do not change, so the entry is
        // overwritten with the new uid and needs no removal.
        if (OneOf(SignInModes, mode) && mode != "guest" && !social.empty())
            update[SocialLoginPath(mode, social)] = call.uid;
    }
    if (record::IsPlainId(invite))
        update[InviteIndexPath(invite)] = call.uid;
    const engine::Json friends = context_.db.Read(FriendsPath(*oldUid));
    if (friends.is_object()) {
        for (const auto& [friendUid, yes] : friends.items()) {
            // For a friend F the update adds F to the caller's list and the caller to F's, and
            // takes the old uid out of F's. An entry naming the caller is skipped, or the player
            // would become their own friend.
            if (!record::IsPlainId(friendUid) || friendUid == call.uid)
                continue;
            update[FriendsPath(call.uid) + "/" + friendUid] = true;
            update[FriendsPath(friendUid) + "/" + call.uid] = true;
            update[FriendsPath(friendUid) + "/" + *oldUid] = nullptr;
        }
        update[FriendsPath(*oldUid)] = nullptr;
    }
    // The turn pass has its own path outside the record, so moving the record alone would leave it
    // behind.
    if (const engine::Json pass = context_.db.Read(economy::TurnPassPath(*oldUid)); !pass.is_null()) {
        update[economy::TurnPassPath(call.uid)] = pass;
        update[economy::TurnPassPath(*oldUid)] = nullptr;
    }
    ApiResult result = Commit(RuleOutcome{ApiResult{}, std::move(update)});
    rules_.Sweep();
    return result;
}

// Ties a provider account to the player and pays a reward for it: 400 coins for "facebook", 100
// for "google" or "apple".
ApiResult UserApi::AccountLinked(const ApiCall& call)
{
    BodyFields fields(call.body);
    // Read only for the checks: a wrong type or too long a value refuses the call, but neither
    // value is stored.
    fields.OptionalText("displayName", NameBytes);
    fields.OptionalText("avatarUrl", AddressBytes);
    auto mode = fields.Text("signInMode", 16);
    auto social = fields.Text("socialLoginId", 256);
    if (!fields.ok())
        return Refuse(Malformed, fields.reason());
    if (!OneOf(SignInModes, *mode) || *mode == "guest")
        return Refuse(Malformed, "Unknown sign-in provider");
    if (social->empty())
        return Refuse(Malformed, "\"socialLoginId\" is missing");
    const engine::Json user = Record(call.uid);
    if (!user.is_object())
        return NotRegistered();
    const engine::Json holder = context_.db.Read(SocialLoginPath(*mode, *social));
    // An entry that already names the caller is no conflict; registering with this provider writes
    // the same one.
    if (holder.is_string() && holder.get<std::string>() != call.uid)
        return Refuse(RefusedByRules, "This account is already linked to another player");
    // The mark is kept per provider, so linking a second provider still earns its reward, while a
    // repeat answers success and changes nothing.
    if (context_.db.Read(ServerUserPath(call.uid, "linked/" + *mode)) == engine::Json(true))
        return ApiResult{};  // reported before: the reward was paid once

    engine::Json update = engine::Json::object();
    update[ServerUserPath(call.uid, "signInMode")] = *mode;
    update[ServerUserPath(call.uid, "socialLoginId")] = *social;
    update[ServerUserPath(call.uid, "linked/" + *mode)] = true;
    update[SocialLoginPath(*mode, *social)] = call.uid;
    // The new balance goes out in the same update as the mark, so a failed write leaves neither
    // and the player can try again.
    update[UserPath(call.uid, "coins")] = record::AddToBalance(IntOf(user, "coins"), *mode == "facebook" ? 400 : 100);
    return Commit(RuleOutcome{ApiResult{}, std::move(update)});
}

// Hands the token to the push server and writes nothing to the database itself, so no player
// record is asked for.
ApiResult UserApi::UpdateFcmRegToken(const ApiCall& call)
{
    BodyFields fields(call.body);
    auto token = fields.Text("token", 4096);
    fields.OptionalText("deviceId", IdBytes);
    if (!fields.ok())
        return Refuse(Malformed, fields.reason());
    if (token->empty())
        return Refuse(Malformed, "\"token\" is empty");
    context_.push.AddTokenForUid(call.uid, *token);
    return ApiResult{};
}

ApiResult UserApi::UpdateDeviceId(const ApiCall& call)
{
    BodyFields fields(call.body);
    auto newId = fields.Text("newDeviceId", IdBytes);
    auto oldId = fields.OptionalText("oldDeviceId", IdBytes);
    if (!fields.ok())
        return Refuse(Malformed, fields.reason());
    // The new id must be the one the call itself carries, because registering with an old uid and
    // restoring an account both take the stored device id as proof of ownership.
    if (newId->empty() || *newId != call.deviceId)
        return Refuse(Malformed, "\"newDeviceId\" must be this device's id");
    if (!Record(call.uid).is_object())
        return NotRegistered();
    engine::Json update = engine::Json::object();
    update[UserPath(call.uid, "deviceId")] = *newId;
    // Keyed by the time in milliseconds, so earlier entries stay beside the new one.
    if (!oldId->empty())
        update[ServerUserPath(call.uid, "deviceHistory/" + std::to_string(context_.nowMillis()))] = *oldId;
    return Commit(RuleOutcome{ApiResult{}, std::move(update)});
}

// Makes sure the record holds an invite id and link and the index knows the id. The answer carries
// no link; it is found in the record.
ApiResult UserApi::GetInviteLink(const ApiCall& call)
{
    const engine::Json user = Record(call.uid);
    if (!user.is_object())
        return NotRegistered();
    if (!TextOf(user, "inviteLink").empty() && record::IsPlainId(TextOf(user, "inviteId")))
        return ApiResult{};
    engine::Json update = engine::Json::object();
    // A usable id is kept, so a code the player has already shared stays valid; only a missing or
    // unusable one is replaced.
    std::string inviteId = TextOf(user, "inviteId");
    if (!record::IsPlainId(inviteId) || inviteId.size() < 2) {
        inviteId = NewInviteId();
        update[UserPath(call.uid, "inviteId")] = inviteId;
    }
    // Written even when the id was already there, so the index is filled for a record that lacked
    // only the link.
    update[InviteIndexPath(inviteId)] = call.uid;
    update[UserPath(call.uid, "inviteLink")] = InviteLinkOf(call.uid);
    return Commit(RuleOutcome{ApiResult{}, std::move(update)});
}

ApiResult UserApi::GetAllFriends(const ApiCall& call)
{
    struct Row {
        std::string uid, displayName, avatarUrl;
    };
    std::vector<Row> rows;
    const engine::Json friends = context_.db.Read(FriendsPath(call.uid));
    if (friends.is_object()) {
        // A friend whose record no longer exists is left out of the answer; the stored friendship
        // is not touched.
        for (const auto& [friendUid, yes] : friends.items()) {
            const engine::Json user = Record(friendUid);
            if (user.is_object())
                rows.push_back({friendUid, TextOf(user, "displayName"), TextOf(user, "avatarUrl")});
        }
    }
    // Names compare byte by byte, so "Zoe" comes before "adam". Equal names keep the order in
    // which they were read.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.displayName < b.displayName; });
    ApiResult result;
    result.data["friends"] = engine::Json::array();
    for (const auto& row : rows)
        result.data["friends"].push_back({{"uid", row.uid}, {"displayName", row.displayName}, {"avatarUrl", row.avatarUrl}});
    return result;
}

// Finds the other player by uid or by invite id and writes the friendship on both sides at once,
// without asking the other player. Adding the same friend again writes the same values.
ApiResult UserApi::AddFriend(const ApiCall& call)
{
    BodyFields fields(call.body);
    auto friendId = fields.OptionalText("friendId", 64);
    auto inviteId = fields.OptionalText("friendInviteId", 64);
    fields.OptionalText("source", 64);
    if (!fields.ok())
        return Refuse(Malformed, fields.reason());
    if (friendId->empty() && inviteId->empty())
        return Refuse(Malformed, "\"friendId\" or \"friendInviteId\" is needed");
    if (!Record(call.uid).is_object())
        return NotRegistered();
    // friendId wins when both are sent; the invite id is looked up only when it is empty.
    std::string friendUid = *friendId;
    if (friendUid.empty()) {
        std::string key = *inviteId;
        // NewInviteId draws from upper-case letters and digits only, so a typed "ab12cd34" has to
        // become "AB12CD34" to be found.
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
        const engine::Json holder = record::IsPlainId(key) ? context_.db.Read(InviteIndexPath(key)) : engine::Json();
        friendUid = holder.is_string() ? holder.get<std::string>() : std::string();
    }
    if (friendUid == call.uid)
        return Refuse(RefusedByRules, "You cannot add yourself as a friend");
    if (IsBotUid(friendUid))
        return Refuse(RefusedByRules, "This player cannot be added as a friend");
    // This also settles the form of friendUid before it goes into the paths below, since Record
    // answers null for anything but a plain id.
    const engine::Json other = Record(friendUid);
    if (!other.is_object())
        return Refuse(RefusedByRules, "Player not found");
    engine::Json update = engine::Json::object();
    update[FriendsPath(call.uid) + "/" + friendUid] = true;
    update[FriendsPath(friendUid) + "/" + call.uid] = true;
    RuleOutcome outcome{ApiResult{}, std::move(update)};
    outcome.result.data["profileData"] = {{"displayName", TextOf(other, "displayName")},
                                          {"avatarUrl", TextOf(other, "avatarUrl")}};
    return Commit(std::move(outcome));
}

ApiResult UserApi::UpdateContentRating(const ApiCall& call)
{
    BodyFields fields(call.body);
    auto rating = fields.Text("rating", 32);
    if (!fields.ok())
        return Refuse(Malformed, fields.reason());
    if (!OneOf(ContentRatings, *rating))
        return Refuse(RefusedByRules, "Unknown content rating");
    // Without a record the update below would create one holding nothing but the rating.
    if (!Record(call.uid).is_object())
        return NotRegistered();
    engine::Json update = engine::Json::object();
    update[UserPath(call.uid, "contentRating")] = *rating;
    return Commit(RuleOutcome{ApiResult{}, std::move(update)});
}

ApiResult UserApi::BuyTurn(const ApiCall& call)
{
    const engine::Json user = Record(call.uid);
    if (!user.is_object())
        return NotRegistered();
    const int64_t now = NowSeconds();
    auto last = lastAdTurn_.find(call.uid);
    // Seconds since the caller's last turn paid with an ad. INT64_MAX stands for none yet, so a
    // first ad turn is not held back by any waiting time.
    const int64_t since = last == lastAdTurn_.end() ? INT64_MAX : now - last->second;
    ApiResult result = Commit(economy::BuyTurn(call.uid, user, Metadata(), call.body, now, since));
    // Looks at the committed result, so a refused purchase or a failed write does not start the
    // wait for the next ad turn.
    if (result.success == 0) {
        if (call.body.value("paymentMode", "") == "ad")
            lastAdTurn_[call.uid] = now;
        rules_.Sweep();
    }
    return result;
}

// Turns one unused pass into VIP time. The count and the pass go out in one update, so a pass is
// not used up without its time being added.
ApiResult UserApi::ActivateVipPass(const ApiCall& call)
{
    const engine::Json user = Record(call.uid);
    if (!user.is_object())
        return NotRegistered();
    const int64_t passes = IntOf(user, "inactiveVipPasses", 0);
    if (passes < 1)
        return Refuse(RefusedByRules, "No VIP pass to activate");
    const int64_t now = NowSeconds();
    engine::Json pass = engine::Json::object();
    const engine::Json* active = user.contains("vipPass") && user["vipPass"].is_object() ? &user["vipPass"] : nullptr;
    const int64_t expiry = active ? IntOf(*active, "expiry", 0) : 0;
    // Time left is extended, not lost. At now 1000 an expiry of 1500 gives 1500 + VipPassSeconds,
    // while an expiry of 900 gives 1000 + VipPassSeconds.
    pass["expiry"] = (expiry > now ? expiry : now) + UserRules::VipPassSeconds;
    // vipPass is replaced as a whole, so the player's choices are copied over, even from an
    // expired pass. Without an earlier pass they start at 0.
    for (const char* key : {"avatarBorderId", "frameId", "nameAnimationId"})
        pass[key] = active ? IntOf(*active, key, 0) : 0;
    engine::Json update = engine::Json::object();
    update[UserPath(call.uid, "inactiveVipPasses")] = passes - 1;
    update[UserPath(call.uid, "vipPass")] = std::move(pass);
    ApiResult result = Commit(RuleOutcome{ApiResult{}, std::move(update)});
    rules_.Sweep();
    return result;
}

// Stores a message from a player or an automatic report. The router lets this call through without
// a token for some ids, so call.uid may be empty here.
ApiResult UserApi::SendFeedback(const ApiCall& call)
{
    BodyFields fields(call.body);
    auto text = fields.Text("feedback", 20000);
    auto email = fields.OptionalText("email", 320);
    auto displayName = fields.OptionalText("displayName", NameBytes + 32);
    auto type = fields.Text("type", 32);
    if (!fields.ok())
        return Refuse(Malformed, fields.reason());
    if (*type != "userFeedback" && *type != "bannedDevice" && *type != "apiFailed")
        return Refuse(Malformed, "Unknown feedback type");
    // The minimum holds for the typed form only; a shorter text of the other two types is
    // accepted.
    if (*type == "userFeedback" && text->size() < 10)
        return Refuse(RefusedByRules, "Feedback must be at least 10 characters long");
    // The address may be absent in general, but this type is refused without a well-formed one.
    if (*type == "bannedDevice" && !IsEmailAddress(*email))
        return Refuse(RefusedByRules, "Please enter a valid e-mail address");
    const int64_t now = NowSeconds();
    if (call.uid.empty()) {
        auto& sent = anonymousSent_[call.deviceId];
        // A sliding window of one hour. With reports at 100, 200, 300, 400 and 500, a sixth at
        // 3699 is refused; at 3700 the first one drops out and it is accepted.
        while (!sent.empty() && sent.front() <= now - 3600)
            sent.pop_front();
        if (sent.size() >= AnonymousFeedbackPerHour)
            return Refuse(RefusedByRules, "Too many reports from this device, please try again later");
        // Reached only when the report is let through, so refused attempts do not lengthen the
        // wait.
        sent.push_back(now);
    }
    engine::Json kept = engine::Json::object();
    kept["type"] = *type;
    kept["feedback"] = *text;
    kept["email"] = *email;
    kept["displayName"] = *displayName;
    kept["uid"] = call.uid;
    kept["deviceId"] = call.deviceId;
    kept["receivedAt"] = context_.nowMillis();
    auto stored = feedback_.Keep("feedback", call.uid, context_.nowMillis(), kept, call.files, {{"logs", ".zip"}});
    if (!stored) {
        ServerLog("feedback could not be kept: " + stored.error());
        return Refuse(Malformed, "The feedback could not be kept, please try again later");
    }
    return ApiResult{};
}

// Checks a report about another player against the report categories and, when a room is named,
// against that room's members, then stores it with its picture.
ApiResult UserApi::ReportUser(const ApiCall& call)
{
    BodyFields fields(call.body);
    auto reason = fields.OptionalText("reason", 2000);
    // The reads without a variable only check type and length; the values are stored with the rest
    // of the body further down.
    fields.OptionalText("email", 320);
    auto reported = fields.Text("reportedUserId", 64);
    fields.OptionalText("reportedUserDisplayName", NameBytes);
    auto gameMode = fields.OptionalText("gameMode", 64);
    auto roomId = fields.OptionalText("roomId", 64);
    auto category = fields.OptionalText("category", 100);
    fields.OptionalText("wordToGuess", 64);
    fields.OptionalText("displayName", NameBytes);
    fields.OptionalText("type", 32);
    if (!fields.ok())
        return Refuse(Malformed, fields.reason());
    if (!record::IsPlainId(*reported))
        return Refuse(Malformed, "\"reportedUserId\" must be a uid");
    if (reason->size() < 5)
        return Refuse(RefusedByRules, "The reason must be at least 5 characters long");
    // With the list "Choose", "Spam" the search below starts at "Spam". The min keeps the start
    // within an empty list, where no category is accepted.
    const engine::Json metadata = Metadata();
    const auto categories = record::TextsOf(metadata.is_object() && metadata.contains("reportCategories")
                                                ? metadata["reportCategories"]
                                                : engine::Json());
    // The first entry is the form's placeholder.
    if (std::find(categories.begin() + std::min<size_t>(1, categories.size()), categories.end(), *category) ==
        categories.end())
        return Refuse(RefusedByRules, "Please choose a category");
    if (!roomId->empty()) {
        // Tested before the id is put into a database path.
        if (!record::IsPlainId(*roomId))
            return Refuse(Malformed, "\"roomId\" must be a room id");
        std::vector<std::string> players;
        // rfind at position 0 tests the beginning only, so "solo:" must open the text and may be
        // followed by anything.
        if (gameMode->rfind("solo:", 0) == 0) {
            players = record::TextsOf(context_.db.Read("asyncPlay/rooms/" + *roomId + "/roomInfo/uids"));
        } else if (gameMode->rfind("party:", 0) == 0) {
            // Covers both shapes of the node: TextsOf collects uids held as texts, and the loop
            // adds the keys of an object.
            const engine::Json users = context_.db.Read("party/rooms/" + *roomId + "/roomInfo/users");
            players = record::TextsOf(users);
            if (users.is_object())
                for (const auto& [key, value] : users.items())
                    players.push_back(key);
        } else {
            players.push_back(*reported);  // the other modes keep no member list yet
        }
        if (std::find(players.begin(), players.end(), *reported) == players.end())
            return Refuse(RefusedByRules, "That player is not in this room");
    }
    // The body is kept whole. The server's own values are set afterwards, so a "reporterUid" sent
    // in the body is overwritten.
    engine::Json kept = call.body;
    kept["reporterUid"] = call.uid;
    kept["receivedAt"] = context_.nowMillis();
    auto stored = feedback_.Keep("reports", call.uid, context_.nowMillis(), kept, call.files, {{"image", ".png"}});
    if (!stored) {
        ServerLog("a report could not be kept: " + stored.error());
        return Refuse(Malformed, "The report could not be kept, please try again later");
    }
    return ApiResult{};
}

} // namespace backend
