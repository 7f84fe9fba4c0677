/*
 * Runs the turn-based drawing game for two players: one draws an offered word, the other guesses
 * it, and the guesser draws next. A request method reads the room from the database, checks the
 * turn and the body, and returns an Outcome holding the reply, the database update, files to store
 * and pushes to send, without writing anything itself. Apply then carries the Outcome out, so it
 * must follow before another request changes the same room, as the decision rests on what was
 * read. Bots play by the same room state through BotGuess and BotDraw, told of their turn by
 * onBotTurn. Sweep ends streaks that have run out and keeps one timer set for the next end.
 */
#include "backend/game/SoloRules.h"

#include "backend/BackendContext.h"
#include "backend/api/BodyFields.h"
#include "backend/db/DbServer.h"
#include "backend/game/DrawingCheck.h"
#include "backend/game/RoomCodes.h"
#include "backend/game/UserRecord.h"
#include "backend/push/PushServer.h"
#include "backend/server/ServerLog.h"
#include "backend/storage/StorageServer.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <set>

namespace backend {

namespace {

using engine::Json;
using record::IntOf;
using record::TextOf;

// Length limits handed to BodyFields, shared by the requests so that a name or avatar address one
// call accepts is not too long for another.
constexpr size_t NameBytes = 100;
constexpr size_t AddressBytes = 2048;
constexpr size_t WordBytes = 64;
// The bots' library: where each recorded document is stored once, under an id per word.
constexpr const char* LibraryRoom = "botLibrary";
// A word's library id is this number plus its position in roster_.drawings, so the third word gets
// 1600000000002. That keeps thirteen digits, the same length as a present-day time in ms, which is
// what the id comparison in LatestDrawingId works with.
constexpr int64_t LibraryFirstId = 1'600'000'000'000;

// Comparisons of words and room codes put both sides through this, which makes them ignore case.
// The lambda takes an unsigned char because toupper is undefined for the negative values a plain
// char can hold.
std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// True for 3 to 8 letters A-Z: "CAT" passes, while "cat", "AB" and "ICE CREAM" do not. It filters
// both a player's own word and the stored word list, so callers must not raise the case first if
// they want lower case refused.
bool IsUpperWord(std::string_view word)
{
    return word.size() >= 3 && word.size() <= 8 &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// A refusal has no files, pushes or bot turn. A caller may still add to the reply, as the
// SharedRoom refusals do with the id of the room already shared.
SoloRules::Outcome Refusal(int code, std::string reason) { return {Refused(code, std::move(reason)), {}, {}, {}}; }

// Call it once fields.ok() is false; the reason then names what the body reader rejected.
SoloRules::Outcome BadBody(const BodyFields& fields) { return Refusal(backend::Malformed, fields.reason()); }

// Holds {uid: true} for the players of a deleted room. DeleteRoom writes it, RefuseUnplayable
// reads it to tell a former player why the room is gone, and NewRoomId reads it to avoid the id.
std::string DeletedPath(std::string_view room) { return "server/soloDeleted/" + std::string(room); }
// One entry per drawing id with its word. It lies outside the room's node, where lastDrawingData
// keeps just the latest drawing of a player; LatestDrawingId searches it.
std::string HistoryPath(std::string_view room, std::string_view uid)
{
    return "server/soloHistory/" + std::string(room) + "/" + std::string(uid);
}
// Maps a uid to the time in ms when that player asked for a public game and was given a bot. A
// later caller can be paired with them while the time is recent enough.
std::string SeekersPath() { return "server/soloSeekers"; }
// The time in ms of this player's last accepted nudge in this room, so the wait is counted per
// room and per sender.
std::string NudgePath(std::string_view room, std::string_view uid)
{
    return "server/soloNudges/" + std::string(room) + "/" + std::string(uid);
}
// The last drawing id given to a player, across all of their rooms, since the art book lists
// drawings by id without the room.
std::string LastDrawingIdPath(std::string_view uid) { return "server/soloLastDrawingId/" + std::string(uid); }
constexpr const char* RecentPath = "asyncPlay/recentUsers/users";

// A request's own switch: a player who turned new game requests off is not listed among the recent players.
bool ListedBy(const Json& body)
{
    // Only an explicit false hides the player; a missing field or one of another type counts as
    // listed.
    return !(body.is_object() && body.contains("isNewGameRequestsAllowed") &&
             body["isNewGameRequestsAllowed"].is_boolean() && !body["isNewGameRequestsAllowed"].get<bool>());
}

// The streak as stored, or a fresh one.
Json StreakOf(const Json& info)
{
    // Both fields are set whatever was stored, so callers read them with get<int64_t>() unchecked.
    // expiryTime is in Unix seconds, unlike the ms times used for ids and sorting, and 0 means no
    // streak is running.
    Json streak = Json::object();
    const Json& stored = info.is_object() && info.contains("streak") ? info["streak"] : Json();
    streak["count"] = IntOf(stored, "count", 0);
    streak["expiryTime"] = IntOf(stored, "expiryTime", 0);
    return streak;
}

// A value that was never written reads as null and becomes 0, which the callers take as "none
// yet".
int64_t IntValue(const Json& value) { return value.is_number_integer() ? value.get<int64_t>() : 0; }

// Anything but "private" counts as public, so lobby paths built from it stay within the two lists
// SharedRoomWith scans.
std::string TypeOf(const Json& info) { return TextOf(info, "roomType") == "private" ? "private" : "public"; }

} // namespace

// A working copy of one room. Changes to info reach the database only when they are put in an
// update, mostly by WriteTurn. uids repeats info["uids"], so code that adds a player must change
// both.
struct SoloRules::Room {
    std::string id;
    Json info;
    std::vector<std::string> uids;

    bool Plays(const std::string& uid) const { return std::find(uids.begin(), uids.end(), uid) != uids.end(); }
    // Empty while the creator is still alone in a private room, so callers that can meet such a
    // room must test for it.
    std::string Other(const std::string& uid) const
    {
        for (const auto& u : uids)
            if (u != uid)
                return u;
        return {};
    }
    // Empty when it is nobody's turn: a creator who finished a drawing before anyone joined leaves
    // the room without a current player.
    std::string Current() const { return TextOf(info, "currentPlayer"); }
    // Either "drawing" or "guessing", and it says what the current player has to do.
    std::string Action() const { return TextOf(info, "playerAction"); }
    std::string Type() const { return TypeOf(info); }
};

// No timer is set here; the first Sweep does that.
SoloRules::SoloRules(BackendContext& context, BotRoster roster)
    : context_(context), roster_(std::move(roster)), timer_(context.http)
{
}

SoloRules::~SoloRules() = default;

// An empty rest addresses the whole room node, roomInfo and lastDrawingData together, which is
// what DeleteRoom removes. With "roomInfo" it gives "asyncPlay/rooms/<room>/roomInfo".
std::string SoloRules::RoomPath(std::string_view room, std::string_view rest)
{
    std::string path = "asyncPlay/rooms/" + std::string(room);
    if (!rest.empty())
        path += "/" + std::string(rest);
    return path;
}

// The type must be "public" or "private", as from TypeOf: "public" gives
// "asyncPlay/activeRooms/<uid>/publicRooms/<room>".
std::string SoloRules::EntryPath(std::string_view uid, std::string_view type, std::string_view room)
{
    return "asyncPlay/activeRooms/" + std::string(uid) + "/" + std::string(type) + "Rooms/" + std::string(room);
}

// The room and drawing id join into one file name, such as "<room>_drawing_1700000000000". Bot
// drawings use LibraryRoom as the room, so all rooms share one file per bot and word.
std::string SoloRules::StorageJsonPath(std::string_view uid, std::string_view room, std::string_view drawingId)
{
    return "asyncPlay/drawingJson/" + std::string(uid) + "/" + std::string(room) + "_drawing_" +
           std::string(drawingId);
}

// Written for drawings that players send; BotDraw stores the document alone.
std::string SoloRules::StorageImagePath(std::string_view uid, std::string_view room, std::string_view drawingId)
{
    return "asyncPlay/drawingImage/" + std::string(uid) + "/" + std::string(room) + "_drawing_" +
           std::string(drawingId);
}

// The id is checked before it becomes part of a database path. Empty covers a malformed id, a
// missing room and a roomInfo that is not an object alike. A room without a uids list loads with
// no players, and the Plays checks then refuse everyone.
std::optional<SoloRules::Room> SoloRules::Load(const std::string& room) const
{
    if (!record::IsPlainId(room))
        return std::nullopt;
    Json info = context_.db.Read(RoomPath(room, "roomInfo"));
    if (!info.is_object())
        return std::nullopt;
    Room loaded{room, info, record::TextsOf(info.contains("uids") ? info["uids"] : Json())};
    return loaded;
}

// The common gate of the requests on an existing room. No value means the caller may go on and
// loaded is filled; on a refusal loaded must not be relied on. A deleted room gets its own code
// for its former players, while anybody else just hears that it was not found.
std::optional<SoloRules::Outcome> SoloRules::RefuseUnplayable(const std::string& room, const std::string& uid,
                                                            std::optional<Room>& loaded) const
{
    loaded = Load(room);
    if (!loaded) {
        const Json deleted = record::IsPlainId(room) ? context_.db.Read(DeletedPath(room)) : Json();
        if (deleted.is_object() && deleted.contains(uid))
            return Refusal(RoomDeleted, "Room was deleted by your opponent");
        return Refusal(RefusedByRules, "Room not found");
    }
    if (!loaded->Plays(uid))
        return Refusal(RefusedByRules, "You are not a player of this room");
    return std::nullopt;
}

// Returns the first room in uid's lobby whose opponent is other, public rooms before private, or
// an empty string. Lobbies are written for humans alone, so a call that starts from a bot is
// turned round once; it cannot turn again, as the second call starts from the human. Two bots give
// an empty string.
std::string SoloRules::SharedRoomWith(const std::string& uid, const std::string& other) const
{
    for (const char* type : {"public", "private"}) {
        const Json list = context_.db.Read("asyncPlay/activeRooms/" + uid + "/" + type + "Rooms");
        if (!list.is_object())
            continue;
        for (const auto& [room, entry] : list.items())
            if (TextOf(entry, "opponentId") == other)
                return room;
    }
    // A bot keeps no lobby: look from the human's side.
    return BotRoster::IsBotUid(uid) && !BotRoster::IsBotUid(other) ? SharedRoomWith(other, uid) : std::string();
}

// Null means nobody to play with, and callers refuse on it. Bots are answered from the roster
// without a database read; for other ids the stored record decides, and an id that is not plain
// gives null without being put in a path.
Json SoloRules::PlayerCard(const std::string& uid) const
{
    if (const BotPlayer* bot = roster_.Find(uid))
        return {{"displayName", bot->displayName}, {"avatarUrl", bot->avatarUrl}};
    const Json user = record::IsPlainId(uid) ? context_.db.Read(record::UserPath(uid)) : Json();
    if (!user.is_object())
        return nullptr;
    return {{"displayName", TextOf(user, "displayName")}, {"avatarUrl", TextOf(user, "avatarUrl")}};
}

// Only a stored false refuses requests; a player who never touched the setting accepts them. The
// uid goes into the path unchecked, so it must come from a source already checked.
bool SoloRules::AllowsRequests(const std::string& uid) const
{
    const Json allowed = context_.db.Read(record::UserPath(uid, "isNewGameRequestsEnabled"));
    return !(allowed.is_boolean() && !allowed.get<bool>());
}

// A bot is offered only words it has a recorded drawing for, since BotDraw refuses others. A human
// gets the stored list, cut to valid words, or the bots' words when nothing valid is left. If both
// are empty the result is an empty array.
Json SoloRules::NewWords(const std::string& drawer)
{
    std::vector<std::string> pool;
    if (BotRoster::IsBotUid(drawer)) {
        for (const auto& [word, document] : roster_.drawings)
            pool.push_back(word);
    } else {
        for (const auto& word : record::TextsOf(context_.db.Read("server/words/en")))
            if (IsUpperWord(word))
                pool.push_back(word);
        if (pool.empty())
            for (const auto& [word, document] : roster_.drawings)
                pool.push_back(word);
    }
    std::shuffle(pool.begin(), pool.end(), context_.rng);
    // Whole pages of three: a short pool repeats words rather than leave a page short.
    Json words = Json::array();
    // The index wraps round the shuffled pool: with four words, places 0 to 5 take words 0, 1, 2,
    // 3, 0, 1. The empty test also keeps the modulo from dividing by zero.
    for (int i = 0; i < WordsOffered && !pool.empty(); ++i)
        words.push_back(pool[static_cast<size_t>(i) % pool.size()]);
    return words;
}

// Draws 20 characters and tries again while the id is in use or belonged to a deleted room.
std::string SoloRules::NewRoomId()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // sizeof counts the closing null, so for 62 characters it is 63, and 61 is the last valid
    // index.
    std::uniform_int_distribution<size_t> pick(0, sizeof(alphabet) - 2);
    for (;;) {
        std::string id;
        for (int i = 0; i < 20; ++i)
            id += alphabet[pick(context_.rng)];
        // A deleted room's id stays taken because drawing files and history are keyed by room id
        // and outlive the room; a reused id would mix old drawings into the new game.
        if (context_.db.Read(RoomPath(id)).is_null() && context_.db.Read(DeletedPath(id)).is_null())
            return id;
    }
}

// A code is a digit from 6 to 9 and five characters from A-Z and 0-9, such as "7K2QZ0". The five
// free places can spell a mode name exactly, as in "6PARTY", and such a code is dropped. Upper
// case matters here, since JoinPrivate raises what the player typed before looking it up.
std::string SoloRules::NewRoomCode()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uniform_int_distribution<size_t> first(0, 3);
    std::uniform_int_distribution<size_t> pick(0, sizeof(alphabet) - 2);
    for (;;) {
        std::string code(1, static_cast<char>('6' + first(context_.rng)));
        for (int i = 0; i < 5; ++i)
            code += alphabet[pick(context_.rng)];
        // A room link's mode is read from its whole text, so a code never spells another mode.
        if (code.find("ASYNC") != std::string::npos || code.find("PARTY") != std::string::npos)
            continue;
        // DeleteRoom clears the index entry, so a code may come back for a later room, unlike a
        // room id.
        if (context_.db.Read(RoomCodePath(code)).is_null())
            return code;
    }
}

// A drawing id is its creation time in ms, unique per player: a second drawing in the same ms takes the next.
std::string SoloRules::NewDrawingId(const std::string& uid, Json& update)
{
    // With a last id of 1700000000005 and the clock at the same ms, the result is 1700000000006; a
    // clock that was set back also continues from the last id. The new last id is only placed in
    // the update, so call this once per Outcome: until Apply writes, another call still reads the
    // old one.
    const int64_t last = IntValue(context_.db.Read(LastDrawingIdPath(uid)));
    const int64_t id = std::max(context_.nowMillis(), last + 1);
    update[LastDrawingIdPath(uid)] = id;
    return std::to_string(id);
}

// Puts the whole roomInfo and a fresh lobby entry for each human player into the update. Changes
// to room.info must be made before the call, as a later one would not be saved. Other paths in the
// same update may not lie inside roomInfo, because it is replaced as a whole.
void SoloRules::WriteTurn(Room& room, Json& update, int64_t nowMs)
{
    update[RoomPath(room.id, "roomInfo")] = room.info;
    const Json users = room.info.contains("users") ? room.info["users"] : Json::object();
    const std::string current = room.Current();
    const std::string type = room.Type();
    for (const auto& uid : room.uids) {
        if (BotRoster::IsBotUid(uid))
            continue;
        const bool myTurn = current == uid;
        // An entry carries just one of the two keys. Since the entry is replaced whole, the key
        // from the previous turn disappears and the room moves between the lists of own and
        // opponents' turns.
        const char* keyName = myTurn ? "sortingKeyMyTurn" : "sortingKeyOpponentsTurn";
        // Newest first, and no two rooms of a list on one key, so paging on the key lists every room.
        std::set<int64_t> taken;
        // Keys of both kinds are gathered from the other rooms of the list. This room is left out,
        // as its old key is about to be replaced.
        const Json list = context_.db.Read("asyncPlay/activeRooms/" + uid + "/" + type + "Rooms");
        if (list.is_object())
            for (const auto& [other, entry] : list.items())
                if (other != room.id)
                    for (const char* k : {"sortingKeyMyTurn", "sortingKeyOpponentsTurn"})
                        if (entry.is_object() && entry.contains(k))
                            taken.insert(IntOf(entry, k, -1));
        // A later time gives a smaller key, so ascending order shows the newest room first. If the
        // key is taken it steps down: with 5000 and 4999 in use the room gets 4998. It stops at 0,
        // since keys do not go below that.
        int64_t key = std::max<int64_t>(0, SortBase - nowMs);
        while (taken.count(key) && key > 0)
            --key;
        Json entry = Json::object();
        entry[keyName] = key;
        const std::string opponent = room.Other(uid);
        // In an open private room nobody is there yet, and the entry is written without opponent
        // fields. SharedRoomWith finds shared rooms by opponentId, so it must be set as soon as
        // there is a second player.
        if (!opponent.empty()) {
            const Json card = users.contains(opponent) ? users[opponent] : Json::object();
            entry["opponentId"] = opponent;
            entry["opponentDisplayName"] = TextOf(card, "displayName");
            entry["opponentAvatarUrl"] = TextOf(card, "avatarUrl");
        }
        entry["playerAction"] = room.Action();
        if (!current.empty())
            entry["currentPlayer"] = current;
        // A copy of the room's streak, so the lobby can show it without loading the room. Sweep
        // has to reset this copy along with the one in roomInfo.
        entry["streak"] = StreakOf(room.info);
        update[EntryPath(uid, type, room.id)] = std::move(entry);
    }
}

// The recent-players ring: one slot per player, the next slot after the last one written for a newcomer.
void SoloRules::RecentSlot(const std::string& uid, const Json& card, Json& update)
{
    // Bots and players who refuse requests are left out; a slot the player already has is not
    // removed here.
    if (BotRoster::IsBotUid(uid) || !AllowsRequests(uid))
        return;
    Json slotValue = {{"uid", uid}, {"displayName", TextOf(card, "displayName")}, {"avatarUrl", TextOf(card, "avatarUrl")}};
    const Json slots = context_.db.Read(RecentPath);
    if (slots.is_object())
        for (const auto& [key, slot] : slots.items())
            if (TextOf(slot, "uid") == uid) {
                // A player already in the ring refreshes their own slot and the counter stays put,
                // so someone who plays often cannot push the others out.
                update[std::string(RecentPath) + "/" + key] = std::move(slotValue);
                return;
            }
    // A missing counter starts at slot 0, and after the last slot the count returns to 0, where
    // the newcomer replaces whoever was there.
    const int64_t next = IntValue(context_.db.Read("server/soloRecentNext")) % RecentSlots;
    update[std::string(RecentPath) + "/" + std::to_string(next)] = std::move(slotValue);
    update["server/soloRecentNext"] = (next + 1) % RecentSlots;
}

// The common end of creating and joining: saves the room with its lobby entries and answers with
// its id and info. The Outcome starts with an empty update, so callers add their own paths
// afterwards.
SoloRules::Outcome SoloRules::Created(Room room, int64_t now)
{
    Outcome outcome;
    WriteTurn(room, outcome.rule.update, now);
    outcome.rule.result.data["roomId"] = room.id;
    outcome.rule.result.data["roomInfo"] = room.info;
    return outcome;
}

// The opponent is either named in opponentDetails or found: the human who asked most recently,
// else a random bot. The caller draws first in both cases. Changes to the seekers list wait in a
// separate update until the room is built, so a refusal on the way leaves the list untouched.
SoloRules::Outcome SoloRules::CreatePublic(const std::string& uid, const Json& body)
{
    BodyFields fields(body);
    auto name = fields.Text("displayName", NameBytes);
    auto avatar = fields.Text("avatarUrl", AddressBytes);
    if (!fields.ok())
        return BadBody(fields);
    const int64_t now = context_.nowMillis();
    Json update = Json::object();

    std::string opponent;
    if (body.is_object() && body.contains("opponentDetails")) {
        BodyFields details(body["opponentDetails"]);
        auto chosen = details.Text("uid", 64);
        if (!details.ok())
            return BadBody(details);
        opponent = *chosen;
        if (opponent == uid)
            return Refusal(RefusedByRules, "You cannot play against yourself");
        // This comes before AllowsRequests because it also turns away an id that is not plain,
        // which must not reach a path.
        if (PlayerCard(opponent).is_null())
            return Refusal(RefusedByRules, "That player is not available");
        if (!BotRoster::IsBotUid(opponent) && !AllowsRequests(opponent))
            return Refusal(RefusedByRules, "That player does not accept new games");
    } else {
        // A human who asked lately, allows requests and shares no room with the caller; else a bot.
        const Json seekers = context_.db.Read(SeekersPath());
        // Below any real time, so the first fitting seeker is taken. Of seekers who asked at 100,
        // 300 and 200, the one at 300 wins.
        int64_t newest = -1;
        if (seekers.is_object())
            for (const auto& [other, at] : seekers.items()) {
                const int64_t asked = at.is_number_integer() ? at.get<int64_t>() : 0;
                // The order keeps the scan cheap: the tests on values at hand come first, and the
                // database is read only for a seeker who asked later than the best so far.
                if (other == uid || now - asked > SeekerMillis || asked <= newest || !AllowsRequests(other) ||
                    PlayerCard(other).is_null() || !SharedRoomWith(uid, other).empty())
                    continue;
                newest = asked;
                opponent = other;
            }
        if (!opponent.empty()) {
            // Being paired uses up the request, so the next caller is not matched on it again.
            update[SeekersPath() + "/" + opponent] = nullptr;
        } else {
            // Bots the caller has no room with yet are preferred. When there is none, any bot is
            // picked, and the shared-room check below then answers with the existing room instead
            // of opening a second one.
            std::vector<const BotPlayer*> free;
            for (const auto& bot : roster_.players)
                if (SharedRoomWith(uid, bot.uid).empty())
                    free.push_back(&bot);
            const auto& pool = roster_.players;
            // Both bounds are inclusive, hence the minus one; the roster must hold at least one
            // bot.
            std::uniform_int_distribution<size_t> pick(0, (free.empty() ? pool.size() : free.size()) - 1);
            opponent = free.empty() ? pool[pick(context_.rng)].uid : free[pick(context_.rng)]->uid;
            // The caller plays the bot now but stays open to a human, who may find them here on a
            // later request.
            if (AllowsRequests(uid))
                update[SeekersPath() + "/" + uid] = now;
        }
    }
    // Holds for a named opponent as well as a found one: two players share at most one room,
    // public or private, and the reply carries its id so the client can open it.
    if (auto shared = SharedRoomWith(uid, opponent); !shared.empty()) {
        Outcome outcome = Refusal(SharedRoom, "You already play a game with this player");
        outcome.rule.result.data["roomId"] = shared;
        return outcome;
    }

    Room room{NewRoomId(), Json::object(), {uid, opponent}};
    room.info["roomType"] = "public";
    room.info["uids"] = Json::array({uid, opponent});
    // The caller's name and picture come from the request, the opponent's from the roster or the
    // stored record, so a caller cannot choose how the opponent appears.
    room.info["users"] = {{uid, {{"displayName", *name}, {"avatarUrl", *avatar}}}, {opponent, PlayerCard(opponent)}};
    room.info["currentPlayer"] = uid;
    room.info["playerAction"] = "drawing";
    room.info["wordToGuess"] = "";
    room.info["words"] = NewWords(uid);
    room.info["streak"] = {{"count", 0}, {"expiryTime", 0}};
    Outcome outcome = Created(std::move(room), now);
    // Created began a new update, so the seeker changes are merged in here. They lie under a
    // different root than the room's paths and cannot replace any of them.
    for (auto& [path, value] : update.items())
        outcome.rule.update[path] = value;
    return outcome;
}

// With an opponentId the room starts with both players; without one it is marked open and waits
// for someone to join by code. Either way it gets a code and a link, and the creator may begin to
// draw at once.
SoloRules::Outcome SoloRules::CreatePrivate(const std::string& uid, const Json& body)
{
    BodyFields fields(body);
    auto bodyUid = fields.Text("uid", 64);
    auto name = fields.Text("displayName", NameBytes);
    auto avatar = fields.Text("avatarUrl", AddressBytes);
    auto opponent = fields.OptionalText("opponentId", 64);
    if (!fields.ok())
        return BadBody(fields);
    if (*bodyUid != uid)
        return Refusal(backend::Malformed, "\"uid\" must be the signed-in user");
    const int64_t now = context_.nowMillis();
    Room room{NewRoomId(), Json::object(), {uid}};
    room.info["roomType"] = "private";
    room.info["users"] = {{uid, {{"displayName", *name}, {"avatarUrl", *avatar}}}};
    if (!opponent->empty()) {
        if (*opponent == uid)
            return Refusal(RefusedByRules, "You cannot play against yourself");
        const Json card = PlayerCard(*opponent);
        if (card.is_null())
            return Refusal(RefusedByRules, "That player is not available");
        if (auto shared = SharedRoomWith(uid, *opponent); !shared.empty()) {
            Outcome outcome = Refusal(SharedRoom, "You already play a game with this player");
            outcome.rule.result.data["roomId"] = shared;
            return outcome;
        }
        room.uids.push_back(*opponent);
        room.info["users"][*opponent] = card;
    } else {
        room.info["state"] = "open";
    }
    const std::string code = NewRoomCode();
    // Set after the opponent was added, so that the stored list matches room.uids.
    room.info["uids"] = room.uids;
    room.info["roomCode"] = code;
    room.info["roomUrl"] = std::string(InviteAddress) + "/async?roomCode=" + code;
    room.info["currentPlayer"] = uid;
    room.info["playerAction"] = "drawing";
    room.info["wordToGuess"] = "";
    room.info["words"] = NewWords(uid);
    room.info["streak"] = {{"count", 0}, {"expiryTime", 0}};
    // Kept aside because the room is moved into Created and its id is still needed for the code
    // index.
    const std::string id = room.id;
    Outcome outcome = Created(std::move(room), now);
    // Goes into the same update as the room, so a code does not exist without its room.
    outcome.rule.update[RoomCodePath(code)] = {{"gameMode", "async"}, {"roomId", id}};
    return outcome;
}

// A player who is already in the room simply gets it back with no change, so opening the same link
// twice does no harm. Otherwise there must be a free place and no other room shared with the
// creator.
SoloRules::Outcome SoloRules::JoinPrivate(const std::string& uid, const Json& body)
{
    BodyFields fields(body);
    auto code = fields.Text("roomCode", 32);
    auto name = fields.Text("displayName", NameBytes);
    auto avatar = fields.Text("avatarUrl", AddressBytes);
    if (!fields.ok())
        return BadBody(fields);
    // Codes are made in upper case, so "7k2qz0" typed by hand finds "7K2QZ0".
    const std::string key = Upper(*code);
    const Json index = key.size() == 6 && record::IsPlainId(key) ? context_.db.Read(RoomCodePath(key)) : Json();
    // The index is shared with other game modes, so the entry's mode is checked before its room id
    // is looked up among these rooms.
    std::optional<Room> room = TextOf(index, "gameMode") == "async" ? Load(TextOf(index, "roomId")) : std::nullopt;
    if (!room)
        return Refusal(RefusedByRules, "Invalid room code");
    const int64_t now = context_.nowMillis();
    if (room->Plays(uid)) {
        Outcome outcome;
        outcome.rule.result.data["roomId"] = room->id;
        outcome.rule.result.data["roomInfo"] = room->info;
        return outcome;
    }
    if (room->uids.size() >= 2)
        return Refusal(RefusedByRules, "Room is full");
    const std::string creator = room->uids.empty() ? std::string() : room->uids.front();
    if (auto shared = SharedRoomWith(uid, creator); !shared.empty()) {
        Outcome outcome = Refusal(SharedRoom, "You already play a game with this player");
        outcome.rule.result.data["roomId"] = shared;
        return outcome;
    }
    // WriteTurn walks room.uids for the lobby entries while the stored room keeps info["uids"];
    // missing either would leave the newcomer out of a lobby or out of the room. The creator's
    // entry is rewritten too and now gains its opponent.
    room->uids.push_back(uid);
    room->info["uids"] = room->uids;
    room->info["users"][uid] = {{"displayName", *name}, {"avatarUrl", *avatar}};
    room->info.erase("state");
    // The creator's drawing waits for the one who joins.
    if (room->Action() == "guessing")
        room->info["currentPlayer"] = uid;
    Outcome outcome = Created(std::move(*room), now);
    // The room was moved from above, so its id is read back from the reply.
    outcome.pushes.push_back({creator, outcome.rule.result.data["roomId"], *name + " joined your room"});
    return outcome;
}

// Fixes the word for this turn; the turn itself does not move, so narrow paths are written rather
// than a whole turn through WriteTurn. The chosen word stays until GuessOutcome empties it again.
SoloRules::Outcome SoloRules::SelectWord(const std::string& roomId, const std::string& uid, const Json& body)
{
    std::optional<Room> room;
    if (auto refused = RefuseUnplayable(roomId, uid, room))
        return *refused;
    BodyFields fields(body);
    auto word = fields.Text("wordToGuess", WordBytes);
    // -1 is the position that goes with a player's own word; an offered word needs its index in
    // the list.
    auto pos = fields.Int("selectedWordPos", -1, 1000);
    const bool custom = body.is_object() && body.contains("isCustomWord") && body["isCustomWord"].is_boolean() &&
                        body["isCustomWord"].get<bool>();
    // Tested only when the other fields were fine, so that their reason is reported first.
    if (fields.ok() && !(body.contains("isCustomWord") && body["isCustomWord"].is_boolean()))
        return Refusal(backend::Malformed, "\"isCustomWord\" must be true or false");
    if (!fields.ok())
        return BadBody(fields);
    if (room->Current() != uid || room->Action() != "drawing")
        return Refusal(RefusedByRules, "It is not your turn to draw");
    if (!TextOf(room->info, "wordToGuess").empty())
        return Refusal(RefusedByRules, "The word is already chosen");
    if (custom) {
        if (room->Type() != "private")
            return Refusal(RefusedByRules, "Your own word is only for private rooms");
        if (!IsUpperWord(*word) || *pos != -1)
            return Refusal(RefusedByRules, "Your own word must have 3 to 8 letters A-Z");
    } else {
        const auto offered = record::TextsOf(room->info.contains("words") ? room->info["words"] : Json());
        // Word and position must agree: with CAT, DOG, SUN offered, position 1 is valid for DOG
        // and refused for CAT. The test for a negative position comes first because the cast would
        // turn it into a huge index.
        if (*pos < 0 || static_cast<size_t>(*pos) >= offered.size() || offered[static_cast<size_t>(*pos)] != *word)
            return Refusal(RefusedByRules, "That word was not offered");
    }
    Outcome outcome;
    outcome.rule.update[RoomPath(roomId, "roomInfo/wordToGuess")] = *word;
    // The last turn's drawing, id and emoji go; the client writes the new word and drawing after this.
    outcome.rule.update[RoomPath(roomId, "lastDrawingData/" + uid)] = nullptr;
    return outcome;
}

// Ends the drawer's turn: stores the document and the picture, hands the room to the opponent for
// guessing, and adds the drawing to the history and the drawer's art book. The checks come before
// an id is taken, so a refused upload uses none up.
SoloRules::Outcome SoloRules::DrawingDone(const std::string& roomId, const std::string& uid, const Json& body,
                                          const std::map<std::string, std::string>& files)
{
    std::optional<Room> room;
    if (auto refused = RefuseUnplayable(roomId, uid, room))
        return *refused;
    BodyFields fields(body);
    auto word = fields.Text("word", WordBytes);
    auto name = fields.Text("displayName", NameBytes);
    auto avatar = fields.Text("avatarUrl", AddressBytes);
    if (!fields.ok())
        return BadBody(fields);
    if (room->Current() != uid || room->Action() != "drawing")
        return Refusal(RefusedByRules, "It is not your turn to draw");
    const std::string stored = TextOf(room->info, "wordToGuess");
    if (stored.empty())
        return Refusal(RefusedByRules, "Choose a word first");
    // Case is ignored here, but the spelling chosen in SelectWord is the one saved below.
    if (Upper(*word) != Upper(stored))
        return Refusal(RefusedByRules, "The drawing is not of the chosen word");
    auto json = files.find("drawingJson");
    auto image = files.find("drawingImage");
    if (json == files.end() || image == files.end())
        return Refusal(backend::Malformed, "The drawing and its picture are both needed");
    if (auto document = CheckDrawingDocument(json->second); !document)
        return Refusal(backend::Malformed, document.error());
    if (auto picture = CheckPngPicture(image->second, PictureBytes); !picture)
        return Refusal(backend::Malformed, picture.error());

    const int64_t now = context_.nowMillis();
    Outcome outcome;
    Json& update = outcome.rule.update;
    // This one id names both files and the entries in the room, history and art book, which is how
    // they are found from one another.
    const std::string drawingId = NewDrawingId(uid, update);
    outcome.storage.emplace_back(StorageJsonPath(uid, roomId, drawingId), json->second);
    outcome.storage.emplace_back(StorageImagePath(uid, roomId, drawingId), image->second);

    const Json card = {{"displayName", *name}, {"avatarUrl", *avatar}};
    const std::string opponent = room->Other(uid);
    room->info["users"][uid] = card;
    room->info["playerAction"] = "guessing";
    room->info.erase("words");
    // With nobody to guess yet there is no current player; JoinPrivate gives the turn to whoever
    // joins.
    if (opponent.empty())
        room->info.erase("currentPlayer");
    else
        room->info["currentPlayer"] = opponent;
    WriteTurn(*room, update, now);
    // lastDrawingData lies beside roomInfo, not in it, so these paths do not clash with the
    // roomInfo WriteTurn has just put in the update.
    update[RoomPath(roomId, "lastDrawingData/" + uid + "/drawingId")] = drawingId;
    update[RoomPath(roomId, "lastDrawingData/" + uid + "/origRoomId")] = nullptr;
    update[HistoryPath(roomId, uid) + "/" + drawingId] = {{"word", stored}};
    // The same descending key as in the lobby, taken from the id: a newer drawing has a smaller
    // key and is listed first.
    update["artBook/" + uid + "/" + drawingId] = {
        {"sortingKey", std::max<int64_t>(0, SortBase - std::stoll(drawingId))}, {"roomId", roomId}, {"word", stored}};
    if (ListedBy(body))
        RecentSlot(uid, card, update);
    outcome.rule.result.data["drawingId"] = drawingId;
    // A bot opponent is told through botTurnRoom, a human through a push. A creator alone in the
    // room sends no push.
    if (BotRoster::IsBotUid(opponent))
        outcome.botTurnRoom = roomId;
    else if (!opponent.empty())
        outcome.pushes.push_back({opponent, roomId, *name + " sent you a drawing!"});
    return outcome;
}

// The shared end of a right guess and of giving up, for humans and bots. The streak and the
// rewards depend on the result; after that the guesser becomes the drawer with new words either
// way. A null card keeps the name and picture already in the room, as BotGuess needs, and then
// listed must be false.
SoloRules::Outcome SoloRules::GuessOutcome(Room& room, const std::string& uid, bool right, const Json& card,
                                           bool listed)
{
    const int64_t now = context_.nowMillis();
    const int64_t nowSeconds = now / 1000;
    const std::string drawer = room.Other(uid);
    const std::string word = TextOf(room.info, "wordToGuess");
    Outcome outcome;
    Json& update = outcome.rule.update;
    Json streak = StreakOf(room.info);
    // Makes Apply run Sweep, which sets the timer again for the changed streak end.
    outcome.streakMoved = true;
    if (right) {
        // A streak of 4 ending at second 1000 becomes 5 with a right guess at 999, but a guess at
        // 1000 starts again at 1. Sweep draws the line at the same second, so the result does not
        // depend on whether it has run yet.
        const int64_t expiry = streak["expiryTime"].get<int64_t>();
        const int64_t count = expiry == 0 || nowSeconds < expiry ? streak["count"].get<int64_t>() : 0;
        streak = {{"count", count + 1}, {"expiryTime", nowSeconds + StreakSeconds}};
        // The drawer's coins are not paid here but wait in the room until ProcessDrawReward, since
        // the amount depends on whether an ad is watched. There is one waiting reward per player,
        // and a newer one takes its place.
        if (!BotRoster::IsBotUid(drawer))
            room.info["pendingDrawRewardV2"][drawer] = {
                {"coinsWithAd", DrawCoinsWithAd}, {"coinsWithoutAd", DrawCoinsWithoutAd}, {"word", word}};
        if (!BotRoster::IsBotUid(uid)) {
            // Guess coins go straight to the balance, and only if the player record exists, so
            // that no record holding nothing but coins is created.
            const Json user = context_.db.Read(record::UserPath(uid));
            if (user.is_object())
                update[record::UserPath(uid, "coins")] = record::AddToBalance(IntOf(user, "coins", 0), GuessCoins);
            outcome.rule.result.data["reward"] = {{"coins", GuessCoins}};
        }
    } else {
        streak = {{"count", 0}, {"expiryTime", 0}};
        // Stays in the room for the drawer to see; BotGuess removes the one a human left.
        room.info["guessFailed"] = {{"word", word}, {"uid", uid}};
    }
    if (!card.is_null())
        room.info["users"][uid] = card;
    room.info["streak"] = streak;
    room.info["currentPlayer"] = uid;
    room.info["playerAction"] = "drawing";
    // SelectWord refuses while a word is set, so the next drawer could not choose without this.
    room.info["wordToGuess"] = "";
    room.info["words"] = NewWords(uid);
    WriteTurn(room, update, now);
    if (listed)
        RecentSlot(uid, card, update);
    // Read from the room rather than from card, which is null for a bot.
    const std::string name = TextOf(room.info["users"][uid], "displayName");
    // The guesser draws next, so a bot that has just guessed is due again at once.
    if (BotRoster::IsBotUid(uid))
        outcome.botTurnRoom = room.id;
    if (!BotRoster::IsBotUid(drawer))
        outcome.pushes.push_back({drawer, room.id,
                                  right ? name + " guessed your drawing! Claim your reward"
                                        : name + " could not guess your drawing"});
    return outcome;
}

// Accepts only the right word, in any case. A wrong word is refused and changes nothing, so the
// player may keep trying until the word is found or they give up.
SoloRules::Outcome SoloRules::GuessDone(const std::string& roomId, const std::string& uid, const Json& body)
{
    std::optional<Room> room;
    if (auto refused = RefuseUnplayable(roomId, uid, room))
        return *refused;
    BodyFields fields(body);
    auto guessed = fields.Text("wordGuessed", WordBytes);
    auto name = fields.Text("displayName", NameBytes);
    auto avatar = fields.Text("avatarUrl", AddressBytes);
    if (!fields.ok())
        return BadBody(fields);
    if (room->Current() != uid || room->Action() != "guessing")
        return Refusal(RefusedByRules, "It is not your turn to guess");
    if (Upper(*guessed) != Upper(TextOf(room->info, "wordToGuess")))
        return Refusal(RefusedByRules, "That is not the word");
    return GuessOutcome(*room, uid, true, Json{{"displayName", *name}, {"avatarUrl", *avatar}}, ListedBy(body));
}

// Ends the turn without the word: the streak goes back to 0 and no coins are given, yet the player
// still draws next. It does not renew their place among the recent players.
SoloRules::Outcome SoloRules::GiveUpGuessing(const std::string& roomId, const std::string& uid, const Json& body)
{
    std::optional<Room> room;
    if (auto refused = RefuseUnplayable(roomId, uid, room))
        return *refused;
    BodyFields fields(body);
    auto name = fields.Text("displayName", NameBytes);
    auto avatar = fields.Text("avatarUrl", AddressBytes);
    if (!fields.ok())
        return BadBody(fields);
    if (room->Current() != uid || room->Action() != "guessing")
        return Refusal(RefusedByRules, "It is not your turn to guess");
    return GuessOutcome(*room, uid, false, Json{{"displayName", *name}, {"avatarUrl", *avatar}}, false);
}

// Pays a drawer for a guessed drawing. The request says only whether an ad was watched; both
// amounts were fixed in the room when the guess was made. It may be claimed in either player's
// turn.
SoloRules::Outcome SoloRules::ProcessDrawReward(const std::string& roomId, const std::string& uid, const Json& body)
{
    std::optional<Room> room;
    if (auto refused = RefuseUnplayable(roomId, uid, room))
        return *refused;
    if (!body.is_object() || !body.contains("isRewardFromAd") || !body["isRewardFromAd"].is_boolean())
        return Refusal(backend::Malformed, "\"isRewardFromAd\" must be true or false");
    const Json pending = room->info.contains("pendingDrawRewardV2") ? room->info["pendingDrawRewardV2"] : Json();
    if (!pending.is_object() || !pending.contains(uid))
        return Refusal(RefusedByRules, "No reward to claim");
    const int64_t coins = IntOf(pending[uid], body["isRewardFromAd"].get<bool>() ? "coinsWithAd" : "coinsWithoutAd", 0);
    const Json user = context_.db.Read(record::UserPath(uid));
    if (!user.is_object())
        return Refusal(RefusedByRules, "No player record for this account");
    Outcome outcome;
    outcome.rule.update[record::UserPath(uid, "coins")] = record::AddToBalance(IntOf(user, "coins", 0), coins);
    // Removed in the same update that adds the coins, so a second claim finds nothing. The path
    // names one player and leaves a reward waiting for the other in place.
    outcome.rule.update[RoomPath(roomId, "roomInfo/pendingDrawRewardV2/" + uid)] = nullptr;
    outcome.rule.result.data["reward"] = {{"coins", coins}};
    return outcome;
}

// Either player may delete the room at any point of the game. The room, the lobby entries, the
// join code and the mark for former players change in one update, so no lobby is left pointing at
// a room that is gone.
SoloRules::Outcome SoloRules::DeleteRoom(const std::string& roomId, const std::string& uid)
{
    std::optional<Room> room;
    if (auto refused = RefuseUnplayable(roomId, uid, room))
        return *refused;
    Outcome outcome;
    Json& update = outcome.rule.update;
    update[RoomPath(roomId)] = nullptr;
    Json mark = Json::object();
    for (const auto& player : room->uids) {
        update[EntryPath(player, room->Type(), roomId)] = nullptr;
        mark[player] = true;
    }
    update[DeletedPath(roomId)] = std::move(mark);
    // Public rooms have no code. The check keeps an unexpected stored text out of the path.
    if (const std::string code = TextOf(room->info, "roomCode"); !code.empty() && record::IsPlainId(code))
        update[RoomCodePath(code)] = nullptr;
    return outcome;
}

// Finds the newest stored drawing of the given word by a player of the room, or their newest of
// any word when none matches. With history 100 CAT, 200 DOG and 300 CAT whose file is missing, CAT
// gives 100 and SUN gives 200.
SoloRules::Outcome SoloRules::LatestDrawingId(const std::string& roomId, const std::string& uid, const Json& body)
{
    std::optional<Room> room;
    if (auto refused = RefuseUnplayable(roomId, uid, room))
        return *refused;
    BodyFields fields(body);
    auto drawer = fields.Text("uid", 64);
    auto word = fields.OptionalText("word", WordBytes);
    if (!fields.ok())
        return BadBody(fields);
    if (!room->Plays(*drawer))
        return Refusal(RefusedByRules, "That player is not in this room");
    const Json history = context_.db.Read(HistoryPath(roomId, *drawer));
    std::string best, bestWord, latest, latestWord;
    if (history.is_object())
        for (const auto& [id, entry] : history.items()) {
            const auto file = context_.storage.FileOf(StorageJsonPath(*drawer, roomId, id));
            // The overload with an error code does not throw; a file that cannot be examined
            // counts as missing and its entry is passed over.
            std::error_code error;
            if (!file || !std::filesystem::exists(*file, error))
                continue;
            const std::string entryWord = TextOf(entry, "word");
            // Ids are decimal times of equal length, so their text order is their time order.
            if (latest.empty() || id.size() > latest.size() || (id.size() == latest.size() && id > latest))
                latest = id, latestWord = entryWord;
            // Both the match and the overall newest are tracked in one pass, because history
            // entries come in key order, which is not relied on here.
            if (Upper(entryWord) == Upper(*word) &&
                (best.empty() || id.size() > best.size() || (id.size() == best.size() && id > best)))
                best = id, bestWord = entryWord;
        }
    // No drawing of the word was found, so the newest one stands in, and the reply names its real
    // word.
    if (best.empty())
        best = latest, bestWord = latestWord;
    if (best.empty())
        return Refusal(RefusedByRules, "No drawing found");
    Outcome outcome;
    outcome.rule.result.data = {{"uid", *drawer}, {"word", bestWord}, {"drawingId", best}};
    return outcome;
}

// Reminds the opponent, who must be human and whose turn it must be. In an open room there is no
// opponent, and the empty id is refused.
SoloRules::Outcome SoloRules::Nudge(const std::string& roomId, const std::string& uid, const Json& body)
{
    std::optional<Room> room;
    if (auto refused = RefuseUnplayable(roomId, uid, room))
        return *refused;
    BodyFields fields(body);
    auto name = fields.Text("selfDisplayName", NameBytes);
    auto opponent = fields.Text("opponentId", 64);
    if (!fields.ok())
        return BadBody(fields);
    if (*opponent != room->Other(uid) || opponent->empty())
        return Refusal(RefusedByRules, "That player is not your opponent in this room");
    if (BotRoster::IsBotUid(*opponent))
        return Refusal(RefusedByRules, "Bots need no nudge");
    if (room->Current() != *opponent)
        return Refusal(RefusedByRules, "It is your turn");
    const int64_t now = context_.nowMillis();
    const int64_t last = IntValue(context_.db.Read(NudgePath(roomId, uid)));
    // 0 means this player has not nudged here yet. The time is saved only for an accepted nudge,
    // so trying too early does not lengthen the wait.
    if (last > 0 && now - last < NudgeWaitMillis)
        return Refusal(RefusedByRules, "You can nudge again later");
    Outcome outcome;
    outcome.rule.update[NudgePath(roomId, uid)] = now;
    const std::string action = room->Action() == "guessing" ? "guess" : "draw";
    outcome.pushes.push_back({*opponent, roomId, *name + " is waiting for you to " + action});
    return outcome;
}

// Plays a bot's guess, with the result decided by the caller. The room is loaded and checked anew,
// so a call that comes after the room was deleted or the turn moved on is refused and changes
// nothing.
SoloRules::Outcome SoloRules::BotGuess(const std::string& roomId, const std::string& bot, bool right, int emoji)
{
    std::optional<Room> room = Load(roomId);
    if (!room || !room->Plays(bot) || room->Current() != bot || room->Action() != "guessing")
        return Refusal(RefusedByRules, "It is not the bot's turn to guess");
    const std::string human = room->Other(bot);
    // The bot's "Continue" on a drawing the human gave up on.
    if (room->info.contains("guessFailed") && TextOf(room->info["guessFailed"], "uid") == human)
        room->info.erase("guessFailed");
    // The old guessFailed must be gone before this call, as GuessOutcome copies room.info into the
    // update. A miss by the bot then leaves a new one under the bot's own uid.
    Outcome outcome = GuessOutcome(*room, bot, right, nullptr, false);
    if (right)
        outcome.rule.update[RoomPath(roomId, "lastDrawingData/" + human + "/emoji")] = emoji;
    return outcome;
}

// Does for a bot in one step what a human does with SelectWord and DrawingDone: takes an offered
// word, files the recorded drawing under it and gives the human the turn.
SoloRules::Outcome SoloRules::BotDraw(const std::string& roomId, const std::string& bot, const std::string& word)
{
    std::optional<Room> room = Load(roomId);
    auto document = roster_.drawings.find(word);
    if (!room || !room->Plays(bot) || room->Current() != bot || room->Action() != "drawing" ||
        document == roster_.drawings.end())
        return Refusal(RefusedByRules, "It is not the bot's turn to draw");
    const auto offered = record::TextsOf(room->info.contains("words") ? room->info["words"] : Json());
    auto pos = std::find(offered.begin(), offered.end(), word);
    if (pos == offered.end())
        return Refusal(RefusedByRules, "That word was not offered");
    auto parsed = CheckDrawingDocument(document->second);
    if (!parsed)
        return Refusal(backend::Malformed, parsed.error());

    const int64_t now = context_.nowMillis();
    Outcome outcome;
    Json& update = outcome.rule.update;
    const std::string drawingId =
        std::to_string(LibraryFirstId + std::distance(roster_.drawings.begin(), document));
    const std::string storagePath = StorageJsonPath(bot, LibraryRoom, drawingId);
    const auto file = context_.storage.FileOf(storagePath);
    std::error_code error;
    // The library file is the same each time the bot draws this word, so it is written only if it
    // is not there yet.
    if (!file || !std::filesystem::exists(*file, error))
        outcome.storage.emplace_back(storagePath, document->second);

    // The document in the database form of a bot drawing: strokes under "0", "1", ..., and the canvas keys.
    Json drawing = Json::object();
    // Counts strokes only: for a stroke, a canvas element and another stroke the keys are "0",
    // "_canvas" and "1", with no gap in the numbers.
    int index = 0;
    for (const auto& element : *parsed) {
        if (element.is_object() && element.contains("_canvas")) {
            drawing["_canvas"] = element["_canvas"];
            drawing["_canvasImage"] = element.contains("_canvasImage") ? element["_canvasImage"] : element["_canvas"];
        } else {
            drawing[std::to_string(index++)] = element;
        }
    }
    if (!drawing.contains("_canvas"))
        drawing["_canvas"] = "#ffffff", drawing["_canvasImage"] = "#FFFFFF";
    // Replaces the bot's whole previous drawing, emoji included. origRoomId tells that the file
    // lies under the library's name instead of this room's.
    update[RoomPath(roomId, "lastDrawingData/" + bot)] = {
        {"word", word}, {"drawing", std::move(drawing)}, {"drawingId", drawingId}, {"origRoomId", LibraryRoom}};
    update[HistoryPath(roomId, bot) + "/" + drawingId] = {{"word", word}};

    const std::string human = room->Other(bot);
    // Set here because a bot does not go through SelectWord, and set before WriteTurn so that it
    // is saved with the turn.
    room->info["wordToGuess"] = word;
    room->info["playerAction"] = "guessing";
    room->info["currentPlayer"] = human;
    room->info.erase("words");
    WriteTurn(*room, update, now);
    const std::string name = TextOf(room->info["users"][bot], "displayName");
    outcome.pushes.push_back({human, roomId, name + " sent you a drawing!"});
    return outcome;
}

// Carries out an Outcome in a fixed order: files, database, pushes, bot turn, streak timer. Files
// go first so that the database does not name a drawing that failed to store. A failed step ends
// the call with a refusal, so nobody is notified of a change that was not saved. A refused Outcome
// is answered without doing anything.
ApiResult SoloRules::Apply(Outcome outcome)
{
    if (outcome.rule.result.success != 0)
        return outcome.rule.result;
    for (const auto& [path, bytes] : outcome.storage)
        if (auto written = context_.storage.Write(path, bytes); !written) {
            ServerLog("a solo drawing could not be stored: " + written.error());
            return Refuse(backend::Malformed, "The drawing could not be saved");
        }
    if (!outcome.rule.update.empty())
        if (auto written = context_.db.ServerUpdate(outcome.rule.update); !written) {
            ServerLog("a solo update failed: " + written.error());
            return Refuse(backend::Malformed, "The change could not be saved");
        }
    for (const auto& push : outcome.pushes) {
        if (BotRoster::IsBotUid(push.uid))
            continue;
        context_.push.SendToUid(push.uid, {{"action", "enterRoom"}, {"roomType", "async"}, {"roomId", push.roomId}},
                                {{"title", "Quillora"}, {"body", push.text}});
    }
    // Comes after the update, so the handler finds the room already in the bot's turn. Without a
    // handler set, the bot simply does not move.
    if (!outcome.botTurnRoom.empty() && onBotTurn)
        onBotTurn(outcome.botTurnRoom);
    // A new streak end may come before the one the timer waits for.
    if (outcome.streakMoved)
        Sweep();
    return outcome.rule.result;
}

// Resets the streaks that have ended and waits for the earliest one still running. At second 1000,
// ends of 900, 1000, 1200 and 1500 give two resets and a timer for 1200.
void SoloRules::Sweep()
{
    const int64_t now = context_.nowMillis() / 1000;
    const Json rooms = context_.db.Read("asyncPlay/rooms");
    Json update = Json::object();
    // Keeps this value when no streak is running, which stands for no deadline.
    int64_t next = std::numeric_limits<int64_t>::max();
    if (rooms.is_object())
        for (const auto& [id, node] : rooms.items()) {
            // Built from the node already read, which saves loading each room again. The id check
            // matters because the id goes back into paths below.
            std::optional<Room> room = node.is_object() && node.contains("roomInfo") && record::IsPlainId(id)
                                           ? std::optional<Room>(Room{id, node["roomInfo"], {}})
                                           : std::nullopt;
            if (!room || !room->info.is_object())
                continue;
            room->uids = record::TextsOf(room->info.contains("uids") ? room->info["uids"] : Json());
            const Json streak = StreakOf(room->info);
            const int64_t expiry = streak["expiryTime"].get<int64_t>();
            // There is nothing to reset, and rooms reset by an earlier run are not written again.
            if (streak["count"].get<int64_t>() == 0 || expiry <= 0)
                continue;
            if (expiry > now) {
                next = std::min(next, expiry);
                continue;
            }
            room->info["streak"] = {{"count", 0}, {"expiryTime", 0}};
            update[RoomPath(id, "roomInfo/streak")] = room->info["streak"];
            // The lobby copies are changed on their own path rather than through WriteTurn, which
            // would give the room a new sorting key and move it up the list though nobody played.
            for (const auto& uid : room->uids)
                if (!BotRoster::IsBotUid(uid))
                    update[EntryPath(uid, room->Type(), id) + "/streak"] = room->info["streak"];
        }
    if (!update.empty())
        if (auto written = context_.db.ServerUpdate(update); !written)
            ServerLog("the solo streak timer could not write: " + written.error());
    Schedule(next, now);
}

// When the wait ends, Sweep runs and calls this again, which keeps the timer going. The callback
// holds this object's address, so the object must stay in place while a wait is pending.
void SoloRules::Schedule(int64_t nextDeadlineSeconds, int64_t nowSeconds)
{
    timer_.WaitUntil(nextDeadlineSeconds, nowSeconds, [this] { Sweep(); });
}

} // namespace backend
