#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"
#include "engine/json/Json.h"
#include "engine/json/JsonView.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace quillora {

// The solo lobby: one card per active room of the player, from four paged database lists (private and public rooms,
// each split into my turn and their turn), load more while a list may hold further rooms, and the buttons that
// start a public game, create a private room, join by code, and show the rules and the recent-players help.
//
// A list is paged by (sort key, room id), the database's own order, so rooms that share a sort key across a page
// boundary are all listed; load more is offered when a list returned a full page.
class SoloJoinOptions : public engine::Singleton<SoloJoinOptions> {
public:
    enum RoomDataType { PublicMyTurn = 0, PublicOpponentsTurn = 1, PrivateMyTurn = 2, PrivateOpponentsTurn = 3 };

    // The paging cursor of a list: the last room listed, by its sort key and id (no id before the first page).
    struct Cursor {
        int64_t sortKey = 0;
        std::optional<std::string> roomId;
    };

    // Scene data.
    engine::Ref<engine::GameObject> GoHideAllObjects;
    engine::Ref<engine::GameObject> GoBtnLoadMoreRooms;
    engine::Ref<engine::GameObject> ActiveRoomScrollView;
    engine::Template PrefabActiveRoom;
    engine::Template GoPrefabPopupSoloRules;
    engine::Template PopupJoinWithCode;  // the menu's join-with-code popup
    engine::Ref<engine::GameObject> GoPopupStreakIntro;
    engine::Ref<engine::GameObject> GoPopupStreakDetails;

    // State of one lobby visit.
    int numActiveRoomNodesFetched = 0;
    bool isFirstQuery = true;
    bool isLoadMoreButtonToBeShown = false;
    bool isStreakIntroToBeShown = false;
    bool isMorePublicRoomsAvailable = false;
    bool isMorePrivateRoomsAvailable = false;
    std::array<std::optional<engine::Json>, 4> allRoomsData;
    std::array<Cursor, 4> cursorPos;

    static constexpr float kPollSeconds = 0.5f;
    static constexpr float kHideLoaderIfStuckSeconds = 6;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void GotActiveRooms(int listIndex, std::optional<engine::Json> rooms);
    void JoinPublicRoom();
    void CreatePrivateRoom();
    void BtnLoadMoreRoomsClicked();
    void ShowStreakDetails(int64_t expiryTime, int count);
    void HideStreakIntroPopup();
    void ShowPopupSoloRules();
    void ShowPopupJoinWithCode();
    void ShowOnlinePlayersHelp();

    // A sort key as a signed 64-bit integer: the nearest, ties to even; out of range clamps.
    static int64_t SortKey(double value);
    // The data a room card takes, from one entry of a list: "roomId", "opponentUid", "displayName", "avatarUrl",
    // "playerAction", "isMyTurn", "isStreakEnabled", "streak" {"count", "expiryTime"} (only with a count of at
    // least 1) and "roomType", in this order.
    static engine::Json CardData(const std::string& roomId, const engine::JsonView& entry, int listIndex,
                                 const std::string& ownUid);

private:
    engine::Routine FirstLoad();
    void HideLoaderIfStuck();
    void Query(int listIndex);
    void PopulateActiveRooms();
    // Adds the list's cards; true when it returned a full page, so it may hold more.
    bool AddActiveRooms(int listIndex, const std::string& turn);
};

} // namespace quillora
