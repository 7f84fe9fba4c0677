#pragma once

#include "game/foundation/CloudApiTypes.h"
#include "game/modes/solo/SoloDrawingHandOver.h"

#include "engine/core/Singleton.h"
#include "engine/json/Json.h"

#include <functional>
#include <optional>
#include <string>

namespace quillora {

// How solo mode talks to the server side: the "asyncRooms" REST operations, the reads, queries and writes under
// /asyncPlay, and the hand-over of a submitted drawing (SoloDrawingHandOver). One component of the scene
// "GamePlaySolo"; every request and read runs on it and ends with it, so a reply that arrives after the scene has
// gone is dropped.
//
// REST: "<CloudUrl>/asyncRooms/<id>/<operation>", the id being the own uid (create and join) or the room id
// (Globals::SoloRoomDetails.RoomId, or the one given). Body keys go out in the order given; "displayName" and
// "avatarUrl" are the signed-in player's. One re-send after a token refresh. Every callback gets the raw reply text.
class SoloCloudApis : public engine::Singleton<SoloCloudApis> {
public:
    // (list index, the query's children as one object, none when the list is empty or the query failed).
    using ActiveRoomsCallback = std::function<void(int listIndex, std::optional<engine::Json> rooms)>;
    // The node read, none when it is empty or the read failed.
    using NodeCallback = std::function<void(std::optional<engine::Json> node)>;
    // {"roomCode": text} or {"roomUrl": text}.
    using RoomDetailCallback = std::function<void(const engine::Json& detail)>;
    using EmojiCallback = std::function<void(int emojiId)>;

    SoloCloudApis();

    // "createPublic": "source" = "newGamePopup", "displayName", "avatarUrl", "publicGamesPlayed".
    void JoinPublicRoom(ApiCallback callback);
    // "createPublic" with a recent player: "opponentDetails" {"uid", "displayName", "avatarUrl"}, "source" =
    // "recentUsers", "displayName", "avatarUrl", "publicGamesPlayed".
    void JoinPublicRoomWithOnlinePlayer(const engine::Json& opponentDetails, ApiCallback callback);
    // "createPrivate": "uid", "displayName", "avatarUrl", and "opponentId" only with a friend.
    void CreatePrivateRoom(ApiCallback callback, const std::optional<std::string>& friendUid = std::nullopt);
    // "joinPrivate": "roomCode", "displayName", "avatarUrl".
    void JoinRoomWithCode(const std::string& roomCode, ApiCallback callback);
    // "selectWord": "wordToGuess", "isCustomWord", "selectedWordPos" (-1 for a custom word).
    void SetSelectedWord(const std::string& word, int position, ApiCallback callback, bool isCustom);
    // "drawingDone", multipart: "publicGamesPlayed", "roomType", "isFirstGame", "word", "extra" (the details as
    // JSON text), "displayName", "avatarUrl", "isNewGameRequestsAllowed", "opponentId" (JSON null without one);
    // files "drawingJson" and "drawingImage", the room's drawing document and picture. The room type is the entered
    // room's own; "isFirstGame" is true for the first public drawing the device submits, and stays true for the
    // next try until a submission is accepted.
    void SubmitDrawing(ApiCallback callback, const engine::Json& drawingDetails);
    // "guessDone": "roomType", "opponentId", "wordGuessed", "displayName", "avatarUrl", "isNewGameRequestsAllowed".
    void SubmitGuess(ApiCallback callback);
    // "giveUpGuessing": "roomType", "opponentId", "displayName", "avatarUrl", "word".
    void GiveUpGuessing(ApiCallback callback);
    // "processDrawReward": "isRewardFromAd".
    void ClaimDrawingReward(bool fromAd, ApiCallback callback);
    // "deleteRoom" of the given room, no body.
    void DeleteRoom(const std::string& roomId, ApiCallback callback);
    // "getLatestDrawingIdInRoom": "uid", "word"; the hand-over's lookup of a drawing id.
    void GetLatestDrawingIdForRoom(const std::string& uid, const std::string& word, ApiCallback callback);
    // "nudgeUser" of the given room: "selfDisplayName", "opponentId", "roomId", "playerAction". The callback may be
    // empty.
    void Nudge(const std::string& opponentUid, const std::string& roomId, const std::string& playerAction,
               ApiCallback callback = nullptr);

    // The lobby lists: /asyncPlay/activeRooms/<own uid>/<"public"|"private">Rooms ordered by "sortingKey" + turn
    // ("MyTurn" or "OpponentsTurn"), from the cursor, ten at most. With afterRoomId the page starts after the room
    // (cursor, afterRoomId) in the database's order (sort key, then room id), so rooms that share a key are paged
    // through one by one. A failed query logs "GetActiveRoom task is faulted" and still answers, with none.
    void GetActiveRooms(int listIndex, double cursor, const std::string& roomType, const std::string& turn,
                        ActiveRoomsCallback callback, const std::optional<std::string>& afterRoomId = std::nullopt);
    // Ten recent players from /asyncPlay/recentUsers/users, ordered by key from a random start in 11..91. A failed
    // query logs "GetOnlinePlayers task is faulted" and answers none.
    void GetOnlinePlayers(NodeCallback callback);
    // The room's "roomCode" and "roomUrl", one callback per read; a failed read or a missing value gives "".
    void GetRoomDetails(const std::string& roomId, RoomDetailCallback callback);
    // The emoji the opponent sent for the player's last drawing in the current room (0 when none). A failed read
    // logs "GetEmoji task is faulted. Ignoring." and calls nothing.
    void GetSentEmoji(EmojiCallback callback);
    // The emoji for the opponent's last drawing in the current room; not awaited.
    void SetSentEmoji(int emojiId);

    // Fetches uid's last drawing in the current room into Globals::SoloRoomDetails (see SoloDrawingHandOver).
    void GetDrawingData(const std::string& uid);

private:
    SoloDrawingHandOver handOver_;
};

} // namespace quillora
