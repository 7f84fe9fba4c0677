/*
 * Talks to the server for the solo mode in two ways: POST requests that change rooms, and direct
 * database reads for lists and small values. Most room requests take the room, opponent and word
 * from Globals::SoloRoomDetails at the moment of the call, so that record must describe the right
 * room first. Requests run as routines of this component and pass the raw reply text to the
 * callback. Database reads are owned by this component, and how they report failure differs from
 * method to method.
 */
#include "game/modes/solo/SoloCloudApis.h"

#include "game/account/FirebaseManager.h"
#include "game/drawing/UtilsDrawing.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsGameState.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsRest.h"

#include "engine/core/Random.h"
#include "engine/json/JsonView.h"

#include <utility>
#include <vector>

namespace quillora {

namespace {

using engine::Json;
using Snapshot = services::db::Snapshot;

// Room "r1" with "guessDone" ends in "/asyncRooms/r1/guessDone". The id is a room id or, for
// creating and joining, the player's own uid, as no room is known yet.
std::string AsyncRoomsUrl(const std::string& id, const char* operation)
{
    return Constants::Cloud::CloudUrl() + "/asyncRooms/" + id + "/" + operation;
}
std::string OwnUrl(const char* operation) { return AsyncRoomsUrl(Config::Uid(), operation); }
std::string RoomUrl(const char* operation)
{
    return AsyncRoomsUrl(Globals::SoloRoomDetails.RoomId.value_or(""), operation);
}

// A missing value is sent as JSON null, so the field is still present in the body, unlike one that
// is left out.
Json OptionalText(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }
Json DisplayName() { return OptionalText(Globals::MyUser.DisplayName); }
Json AvatarUrl() { return OptionalText(Globals::MyUser.AvatarUrl); }
Json OpponentId() { return OptionalText(Globals::SoloRoomDetails.OpponentUid); }
Json WordToGuess() { return OptionalText(Globals::SoloRoomDetails.WordToGuess); }

// "public" or "private" of the room that is shown: the record's own type. Until a record has been read (a reply
// without one), the type of the create or join that started the room.
std::string EnteredRoomType()
{
    const auto& cloudType = Globals::SoloRoomDetails.RoomTypeCloudData;
    return cloudType && !cloudType->empty() ? *cloudType : Utils::GetSoloRoomTypeString();
}

bool IsAccepted(const std::string& reply)
{
    auto parsed = engine::ParseJson(reply);
    // A success value of 0 means accepted: {"success":0} passes, {"success":1} does not. The field
    // must be present, so that a reply lacking it is not taken for 0. Text that is not JSON is
    // refused too.
    return parsed && engine::JsonView(*parsed).Has("success") && engine::JsonView(*parsed)["success"].AsInt() == 0;
}

// The children of a query window as one object, none when there are none.
std::optional<Json> WindowObject(const Snapshot& window)
{
    // A node without children is reported like a missing one, so callers have a single empty case
    // to handle.
    if (!window.Exists() || window.ChildrenCount() == 0)
        return std::nullopt;
    return *window.Value();
}

} // namespace

// The helper receives this object while it is still being built, so its constructor may keep the
// reference but must not use the component yet.
SoloCloudApis::SoloCloudApis() : handOver_(*this) {}

void SoloCloudApis::JoinPublicRoom(ApiCallback callback)
{
    Json body = Json::object();
    body["source"] = "newGamePopup";
    body["displayName"] = DisplayName();
    body["avatarUrl"] = AvatarUrl();
    body["publicGamesPlayed"] = Config::NumSoloGamesPlayed();
    (void)StartRoutine(Utils::SendPostRequest(OwnUrl("createPublic"), std::move(body), std::move(callback), 1));
}

void SoloCloudApis::JoinPublicRoomWithOnlinePlayer(const Json& opponentDetails, ApiCallback callback)
{
    const engine::JsonView opponent(opponentDetails);
    // The details are rebuilt from three fields, so anything else in the given entry is not sent.
    // The operation is the same as in JoinPublicRoom; the opponent and the source tell the two
    // apart.
    Json details = Json::object();
    details["uid"] = opponent["uid"].Text();
    details["displayName"] = opponent["displayName"].Text();
    details["avatarUrl"] = opponent["avatarUrl"].Text();
    Json body = Json::object();
    body["opponentDetails"] = std::move(details);
    body["source"] = "recentUsers";
    body["displayName"] = DisplayName();
    body["avatarUrl"] = AvatarUrl();
    body["publicGamesPlayed"] = Config::NumSoloGamesPlayed();
    (void)StartRoutine(Utils::SendPostRequest(OwnUrl("createPublic"), std::move(body), std::move(callback), 1));
}

void SoloCloudApis::CreatePrivateRoom(ApiCallback callback, const std::optional<std::string>& friendUid)
{
    Json body = Json::object();
    body["uid"] = Config::Uid();
    body["displayName"] = DisplayName();
    body["avatarUrl"] = AvatarUrl();
    // Without a friend the field is left out altogether rather than sent as null.
    if (friendUid)
        body["opponentId"] = *friendUid;
    (void)StartRoutine(Utils::SendPostRequest(OwnUrl("createPrivate"), std::move(body), std::move(callback), 1));
}

void SoloCloudApis::JoinRoomWithCode(const std::string& roomCode, ApiCallback callback)
{
    Json body = Json::object();
    body["roomCode"] = roomCode;
    body["displayName"] = DisplayName();
    body["avatarUrl"] = AvatarUrl();
    (void)StartRoutine(Utils::SendPostRequest(OwnUrl("joinPrivate"), std::move(body), std::move(callback), 1));
}

void SoloCloudApis::SetSelectedWord(const std::string& word, int position, ApiCallback callback, bool isCustom)
{
    Json body = Json::object();
    body["wordToGuess"] = word;
    body["isCustomWord"] = isCustom;
    // A custom word has no place among the offered words, so -1 is sent whatever position the
    // caller passed.
    body["selectedWordPos"] = isCustom ? -1 : position;
    (void)StartRoutine(Utils::SendPostRequest(RoomUrl("selectWord"), std::move(body), std::move(callback), 1));
}

void SoloCloudApis::SubmitDrawing(ApiCallback callback, const Json& drawingDetails)
{
    const std::string roomType = EnteredRoomType();
    // Decided once, when sending, and used again when the reply comes. A drawing in a private room
    // does not use up the first public game.
    const bool isFirstGame = roomType == "public" && Config::IsSoloFirstPublicGame();
    Json body = Json::object();
    body["publicGamesPlayed"] = Config::NumSoloGamesPlayed();
    body["roomType"] = roomType;
    body["isFirstGame"] = isFirstGame;
    body["word"] = WordToGuess();
    // The details travel as JSON text inside a string field, not as a nested object.
    body["extra"] = engine::Dump(drawingDetails);
    body["displayName"] = DisplayName();
    body["avatarUrl"] = AvatarUrl();
    body["isNewGameRequestsAllowed"] = Config::IsNewGameRequestsAllowed();
    body["opponentId"] = OpponentId();

    const std::string roomId = Globals::SoloRoomDetails.RoomId.value_or("");
    // The two paths and the two field names in the request are matched by position: the JSON file
    // first, the image second. A change to one list must be made in the other.
    auto json = Utils::GetDrawingJsonFilePath(roomId);
    auto image = Utils::GetDrawingImageFilePath(roomId);
    // A room id that cannot name a file still goes out, as a request the client's failure path answers.
    std::vector<std::string> paths{json ? *json : std::string(), image ? *image : std::string()};
    // The first public drawing counts as sent only once the server has taken it.
    ApiCallback reply = [isFirstGame, callback = std::move(callback)](const std::string& text) {
        // The setting is changed before the caller's callback runs, so the callback already sees
        // the new value. After a refused or unreadable reply it stays, and the next public drawing
        // is sent as the first again.
        if (isFirstGame && IsAccepted(text))
            Config::SetIsSoloFirstPublicGame(false);
        if (callback)
            callback(text);
    };
    (void)StartRoutine(Utils::SendPostRequestWithFile(RoomUrl("drawingDone"), std::move(body), std::move(reply),
                                                      std::vector<std::string>{"drawingJson", "drawingImage"},
                                                      std::move(paths), 1));
}

void SoloCloudApis::SubmitGuess(ApiCallback callback)
{
    Json body = Json::object();
    body["roomType"] = EnteredRoomType();
    body["opponentId"] = OpponentId();
    // This is the room's word from the shared record; the method takes no typed text from the
    // caller.
    body["wordGuessed"] = WordToGuess();
    body["displayName"] = DisplayName();
    body["avatarUrl"] = AvatarUrl();
    body["isNewGameRequestsAllowed"] = Config::IsNewGameRequestsAllowed();
    (void)StartRoutine(Utils::SendPostRequest(RoomUrl("guessDone"), std::move(body), std::move(callback), 1));
}

void SoloCloudApis::GiveUpGuessing(ApiCallback callback)
{
    Json body = Json::object();
    // Takes the type from the room's record alone: without one, null is sent, not the fallback
    // that EnteredRoomType gives the other two submissions.
    body["roomType"] = OptionalText(Globals::SoloRoomDetails.RoomTypeCloudData);
    body["opponentId"] = OpponentId();
    body["displayName"] = DisplayName();
    body["avatarUrl"] = AvatarUrl();
    body["word"] = WordToGuess();
    (void)StartRoutine(Utils::SendPostRequest(RoomUrl("giveUpGuessing"), std::move(body), std::move(callback), 1));
}

void SoloCloudApis::ClaimDrawingReward(bool fromAd, ApiCallback callback)
{
    Json body = Json::object();
    // The request says only how the reward was earned; no amount is sent.
    body["isRewardFromAd"] = fromAd;
    (void)StartRoutine(Utils::SendPostRequest(RoomUrl("processDrawReward"), std::move(body), std::move(callback), 1));
}

// The room is a parameter here and in Nudge, because a lobby action can concern a room other than
// the one in Globals::SoloRoomDetails.
void SoloCloudApis::DeleteRoom(const std::string& roomId, ApiCallback callback)
{
    (void)StartRoutine(
        Utils::SendPostRequest(AsyncRoomsUrl(roomId, "deleteRoom"), Json(), std::move(callback), 1));
}

void SoloCloudApis::GetLatestDrawingIdForRoom(const std::string& uid, const std::string& word, ApiCallback callback)
{
    Json body = Json::object();
    body["uid"] = uid;
    body["word"] = word;
    (void)StartRoutine(
        Utils::SendPostRequest(RoomUrl("getLatestDrawingIdInRoom"), std::move(body), std::move(callback), 1));
}

void SoloCloudApis::Nudge(const std::string& opponentUid, const std::string& roomId, const std::string& playerAction,
                          ApiCallback callback)
{
    // The reply is handed on unjudged; ActiveRoomPrefab decides from it which message the player
    // sees.
    Json body = Json::object();
    body["selfDisplayName"] = DisplayName();
    body["opponentId"] = opponentUid;
    body["roomId"] = roomId;
    body["playerAction"] = playerAction;
    (void)StartRoutine(Utils::SendPostRequest(AsyncRoomsUrl(roomId, "nudgeUser"), std::move(body), std::move(callback), 1));
}

void SoloCloudApis::GetActiveRooms(int listIndex, double cursor, const std::string& roomType, const std::string& turn,
                                   ActiveRoomsCallback callback, const std::optional<std::string>& afterRoomId)
{
    // The type "public" selects the child "publicRooms", and the turn text completes the name of
    // the field to sort by.
    const std::string path = "/asyncPlay/activeRooms/" + Config::Uid() + "/" + roomType + "Rooms";
    // The first page starts at the cursor, including it. A later page starts after the pair of
    // cursor and room id, so rooms that share one sorting value are neither repeated nor skipped
    // at the page border.
    const auto ordered = FirebaseManager::GetPathReference(path).OrderByChild("sortingKey" + turn);
    (afterRoomId ? ordered.StartAfter(cursor, afterRoomId) : ordered.StartAt(cursor))
        .LimitToFirst(Constants::GamePlaySolo::NumActiveRoomsToFetchInQuery)
        .GetValue(engine::Owner(this))
        .Then(engine::Owner(this), [listIndex, callback](const engine::Future<Snapshot>& read) {
            if (!read.IsCompleted()) {
                Utils::LogError("GetActiveRoom task is faulted");
                Utils::LogDev("Active rooms query failed: " + read.Error());
            }
            // The callback also runs after a failed read, with none, which looks the same as an
            // empty list. The list index is handed back so that the caller can match answers that
            // arrive out of order.
            if (callback)
                callback(listIndex, read.IsCompleted() ? WindowObject(read.GetValue()) : std::nullopt);
        });
}

void SoloCloudApis::GetOnlinePlayers(NodeCallback callback)
{
    // A random starting key varies the players offered from call to call. A start near the end of
    // the list can yield fewer than the number asked for.
    const int start = engine::Random::Range(Constants::GamePlaySolo::MinIndexForRecentPlayers,
                                            Constants::GamePlaySolo::MaxIndexForRecentPlayers);
    FirebaseManager::GetPathReference("/asyncPlay/recentUsers/users")
        .OrderByKey()
        .StartAt(std::to_string(start))
        .LimitToFirst(Constants::GamePlaySolo::NumOnlinePlayersToShow)
        .GetValue(engine::Owner(this))
        .Then(engine::Owner(this), [callback](const engine::Future<Snapshot>& read) {
            if (!read.IsCompleted()) {
                Utils::LogError("GetOnlinePlayers task is faulted");
                Utils::LogDev("Recent players query failed: " + read.Error());
            }
            // As in GetActiveRooms, a failure and an empty window both arrive as none.
            if (callback)
                callback(read.IsCompleted() ? WindowObject(read.GetValue()) : std::nullopt);
        });
}

void SoloCloudApis::GetRoomDetails(const std::string& roomId, RoomDetailCallback callback)
{
    // Two separate reads, so the callback runs once per key, in whichever order the answers come.
    // The invitation in ActiveRoomPrefab counts on hearing about both.
    for (const char* key : {"roomCode", "roomUrl"}) {
        const std::string name = key;
        FirebaseManager::GetPathReference("/asyncPlay/rooms/" + roomId + "/roomInfo/" + name)
            .GetValue(engine::Owner(this))
            .Then(engine::Owner(this), [name, callback](const engine::Future<Snapshot>& read) {
                Json detail = Json::object();
                if (read.IsCompleted()) {
                    detail[name] = read.GetValue().View().Text();
                } else {
                    Utils::LogError("GetRoomDetails task is faulted");
                    // Empty text stands for a failed read, so a caller waiting for both keys is
                    // not left waiting.
                    detail[name] = "";
                }
                if (callback)
                    callback(detail);
            });
    }
}

void SoloCloudApis::GetSentEmoji(EmojiCallback callback)
{
    // Read under the player's own uid, while SetSentEmoji writes under the opponent's: what one
    // player sends is what the other's client finds here.
    const std::string path = "/asyncPlay/rooms/" + Globals::SoloRoomDetails.RoomId.value_or("") +
                             "/lastDrawingData/" + Config::Uid() + "/emoji";
    FirebaseManager::GetPathReference(path)
        .GetValue(engine::Owner(this))
        .Then(engine::Owner(this), [callback](const engine::Future<Snapshot>& read) {
            if (!read.IsCompleted()) {
                Utils::LogError("GetEmoji task is faulted. Ignoring.");
                // Unlike the list reads above, a failure here does not reach the callback, so
                // callers must not wait for an answer.
                return;
            }
            if (callback)
                callback(read.GetValue().View().AsInt());
        });
}

void SoloCloudApis::SetSentEmoji(int emojiId)
{
    // The result of the write is dropped, so the caller does not learn whether it was stored.
    const std::string path = "/asyncPlay/rooms/" + Globals::SoloRoomDetails.RoomId.value_or("") +
                             "/lastDrawingData/" + Globals::SoloRoomDetails.OpponentUid.value_or("") + "/emoji";
    (void)FirebaseManager::GetPathReference(path).SetValue(emojiId);
}

// Only starts the work; the method returns nothing and takes no callback, so the outcome has to
// come by way of handOver_.
void SoloCloudApis::GetDrawingData(const std::string& uid) { handOver_.Start(uid); }

} // namespace quillora
