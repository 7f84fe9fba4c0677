/*
 * Tests the emoji list from its picture table to its taps. The fixture's screen supplies the
 * table, the catalogue and the recording party handlers; a test sets the player's record, game
 * mode and recent ids first, then shows the list, taps cells and reads back pictures, marks, calls
 * and stored recents. Time moves by explicit steps, which the send gate, the wait hint and the
 * scroll checks depend on. Loading the screen again gives a case a new list, while the global
 * record and the stored recents carry over until they are set anew.
 */
#include "EmojisFixture.h"

#include "game/scenes/EmojisMappingTemplate.h"

#include "engine/gfx/Assets.h"
#include "engine/gfx/SpriteLibrary.h"
#include "engine/json/JsonView.h"
#include "services/analytics/LocalAnalytics.h"

#include <optional>
#include <set>

using namespace quillora;
using drawingtest::EmojisTest;
using Mode = EmojisSelector::EmojisMode;

namespace {

// The name of the picture the table makes for an id, or "none".
std::string PictureOf(const EmojisMapping& mapping, int id, engine::GameObject& parent)
{
    std::optional<engine::Template> picture = mapping.Get(id);
    if (!picture)
        return "none";
    // The picture is created under the parent and is not removed here, so repeated lookups pile up
    // there.
    return engine::Instantiate(*picture, parent).name;
}

// Macros split their arguments at commas inside braces but not inside parentheses, so Ids({3, 2,
// 1}) can stand in an assertion where a bare braced list cannot.
std::vector<int> Ids(std::initializer_list<int> ids) { return ids; }

TEST_F(EmojisTest, TheTablePicksTierAndElementAndAnswersNoneForIdsWithoutAPicture)
{
    app->LoadScene("EmojiScreen");
    engine::GameObject& holder = engine::GameObject::Create("Table", engine::GameObject::Find("Canvas"));
    // The holder is off while the tiers are filled, so the component first becomes active with its
    // pictures in place.
    holder.SetActive(false);
    auto& mapping = holder.AddComponent<EmojisMapping>();
    mapping.PrefabEmojisTier0 = Pictures(0, 100);
    mapping.PrefabEmojisTier1 = Pictures(1, 10);
    mapping.PrefabEmojisTier2 = Pictures(2, 6);
    mapping.PrefabEmojisTier3 = Pictures(3, 4);
    holder.SetActive(true);
    // Element 0 of a tier is not counted: 99 + 9 + 5 + 3 = 116 of the 120 pictures.
    EXPECT_EQ(mapping.NumEmojis, 116);

    // The hundreds choose the tier and the remainder the element: 205 gives tier 2, element 5. A
    // tier outside 0 to 2 ends in tier 3, so 1000 gives element 0 there, and so does -100, whose
    // remainder is 0. A remainder past the tier's end (110, 206, 304) or below 0 (-5, -150) has no
    // picture.
    const struct {
        int id;
        const char* picture;
    } cases[] = {
        {205, "Emoji 2.5"}, {99, "Emoji 0.99"}, {1, "Emoji 0.1"},    {0, "Emoji 0.0"},   {300, "Emoji 3.0"},
        {303, "Emoji 3.3"}, {1000, "Emoji 3.0"}, {109, "Emoji 1.9"}, {110, "none"},      {206, "none"},
        {304, "none"},      {-5, "none"},        {-99, "none"},      {-150, "none"},     {-100, "Emoji 3.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureOf(mapping, c.id, holder), c.picture) << "id " << c.id;
}

TEST_F(EmojisTest, TheShippedPicturesCoverTheCatalogueAndCountItsEmojis)
{
    engine::SpriteLibrary::Shared().SetAssetsRoot(engine::Assets::Root());
    auto text = engine::Assets::ReadText("backend/metadata.json");
    ASSERT_TRUE(text);
    auto document = engine::ParseJson(*text);
    ASSERT_TRUE(document.ok());
    // Ids 1 to 3 belong to the catalogue whether or not a group lists them, and the set counts a
    // repeated id once.
    std::set<int> ids{1, 2, 3};
    for (engine::JsonView group : engine::JsonView(*document)["emojis"].Values())
        for (engine::JsonView id : group["ids"].Values())
            ids.insert(id.AsInt());

    app->LoadScene("EmojiScreen");
    engine::GameObject& canvas = *engine::GameObject::Find("Canvas");
    auto& mapping = *scenes::BuildEmojisMapping(canvas).GetComponent<EmojisMapping>();
    // The count and the loop need each other: the loop finds an id without a picture, and the
    // count finds a picture that no id uses.
    EXPECT_EQ(mapping.NumEmojis, static_cast<int>(ids.size()));
    for (int id : ids)
        EXPECT_NE(PictureOf(mapping, id, canvas), "none") << "id " << id;
    // Element 0 is left out of the count but must still exist, or the other elements of its tier
    // would move down by one.
    for (int placeholder : {0, 100, 200, 300})
        EXPECT_NE(PictureOf(mapping, placeholder, canvas), "none") << "element 0 of the tier of " << placeholder;
}

// The recent text joins ids with underscores, newest first. Owned ids among them lead the list,
// and the rest follow from highest to lowest: 102_2 with 1, 2, 3, 101 and 102 owned gives 102, 2,
// 101, 3, 1.
TEST_F(EmojisTest, TheListShowsOwnedEmojisRecentFirstAndTheBuyMoreTileWhileSomeAreMissing)
{
    const struct {
        const char* what;
        std::vector<int> owned;
        bool vip;
        const char* recent;
        std::vector<int> shown;
        const char* purchaseMore;
    } cases[] = {
        {"3 owned of 20, highest first", Ids({2, 101, 3}), false, "", Ids({101, 3, 2}), "last"},
        {"none owned", {}, false, "", {}, "last"},
        {"a VIP pass lists the whole catalogue", Ids({1, 2, 3}), true, "", catalogue, "hidden"},
        {"recent ids first, newest first", Ids({1, 2, 3, 101, 102}), false, "102_2", Ids({102, 2, 101, 3, 1}), "last"},
        {"an unowned recent id is left out", Ids({1, 2, 3}), false, "205_2_7", Ids({2, 3, 1}), "last"},
        {"unreadable recent entries are skipped", Ids({1, 2, 3}), false, "x_1__", Ids({1, 3, 2}), "last"},
        {"all 20 owned", catalogue, false, "", catalogue, "hidden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All three inputs are set for every case, since they outlast the screen that ShowList
        // loads anew.
        Globals::MyUser.Emojis = c.owned;
        Globals::MyUser.VipPass.IsActive = c.vip;
        SetRecent(c.recent);
        ShowList(Mode::PartyGuessing);
        EXPECT_EQ(ShownIds(), c.shown);
        EXPECT_EQ(PurchaseMore(), c.purchaseMore);
        // The list must sort a copy: 2, 101, 3 is shown as 101, 3, 2 while the record keeps its
        // order.
        EXPECT_EQ(Globals::MyUser.Emojis, c.owned) << "the record is not reordered";
        EXPECT_EQ(Metadata::Instance()->GetAllEmojis(), catalogue) << "nor the catalogue";
    }
}

TEST_F(EmojisTest, TheRecentListMovesAnIdToTheFrontAndKeepsTen)
{
    // The stored text goes from 7 to 3_7 to 7_3; the repeated 7 moves instead of appearing twice.
    for (int id : {7, 3, 7})
        EmojisSelector::AddToRecentlyUsedEmojis(id);
    EXPECT_EQ(Recent(), "7_3");
    EXPECT_EQ(EmojisSelector::GetRecentlyUsedEmojis(), std::optional<std::vector<int>>(Ids({7, 3})));

    SetRecent("");
    // An empty text answers no list at all, not an empty one.
    EXPECT_EQ(EmojisSelector::GetRecentlyUsedEmojis(), std::nullopt);
    for (int id = 1; id <= 11; ++id)
        EmojisSelector::AddToRecentlyUsedEmojis(id);
    EXPECT_EQ(Recent(), "11_10_9_8_7_6_5_4_3_2") << "the 11th id pushes the oldest out";
    // 5 is already among the ten, so it moves to the front and the oldest id, 2, keeps its place.
    EmojisSelector::AddToRecentlyUsedEmojis(5);
    EXPECT_EQ(Recent(), "5_11_10_9_8_7_6_4_3_2");
}

TEST_F(EmojisTest, ASoloTapSelectsOneEmojiAndTheSelectionMovesAndClears)
{
    Globals::CurrentGameMode = Constants::GameMode::Solo;
    Globals::MyUser.Emojis = {1, 2, 3};
    EmojisSelector& list = ShowList(Mode::SoloGuessing);
    EXPECT_EQ(engine::GameObject::Find("BtnCloseEmojis"), nullptr) << "no close button in solo guessing";
    EXPECT_EQ(engine::GameObject::Find("ContainerDrawingFeedback"), nullptr) << "no like in solo guessing";
    ASSERT_EQ(ShownIds(), Ids({3, 2, 1}));

    // The steps build on one another with the same list. Cells 0, 1 and 2 hold ids 3, 2 and 1, and
    // -1 stands for no selection.
    const struct {
        const char* what;
        size_t cell;
        const char* marks;
        int selected;
    } steps[] = {
        {"a tap selects", 0, "100", 3},
        {"another tap moves the selection", 1, "010", 2},
        {"a tap on the selected emoji clears it", 1, "000", -1},
        {"and selecting again works", 2, "001", 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        TapCell(step.cell);
        EXPECT_EQ(Marks(), step.marks);
        EXPECT_EQ(list.GetSoloSelectedEmjoiId(), step.selected);
    }
    EXPECT_TRUE(calls.empty()) << "nothing is sent from a solo list";
    EXPECT_EQ(Recent(), "") << "the solo screen adds the emoji it sends";

    // After the shop closes the list is built anew; what it shows is what the solo screen will send.
    list.Init();
    app->RunFrames(1);
    EXPECT_EQ(Marks(), "000");
    EXPECT_EQ(list.GetSoloSelectedEmjoiId(), -1);
}

TEST_F(EmojisTest, APartyTapSendsAtOnceAndASecondWithinASecondOnlyShowsTheWaitHint)
{
    SetMetadata(R"({"featureControl": {"sendPartyEmojiEvents": true}})");
    Globals::CurrentGameMode = Constants::GameMode::Party;
    Globals::MyUser.Emojis = {1, 2, 3};
    ShowList(Mode::PartyGuessing);
    auto hintShown = [] { return engine::GameObject::Find("TextWaitToSendEmoji") != nullptr; };

    TapCell(0);
    EXPECT_EQ(calls, std::vector<std::string>{"SendEmoji 3"});
    EXPECT_EQ(Recent(), "3");
    auto sent = app->Analytics().EventsNamed("PartyEmojiSent");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].parameters.back(), (std::pair<std::string, std::string>{"data", "3"}));
    EXPECT_FALSE(hintShown());

    app->Advance(0.2);
    TapCell(1);
    EXPECT_TRUE(hintShown());
    app->Advance(0.4);
    // A hint restarted by this second refused tap, at 0.6 s, would last until 1.6 s and fail the
    // check at 1.2 s.
    TapCell(1);
    EXPECT_EQ(calls.size(), 1u) << "nothing sent while the gate is closed";
    app->Advance(0.5);
    EXPECT_TRUE(hintShown());
    app->Advance(0.1);
    EXPECT_FALSE(hintShown()) << "the hint runs 1 s from its first showing, not restarted";

    ASSERT_TRUE(Globals::IsSendingEmojisAllowed) << "the gate opens 1 s after the send";
    TapCell(1);
    EXPECT_EQ(calls.back(), "SendEmoji 2");
    EXPECT_EQ(Recent(), "2_3");
    EXPECT_EQ(app->Analytics().EventsNamed("PartyEmojiSent").size(), 2u);
}

TEST_F(EmojisTest, PartyEmojiEventsFollowTheSwitchAndAMultiplayerTapDoesNothing)
{
    SetMetadata(R"({"featureControl": {"sendPartyEmojiEvents": false}})");
    Globals::MyUser.Emojis = {1, 2, 3};
    Globals::CurrentGameMode = Constants::GameMode::Party;
    ShowList(Mode::PartyGuessing);
    // The third cell holds id 1. The send itself does not depend on the event switch.
    TapCell(2);
    EXPECT_EQ(calls, std::vector<std::string>{"SendEmoji 1"});
    EXPECT_TRUE(app->Analytics().EventsNamed("PartyEmojiSent").empty());

    // Waits until the gate is open again, so that the next tap is ignored because of the game mode
    // and not because of the gate.
    app->Advance(1.1);
    Globals::CurrentGameMode = Constants::GameMode::Multiplayer;
    TapCell(0);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(Marks(), "000");
    EXPECT_EQ(Recent(), "1");
}

TEST_F(EmojisTest, ADrawingIsLikedOnceAndCloseGoesBackPerMode)
{
    Globals::CurrentGameMode = Constants::GameMode::Party;
    ShowList(Mode::PartyGuessing);
    app->Click("BtnLikeDrawing");
    // The second click reaches no party handler and shows the toast instead.
    app->Click("BtnLikeDrawing");
    EXPECT_EQ(calls, std::vector<std::string>{"SendDrawingLiked"});
    EXPECT_EQ(ToastShown(), "You already liked the drawing");

    const struct {
        Mode mode;
        std::vector<std::string> calls;
    } cases[] = {
        {Mode::PartyDrawing, {"ShowDrawingOptions"}},
        {Mode::PartyGuessing, {"ShowGuessingOptions"}},
        {Mode::SoloGuessing, {}},
    };
    for (const auto& c : cases) {
        // The handlers go on recording into the same list, so the earlier like or close has to be
        // cleared first.
        calls.clear();
        EmojisSelector& list = ShowList(c.mode);
        EXPECT_EQ(engine::GameObject::Find("ContainerDrawingFeedback") != nullptr, c.mode == Mode::PartyGuessing);
        list.Close();
        EXPECT_EQ(calls, c.calls) << "mode " << static_cast<int>(c.mode);
    }

    // This drops the fixture's handlers; closing must then log a line and carry on instead of
    // calling an empty function.
    EmojisSelector::ResetParty();
    ShowList(Mode::PartyDrawing).Close();
    EXPECT_TRUE(AppLogHas("EmojisSelector: nothing handles ShowDrawingOptions"));
}

TEST_F(EmojisTest, TheBuyMoreTileOpensTheShop)
{
    // With 1 of 20 emojis owned the tile is on screen and can be clicked. The fixture builds the
    // shop switched off.
    Globals::MyUser.Emojis = {1};
    ShowList(Mode::PartyGuessing);
    app->Click("BtnPurchaseMoreEmojis");
    EXPECT_NE(engine::GameObject::Find("Shop"), nullptr);
    EXPECT_EQ(app->Analytics().EventsNamed("ShopShown").size(), 1u);
}

TEST_F(EmojisTest, PicturesShowSixAtFirstThenFollowScrollingWhileTheListIsShown)
{
    // The pass puts all 20 emojis in the list, enough to scroll: six cells at either end and eight
    // between them.
    Globals::MyUser.VipPass.IsActive = true;
    EmojisSelector& list = ShowList(Mode::PartyGuessing);
    const std::string hidden8(8, '0');
    EXPECT_EQ(PicturesShown(), "111111" + hidden8 + "000000") << "a first build shows the first six";

    // Just past the first second, after which the cells begin to look at whether they are in view.
    app->Advance(1.05);
    EXPECT_EQ(PicturesShown(), "111111" + hidden8 + "000000") << "pictures never seen in view stay as they are";

    auto* scroll = engine::GameObject::Find("EmojisScrollView")->GetComponent<engine::ScrollList>();
    scroll->SetHorizontalNormalizedPosition(1);
    app->Advance(0.25);
    EXPECT_EQ(PicturesShown(), "000000" + hidden8 + "111111") << "the list's end in view";

    // While hidden the cells do not look; shown again, they look from 1 s later.
    list.gameObject().SetActive(false);
    // The list moves back to its start while hidden, so the pictures shown are out of date when it
    // returns.
    scroll->SetHorizontalNormalizedPosition(0);
    app->Advance(0.5);
    list.gameObject().SetActive(true);
    // The second counts from the moment the list is shown again: at 0.9 s the old pictures remain,
    // and at 1.1 s they have followed.
    app->Advance(0.9);
    EXPECT_EQ(PicturesShown(), "000000" + hidden8 + "111111");
    app->Advance(0.2);
    EXPECT_EQ(PicturesShown(), "111111" + hidden8 + "000000");

    // The limit of six holds for the first build only; straight after this one all twenty are on,
    // before a cell has looked.
    list.Init();
    app->RunFrames(1);
    EXPECT_EQ(PicturesShown(), std::string(20, '1')) << "a re-build shows every picture";
}

TEST_F(EmojisTest, AnIdWithoutAPictureLeavesItsCellEmpty)
{
    // 150 means element 50 of tier 1, which has ten, and -4 is a negative element. Both keep their
    // sorted place in the list, with a cell but no picture, and are logged.
    Globals::MyUser.Emojis = {2, -4, 150};
    ShowList(Mode::PartyGuessing);
    EXPECT_EQ(ShownIds(), Ids({150, 2, -4}));
    EXPECT_EQ(PicturesShown(), "-1-");
    EXPECT_TRUE(AppLogHas("Invalid emoji id: -4"));
    EXPECT_TRUE(AppLogHas("Invalid emoji id: 150"));
}

} // namespace
