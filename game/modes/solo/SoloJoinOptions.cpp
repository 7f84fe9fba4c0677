/*
 * Fetches four room lists at once, turns their entries into cards and pages each list with its own
 * cursor. Start sends one query per list, and the replies arrive in GotActiveRooms in whatever
 * order they finish. During the first load they are only stored and counted, while FirstLoad polls
 * until all four are in; later replies are shown as they come. PopulateActiveRooms goes through
 * all four lists each time, and AddActiveRooms empties each stored reply as it uses it. Joining or
 * creating a room records the room type first and passes the reply to SoloGamePlayHandler.
 */
#include "game/modes/solo/SoloJoinOptions.h"

#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/UtilsAnalytics.h"
#include "game/foundation/UtilsGameState.h"
#include "game/foundation/UtilsLog.h"
#include "game/modes/solo/ActiveRoomPrefab.h"
#include "game/modes/solo/SoloCloudApis.h"
#include "game/modes/solo/SoloGamePlayHandler.h"
#include "game/modes/solo/SoloHooks.h"
#include "game/modes/solo/SoloScreen.h"

#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/json/JsonView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace quillora {

namespace {

using SoloScreen::SetShown;
using SoloScreen::ShowLoading;

using engine::Json;
using engine::JsonView;

SoloCloudApis* Cloud() { return SoloCloudApis::Instance(); }
// The handler is looked up when the reply arrives, so a reply that comes when there is none is
// dropped.
void ReplyToRoomJoined(const std::string& reply)
{
    if (auto* handler = SoloGamePlayHandler::Instance())
        handler->RoomJoined(reply);
}
// These two functions rely on the numbering of RoomDataType: 2 and up is private, even is the
// player's turn. Index 3, for example, gives "private" and "OpponentsTurn".
const char* RoomType(int listIndex) { return listIndex >= 2 ? "private" : "public"; }
const char* Turn(int listIndex) { return listIndex % 2 == 0 ? "MyTurn" : "OpponentsTurn"; }

} // namespace

int64_t SoloJoinOptions::SortKey(double value)
{
    // NaN fails both range tests below and would reach the cast, where converting it is undefined.
    if (std::isnan(value))
        return 0;
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    const double rounded = std::nearbyint(value);
    // As a double this literal is exactly 2^63, one more than the largest int64_t. The test must
    // therefore be >=, since casting 2^63 itself would overflow.
    if (rounded >= 9.2233720368547758e18)
        return std::numeric_limits<int64_t>::max();
    if (rounded <= -9.2233720368547758e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(rounded);
}

Json SoloJoinOptions::CardData(const std::string& roomId, const JsonView& room, int listIndex, const std::string& ownUid)
{
    Json data = Json::object();
    data["roomId"] = roomId;
    // A room without an opponent gets the friend placeholder name and avatar, with an empty uid.
    if (room.Has("opponentId")) {
        data["opponentUid"] = room["opponentId"].Text();
        data["displayName"] = room["opponentDisplayName"].Text();
        data["avatarUrl"] = room["opponentAvatarUrl"].Text();
    } else {
        data["opponentUid"] = "";
        data["displayName"] = Constants::GamePlaySolo::FriendDisplayName;
        data["avatarUrl"] = Constants::GamePlaySolo::FriendAvatarUrl;
    }
    data["playerAction"] = room["playerAction"].Text();
    // Read from the room itself, whereas roomType below follows from the list the room came in.
    data["isMyTurn"] = room["currentPlayer"].Text() == ownUid;
    data["isStreakEnabled"] = false;
    if (room["streak"]["count"].AsInt() >= 1) {
        data["isStreakEnabled"] = true;
        Json streak = Json::object();
        streak["count"] = room["streak"]["count"].AsInt();
        streak["expiryTime"] = room["streak"]["expiryTime"].AsLong();
        data["streak"] = streak;
    }
    data["roomType"] = RoomType(listIndex);
    return data;
}

void SoloJoinOptions::OnEnable() { Globals::IsInGameLobbyPartySolo = true; }
void SoloJoinOptions::OnDisable() { Globals::IsInGameLobbyPartySolo = false; }

void SoloJoinOptions::Start()
{
    SetShown(GoHideAllObjects, true);
    ShowLoading(true);
    for (int list = 0; list < 4; ++list)
        Query(list);
    (void)StartRoutine(FirstLoad());
}

void SoloJoinOptions::Query(int listIndex)
{
    SoloCloudApis* cloud = Cloud();
    if (!cloud) {
        Utils::LogError("SoloCloudApis is not in the scene");
        // Answering with no rooms still counts this list, so FirstLoad can reach four instead of
        // polling without end.
        GotActiveRooms(listIndex, std::nullopt);
        return;
    }
    const Cursor& cursor = cursorPos[static_cast<size_t>(listIndex)];
    cloud->GetActiveRooms(
        listIndex, static_cast<double>(cursor.sortKey), RoomType(listIndex), Turn(listIndex),
        [this](int list, std::optional<Json> rooms) { GotActiveRooms(list, std::move(rooms)); }, cursor.roomId);
}

engine::Routine SoloJoinOptions::FirstLoad()
{
    // This timer only lifts the loader. The loop below keeps waiting, so replies that come after
    // it are still shown once all four are in.
    Invoke("HideLoaderIfStuck", kHideLoaderIfStuckSeconds, [this] { HideLoaderIfStuck(); });
    while (numActiveRoomNodesFetched < 4)
        co_await engine::WaitForSeconds(kPollSeconds);
    CancelInvoke("HideLoaderIfStuck");
    // From here on GotActiveRooms shows each reply itself instead of counting it.
    isFirstQuery = false;
    PopulateActiveRooms();
    // Has to follow PopulateActiveRooms, which sets isStreakIntroToBeShown when it meets a room
    // with a streak.
    if (!Config::IsStreakIntroShown() && isStreakIntroToBeShown) {
        Config::SetIsStreakIntroShown(true);
        SetShown(GoPopupStreakIntro, true);
    }
}

void SoloJoinOptions::HideLoaderIfStuck()
{
    // All four replies may be in while FirstLoad is still between two polls. If the last comes at
    // 5.9 s, this timer can fire first, and it then leaves the loader to PopulateActiveRooms.
    if (numActiveRoomNodesFetched >= 4)
        return;
    Utils::LogProd("Active rooms fetch tasks are stuck. Removing loader.");
    ShowLoading(false);
    SetShown(GoHideAllObjects, false);
}

void SoloJoinOptions::GotActiveRooms(int listIndex, std::optional<Json> rooms)
{
    if (listIndex < 0 || listIndex > 3)
        return;
    allRoomsData[static_cast<size_t>(listIndex)] = std::move(rooms);
    // A failed query, which has no rooms, is counted too, so one failure does not hold back the
    // other lists.
    if (isFirstQuery) {
        ++numActiveRoomNodesFetched;
        return;
    }
    PopulateActiveRooms();
}

void SoloJoinOptions::PopulateActiveRooms()
{
    Utils::LogProd(std::string("In populateActiveRooms() with isFirstQuery: ") + (isFirstQuery ? "True" : "False"));
    SetShown(GoHideAllObjects, false);
    ShowLoading(false);
    if (!Config::IsSoloRulesPopupShown()) {
        Config::SetIsSoloRulesPopupShown(true);
        ShowPopupSoloRules();
    }
    isMorePublicRoomsAvailable = false;
    isMorePrivateRoomsAvailable = false;
    for (int list : {PrivateMyTurn, PublicMyTurn, PrivateOpponentsTurn, PublicOpponentsTurn}) {
        const bool more = AddActiveRooms(list, Turn(list));
        (list >= 2 ? isMorePrivateRoomsAvailable : isMorePublicRoomsAvailable) = true;
        // The flag is only ever raised here, because after load more the replies come one by one.
        // A full page in the first reply must not be undone by a short page in the next;
        // BtnLoadMoreRoomsClicked lowers it.
        isLoadMoreButtonToBeShown = isLoadMoreButtonToBeShown || more;
    }
    if (isLoadMoreButtonToBeShown && GoBtnLoadMoreRooms) {
        GoBtnLoadMoreRooms->SetActive(true);
        // Cards may have been added since the button was last placed, so it is moved behind its
        // siblings again.
        GoBtnLoadMoreRooms->transform().SetAsLastSibling();
    }
}

bool SoloJoinOptions::AddActiveRooms(int listIndex, const std::string& turn)
{
    std::optional<Json>& stored = allRoomsData[static_cast<size_t>(listIndex)];
    if (!stored)
        return false;
    struct Entry {
        int64_t key;
        std::string roomId;
        JsonView value;
    };
    // The reply is taken out of the array because every later reply runs through all four lists
    // again. If it stayed, its cards would be added a second time.
    const Json rooms = std::move(*stored);
    stored.reset();
    std::vector<Entry> entries;
    const JsonView view(rooms);
    for (const auto& [roomId, value] : view.Items())
        entries.push_back({SortKey(value["sortingKey" + turn].AsDouble()), roomId, value});
    // The last entry becomes the cursor, so the order must be by key and then by id. Entries (5,
    // "b"), (3, "z"), (5, "a") sort to z, a, b and leave the cursor at (5, "b").
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.key, a.roomId) < std::tie(b.key, b.roomId);
    });

    const std::string own = Config::Uid();
    for (const Entry& entry : entries) {
        const Json data = CardData(entry.roomId, entry.value, listIndex, own);
        if (data["isStreakEnabled"].get<bool>())
            isStreakIntroToBeShown = true;
        // Goes on to the next entry rather than returning, so the streak check, the cursor and the
        // full-page answer still cover the whole list.
        if (!PrefabActiveRoom || !ActiveRoomScrollView) {
            Utils::LogError("No room card template in this scene");
            continue;
        }
        engine::GameObject& card = engine::Instantiate(PrefabActiveRoom, *ActiveRoomScrollView);
        card.SetActive(true);
        if (auto* prefab = card.GetComponent<ActiveRoomPrefab>())
            prefab->SetData(data);
    }
    // An empty page leaves the cursor where it was instead of sending the list back to its start.
    if (!entries.empty())
        cursorPos[static_cast<size_t>(listIndex)] = Cursor{entries.back().key, entries.back().roomId};
    // A list that ends exactly on a full page also answers true; this can only be told apart by
    // another query.
    return static_cast<int>(entries.size()) >= Constants::GamePlaySolo::NumActiveRoomsToFetchInQuery;
}

void SoloJoinOptions::BtnLoadMoreRoomsClicked()
{
    // Lowered before the queries go out, so the button returns only if a reply to them is a full
    // page.
    isLoadMoreButtonToBeShown = false;
    SetShown(GoBtnLoadMoreRooms, false);
    if (isMorePublicRoomsAvailable) {
        Query(PublicMyTurn);
        Query(PublicOpponentsTurn);
    }
    if (isMorePrivateRoomsAvailable) {
        Query(PrivateMyTurn);
        Query(PrivateOpponentsTurn);
    }
}

void SoloJoinOptions::JoinPublicRoom()
{
    // Sent before the checks below, so taps that they stop are counted as well.
    Utils::SendAnalyticsEvent("BtnPlayPublicAsyncClicked");
    if (SoloHooks::GameStateEventPending())
        return;
    if (!Utils::IsTurnAvailable())
        return;
    Utils::LogProd("Starting public room.");
    ShowLoading(true);
    // Set before the request so that it is in place whenever the reply runs.
    Globals::SoloRoomDetails.RoomType = Constants::SoloRoomType::PublicJoined;
    if (auto* cloud = Cloud())
        cloud->JoinPublicRoom(ReplyToRoomJoined);
}

void SoloJoinOptions::CreatePrivateRoom()
{
    if (SoloHooks::GameStateEventPending())
        return;
    Utils::LogProd("Creating new private room.");
    ShowLoading(true);
    Globals::SoloRoomDetails.RoomType = Constants::SoloRoomType::PrivateCreated;
    if (auto* cloud = Cloud())
        cloud->CreatePrivateRoom(ReplyToRoomJoined);
}

void SoloJoinOptions::ShowStreakDetails(int64_t expiryTime, int count)
{
    // The values travel to the popup through Globals, so they are written before it is shown.
    Globals::RoomStreakEndingTimestamp = expiryTime;
    Globals::RoomCurrentStreakCount = count;
    SetShown(GoPopupStreakDetails, true);
}

void SoloJoinOptions::HideStreakIntroPopup() { SetShown(GoPopupStreakIntro, false); }

void SoloJoinOptions::ShowPopupSoloRules()
{
    // The parent is found by name, so the scene object has to keep the name "Canvas". If it or the
    // template is missing, the error is logged and no popup is created.
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    if (!GoPrefabPopupSoloRules || !canvas) {
        Utils::LogError("No solo rules popup in this scene");
        return;
    }
    engine::Instantiate(GoPrefabPopupSoloRules, *canvas).SetActive(true);
}

void SoloJoinOptions::ShowPopupJoinWithCode()
{
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    if (!PopupJoinWithCode || !canvas) {
        Utils::LogError("SoloJoinOptions: this scene cannot show the join-with-code popup");
        return;
    }
    engine::Instantiate(PopupJoinWithCode, *canvas);
}

void SoloJoinOptions::ShowOnlinePlayersHelp()
{
    if (auto* shell = SceneHandler::Instance())
        shell->AskQuestion("Online players", Constants::Messages::SoloOnlinePlayers, 2, "Settings", "Close",
                           Constants::PopupType::ShowSettings, std::nullopt, true);
}

} // namespace quillora
