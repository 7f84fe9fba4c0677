/*
 * Seeds active rooms and recent players in the database, opens the lobby and reads back what it
 * shows. Cards are taken from the scroll view's children, so the tests see the order on screen and
 * not an internal list. They cover sorting, paging through the load more button, streaks, the
 * recent players row and the code popup. The sort key and the card data are also tested directly
 * through static functions of SoloJoinOptions.
 */
#include "tests/game/solo/SoloScreensFixture.h"

#include "game/modes/solo/ActiveRoomPrefab.h"
#include "game/modes/solo/SoloJoinOptions.h"
#include "game/modes/solo/SoloOnlinePlayers.h"

#include "engine/core/Random.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Text.h"

namespace solotest {
namespace {

using quillora::ActiveRoomPrefab;
using quillora::SoloJoinOptions;

// One active-room entry: sort key of the turn named, "currentPlayer" the player for "MyTurn".
std::string Entry(const std::string& turn, double key, const std::string& extra = R"(,"opponentId":"o1","opponentDisplayName":"Opal","opponentAvatarUrl":"33")")
{
    // std::to_string writes six decimals, so 5.5 becomes 5.500000; it goes in without quotes and
    // stays a JSON number.
    std::string keyText = std::to_string(key);
    // The turn is part of the key's name, as in sortingKeyMyTurn. The extra text must start with a
    // comma or be empty, and passing one drops the default opponent, which some tests use to get a
    // room nobody has joined.
    return R"({"sortingKey)" + turn + R"(":)" + keyText + R"(,"playerAction":"drawing","currentPlayer":")" +
           (turn == "MyTurn" ? kOwnUid : "o1") + "\"" + extra + "}";
}

class SoloLobbyTest : public SoloScreensTest {
protected:
    // The type only picks publicRooms or privateRooms; whose turn it is comes from the entry.
    // Rooms of earlier calls are not removed, though the same id is written again.
    void SeedRooms(const std::string& type, const std::vector<std::pair<std::string, std::string>>& rooms)
    {
        for (const auto& [id, entry] : rooms)
            Seed("/asyncPlay/activeRooms/" + std::string(kOwnUid) + "/" + type + "Rooms/" + id, entry);
    }
    // Called after seeding; some tests call it repeatedly to open the lobby anew with changed data
    // or settings.
    void OpenLobby()
    {
        Open();
        LobbyLoaded();
    }
    // The cards in the lobby's order: room id and display name.
    static std::vector<ActiveRoomPrefab*> Cards()
    {
        // The load more button is a child of the same list, so children without the card component
        // are passed over. The pointers belong to the scene; fetch them again after the list
        // changes.
        std::vector<ActiveRoomPrefab*> cards;
        auto& list = SoloJoinOptions::Instance()->ActiveRoomScrollView->transform();
        for (int i = 0; i < list.childCount(); ++i)
            if (auto* card = list.GetChild(i).gameObject().GetComponent<ActiveRoomPrefab>())
                cards.push_back(card);
        return cards;
    }
    static std::vector<std::string> CardIds()
    {
        std::vector<std::string> ids;
        for (auto* card : Cards())
            ids.push_back(card->roomId);
        return ids;
    }
    static bool LoadMoreShown() { return SoloJoinOptions::Instance()->GoBtnLoadMoreRooms->activeSelf(); }
};

// Keys sort only within a list. The lists follow as private then public for the player's turn,
// then the same for the opponent's, so po1 comes last although its key 1 is the lowest.
TEST_F(SoloLobbyTest, ListsComeInTheirOrderEachByAscendingSortKey)
{
    SeedRooms("public", {{"pm9", Entry("MyTurn", 9)}, {"pm5b", Entry("MyTurn", 5)}, {"pm5a", Entry("MyTurn", 5.5)},
                         {"po1", Entry("OpponentsTurn", 1)}});
    SeedRooms("private", {{"vm2", Entry("MyTurn", 2)}, {"vo3", Entry("OpponentsTurn", 3)}});
    OpenLobby();
    // 5.5 is the integer 6 (the nearest, ties to even), so pm5b (5) < pm5a (6) < pm9.
    EXPECT_EQ(CardIds(), (std::vector<std::string>{"vm2", "pm5b", "pm5a", "pm9", "vo3", "po1"}));
    // The cursor holds the rounded key of the last card shown from that list, here pm9.
    EXPECT_EQ(SoloJoinOptions::Instance()->cursorPos[SoloJoinOptions::PublicMyTurn].sortKey, 9);
    EXPECT_FALSE(LoadMoreShown());
    EXPECT_FALSE(SpinnerShown());
    EXPECT_TRUE(quillora::Globals::IsInGameLobbyPartySolo);
}

TEST_F(SoloLobbyTest, SortKeysRoundToTheNearestTiesToEven)
{
    // Halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. The value 1e30 does not fit 64
    // bits, where a plain cast would be undefined, so it has to stop at the largest integer.
    for (const auto& [value, key] : {std::pair{2.5, int64_t{2}}, std::pair{3.5, int64_t{4}}, std::pair{-2.5, int64_t{-2}},
                                     std::pair{1767225600123.0, int64_t{1767225600123}}, std::pair{1e30, INT64_MAX}})
        EXPECT_EQ(SoloJoinOptions::SortKey(value), key) << value;
}

// Needs no fixture, since CardData builds its result from the JSON it is given.
TEST(SoloLobbyCardDataTest, LobbyKeys)
{
    struct Case {
        const char* name;
        const char* entry;
        int list;
        const char* data;
    };
    // The fallback depends on the missing opponent id, not on a missing name: without an id the
    // card says "Friend" with avatar 200, while o1 without a name keeps an empty name and avatar.
    for (const Case& c : {
             Case{"an opponent, my turn, public",
                  R"({"opponentId":"o1","opponentDisplayName":"Opal","opponentAvatarUrl":"33","playerAction":"drawing",)"
                  R"("currentPlayer":"uid-7"})",
                  SoloJoinOptions::PublicMyTurn,
                  R"({"roomId":"r1","opponentUid":"o1","displayName":"Opal","avatarUrl":"33","playerAction":"drawing",)"
                  R"("isMyTurn":true,"isStreakEnabled":false,"roomType":"public"})"},
             Case{"nobody joined, private, a running streak",
                  R"({"playerAction":"guessing","currentPlayer":"o1","streak":{"count":2,"expiryTime":1767225600.0}})",
                  SoloJoinOptions::PrivateOpponentsTurn,
                  R"({"roomId":"r1","opponentUid":"","displayName":"Friend","avatarUrl":"200","playerAction":"guessing",)"
                  R"("isMyTurn":false,"isStreakEnabled":true,"streak":{"count":2,"expiryTime":1767225600},)"
                  R"("roomType":"private"})"},
             Case{"a streak of 0 is none",
                  R"({"opponentId":"o1","playerAction":"drawing","currentPlayer":"o1","streak":{"count":0,"expiryTime":5}})",
                  SoloJoinOptions::PublicOpponentsTurn,
                  R"({"roomId":"r1","opponentUid":"o1","displayName":"","avatarUrl":"","playerAction":"drawing",)"
                  R"("isMyTurn":false,"isStreakEnabled":false,"roomType":"public"})"}}) {
        SCOPED_TRACE(c.name);
        const engine::Json entry = *engine::ParseJson(c.entry);
        // The expected text is parsed and dumped as well, so its layout in the source does not
        // matter.
        EXPECT_EQ(engine::Dump(SoloJoinOptions::CardData("r1", engine::JsonView(entry), c.list, kOwnUid)),
                  engine::Dump(*engine::ParseJson(c.data)));
    }
}

TEST_F(SoloLobbyTest, CardsTakeTheOpponentOrAFriendAndOnlyRunningStreaks)
{
    // The first room's extra text names no opponent, the second has one but a streak of 0, so each
    // card tests one fallback.
    SeedRooms("private", {{"vm1", Entry("MyTurn", 1, R"(,"streak":{"count":3,"expiryTime":1767225600})")},
                          {"vm2", Entry("MyTurn", 2, R"(,"opponentId":"o2","opponentDisplayName":"Ode","opponentAvatarUrl":"7","streak":{"count":0,"expiryTime":1})")}});
    OpenLobby();
    auto cards = Cards();
    ASSERT_EQ(cards.size(), 2u);
    // No opponent: "Friend" with avatar "200"; a streak of 0 is none and starts no introduction.
    EXPECT_EQ(cards[0]->opponentDisplayName, "Friend");
    EXPECT_TRUE(cards[0]->isStreakEnabled);
    EXPECT_EQ(cards[0]->currentStreakCount, 3);
    EXPECT_EQ(cards[1]->opponentDisplayName, "Ode");
    EXPECT_FALSE(cards[1]->isStreakEnabled);
    EXPECT_EQ(cards[0]->roomType, "private");
    EXPECT_TRUE(cards[0]->isMyTurn);
}

TEST_F(SoloLobbyTest, AStreakShowsItsIntroductionOnce)
{
    // The order of the rounds matters: 0 must not use up the introduction, the first 2 shows it,
    // and the second 2 finds it already shown although the lobby was opened again.
    for (const auto& [count, intro] : {std::pair{0, false}, std::pair{2, true}, std::pair{2, false}}) {
        SCOPED_TRACE(count);
        SeedRooms("public", {{"pm1", Entry("MyTurn", 1, R"(,"opponentId":"o1","streak":{"count":)" +
                                                         std::to_string(count) + R"(,"expiryTime":4102444800})")}});
        OpenLobby();
        EXPECT_EQ(Shown("PopupStreakIntro"), intro);
    }
}

TEST_F(SoloLobbyTest, RoomsThatShareASortKeyAcrossAPageAreAllListed)
{
    // Eleven rooms, nine distinct keys: the page of ten is full, so load more is offered, and the eleventh room,
    // which shares the last key of the page, comes with the next page.
    std::vector<std::pair<std::string, std::string>> rooms;
    // The keys run from 0 to 7, then r18, r19 and r20 all get 8. The first page ends at r19, in
    // the middle of that group.
    for (int i = 0; i < 11; ++i)
        rooms.push_back({"r" + std::to_string(10 + i), Entry("MyTurn", std::min(i, 8))});
    SeedRooms("public", rooms);
    OpenLobby();
    EXPECT_EQ(Cards().size(), 10u);
    ASSERT_TRUE(LoadMoreShown());
    app->Click("BtnLoadMoreRooms");
    Settle();
    // Going on strictly after key 8 would lose r20, and starting again at 8 without a check would
    // list r18 and r19 twice; eleven cards rule out both.
    EXPECT_EQ(Cards().size(), 11u);
    EXPECT_EQ(CardIds().back(), "r20");
    EXPECT_FALSE(LoadMoreShown());
}

TEST_F(SoloLobbyTest, LoadMoreAfterShortListsAsksAllFourAgainAndAddsNothing)
{
    std::vector<std::pair<std::string, std::string>> rooms;
    // Exactly ten rooms fill the page, so load more is offered although nothing follows.
    for (int i = 0; i < 10; ++i)
        rooms.push_back({"r" + std::to_string(10 + i), Entry("MyTurn", i)});
    SeedRooms("public", rooms);
    SeedRooms("private", {{"vo1", Entry("OpponentsTurn", 1)}});
    OpenLobby();
    ASSERT_TRUE(LoadMoreShown());
    auto& list = SoloJoinOptions::Instance()->ActiveRoomScrollView->transform();
    // The button has to stay behind the cards, so it is checked as the last child.
    EXPECT_EQ(list.GetChild(list.childCount() - 1).gameObject().name, "BtnLoadMoreRooms");
    app->Click("BtnLoadMoreRooms");
    Settle();
    // Still ten public cards and one private: vo1 must not appear a second time.
    EXPECT_EQ(Cards().size(), 11u);
    EXPECT_FALSE(LoadMoreShown());
}

TEST_F(SoloLobbyTest, RecentPlayersOnlyWhenAllowedAndNeverThePlayer)
{
    // The first entry is the player's own and must not show up even when the row is allowed.
    Seed("/asyncPlay/recentUsers/users",
         std::string(R"({"91":{"uid":")") + kOwnUid + R"(","displayName":"Me","avatarUrl":"12"},)" +
             R"("92":{"uid":"p1","displayName":"Pia","avatarUrl":"3"},"93":{"uid":"p2","displayName":"Pol","avatarUrl":"4"}})");
    for (const auto& [allowed, names] : {std::pair{false, std::vector<std::string>{}},
                                         std::pair{true, std::vector<std::string>{"Pia", "Pol"}}}) {
        SCOPED_TRACE(allowed);
        // A fixed seed makes any random choice repeatable, as the names are compared in order.
        engine::Random::Seed(1);
        quillora::Config::SetIsNewGameRequestsAllowed(allowed);
        OpenLobby();
        std::vector<std::string> shown;
        auto& row = engine::GameObject::Find("OnlinePlayersList")->transform();
        // Every child of the row must be a player card, because the component is used without a
        // null check.
        for (int i = 0; i < row.childCount(); ++i)
            shown.push_back(row.GetChild(i).gameObject().GetComponent<quillora::SoloOnlinePlayerPrefab>()->displayName);
        EXPECT_EQ(shown, names);
        // The button stands in for the row: it shows when the row is not allowed and is hidden
        // otherwise.
        EXPECT_EQ(Shown("BtnShowOnlinePlayers"), !allowed);
    }
}

// The lobby offers the menu's join-with-code popup over its canvas.
TEST_F(SoloLobbyTest, JoinWithCodeOpensTheCodePopup)
{
    OpenLobby();
    // The popup does not exist before the click, so finding it afterwards shows that the click
    // created it.
    EXPECT_EQ(engine::GameObject::Find("PopupJoinWithCode"), nullptr);
    app->Click("BtnJoinWithCode");
    app->RunFrames(1);
    engine::GameObject* popup = engine::GameObject::Find("PopupJoinWithCode");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->ActiveInHierarchy());
}

} // namespace
} // namespace solotest
