#include "PanelFixture.h"

#include "game/account/UserDetails.h"
#include "services/analytics/LocalAnalytics.h"

#include "engine/io/Prefs.h"

#include <algorithm>

using namespace paneltest;
using quillora::Utils::ArrangeColorShades;

namespace {

using CodeList = std::vector<std::string>;

// Nine owned colours, no two of one shade group in a different order than listed.
const CodeList kNine{"#000000", "#424242", "#b71c1c", "#e53935", "#1b5e20", "#43a047",
                  "#0d47a1", "#1e88e5", "#ffeb3b"};

class PanelPaletteTest : public PanelTest {
protected:
    static void RecentSorting(bool on)
    {
        SetMetadata(std::string(R"({"featureControl": {"useRecentColorsSorting": )") + (on ? "true" : "false") +
                    "}}");
    }
    static CodeList SavedRecent()
    {
        auto saved = quillora::Utils::SavedRecentlyUsedColors();
        if (!saved)
            return {};
        CodeList codes;
        size_t start = 0;
        for (size_t at; (at = saved->find('_', start)) != std::string::npos; start = at + 1)
            codes.push_back(saved->substr(start, at - start));
        codes.push_back(saved->substr(start));
        return codes;
    }
    static CodeList First(const CodeList& codes, size_t n) { return CodeList(codes.begin(), codes.begin() + static_cast<long>(std::min(n, codes.size()))); }
};

// The player's colours as the user record gives them: the record's, then the free colours it lacks; a VIP also has
// every colour pack of the metadata, each shown once.
TEST_F(PanelPaletteTest, OwnedFreeAndVipColoursFromTheUserRecord)
{
    SetMetadata(R"({"users": {"freeColors": ["#000000", "#e53935", "#FFFFFF"]},
                    "colors": {"pack1": {"code": "#43a047", "cost": 10}, "pack2": {"code": "#1e88e5", "cost": 10}}})");
    quillora::Config::SetIsRegisteredUser(true);
    quillora::Globals::SignInToken = "token";
    engine::SceneManager::Register("Login", [](engine::Scene& scene) {
        scene.CreateRoot("Account").AddComponent<quillora::UserDetails>();
    });
    app->LoadScene("Login");
    app->RunFrames(2);

    struct Case {
        const char* name;
        const char* record;
        CodeList colors;
    } cases[] = {
        {"record and free colours", R"({"colors": ["#e53935", "#1e88e5"]})",
         {"#e53935", "#1e88e5", "#000000", "#FFFFFF"}},
        {"a VIP's owned pack colour once, then every pack", R"({"colors": ["#1e88e5", "#ff9800"],
          "vipPass": {"isActive": true, "expiry": 1900000000}})",
         {"#ff9800", "#000000", "#e53935", "#FFFFFF", "#43a047", "#1e88e5"}},
        {"the pass ended", R"({"colors": ["#1e88e5", "#ff9800"]})",
         {"#1e88e5", "#ff9800", "#000000", "#e53935", "#FFFFFF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Core().AdminSet("/users/uid-7", *engine::ParseJson(c.record)).ok());
        app->RunFrames(2);
        OpenSolo();
        EXPECT_EQ(Codes("ContainerBrushColors"), ArrangeColorShades(c.colors));
    }
}

// Up to 8 colours fit the top row; from 9 on the all-colours panel lists them all, and the recent colours sort
// the palette when the metadata switch is on.
TEST_F(PanelPaletteTest, EightColoursFitTheRowNineOpenTheAllColoursPanel)
{
    struct Case {
        size_t owned;
        bool sorting;
        bool allColors;
        CodeList savedRecent;
    } cases[] = {
        {8, true, false, {}},
        {9, false, true, {}},
        {9, true, true, First(ArrangeColorShades(kNine), 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.owned << " colours, sorting " << c.sorting);
        engine::Prefs::DeleteAll();
        RecentSorting(c.sorting);
        SetColors(First(kNine, c.owned));
        OpenSolo();
        const CodeList arranged = ArrangeColorShades(First(kNine, c.owned));
        EXPECT_EQ(Codes("ContainerBrushColors"), First(arranged, 8));
        EXPECT_EQ(Shown("BtnShowAllColors"), c.allColors);
        EXPECT_EQ(Codes("ScrollViewAllBrushColors"), c.allColors ? arranged : CodeList{});
        EXPECT_EQ(Shown("AllColorsTutorial"), c.allColors);
        EXPECT_EQ(SavedRecent(), c.savedRecent);
        // The show-all button ends the row, after the shop button.
        if (c.allColors) {
            auto& row = Find("ContainerBrushColors")->transform();
            EXPECT_EQ(row.GetChild(row.childCount() - 1).gameObject().name, "BtnShowAllColors");
            EXPECT_EQ(row.GetChild(row.childCount() - 2).gameObject().name, "BtnOpenShop");
        }
    }
}

TEST_F(PanelPaletteTest, AllColoursPanelOpensOverTheToolsAndAChoiceClosesIt)
{
    SetColors(kNine);
    OpenSolo();
    ASSERT_TRUE(Shown("AllColorsTutorial"));
    Tap("BtnShowAllColors");
    EXPECT_FALSE(Shown("AllColorsTutorial"));
    EXPECT_FALSE(Visible("ContainerOptions"));
    EXPECT_FALSE(Shown("BtnSubmitDrawing"));
    app->Advance(0.25);
    const float half = Find("ContainerAllColors")->transform().localScale.x;
    EXPECT_GT(half, 0);
    EXPECT_LT(half, 1);
    app->Advance(0.3);
    EXPECT_FLOAT_EQ(Find("ContainerAllColors")->transform().localScale.x, 1);

    TapColor("#ffeb3b", "ScrollViewAllBrushColors");
    EXPECT_EQ(Canvas().lineColorCode, "#ffeb3b");
    EXPECT_FALSE(Visible("ContainerAllColors"));
    EXPECT_TRUE(Visible("ContainerOptions"));
    EXPECT_TRUE(Shown("BtnSubmitDrawing"));

    Tap("BtnShowAllColors");
    app->Advance(0.5);
    Tap("BtnHideAllColors");
    EXPECT_FALSE(Visible("ContainerAllColors"));
    EXPECT_TRUE(Visible("ContainerOptions"));

    // The hint is shown once ever.
    OpenSolo();
    EXPECT_FALSE(Shown("AllColorsTutorial"));
    EXPECT_TRUE(quillora::Config::IsAllColorsTutorialShown());
}

TEST_F(PanelPaletteTest, ChosenColoursComeFirstInShadeOrder)
{
    RecentSorting(true);
    CodeList ten = kNine;
    ten.push_back("#fff59d");
    SetColors(ten);
    OpenSolo();
    const CodeList arranged = ArrangeColorShades(ten);
    ASSERT_EQ(SavedRecent(), First(arranged, 8));
    // The last arranged colour is not in the top row until chosen.
    const std::string outside = arranged.back();
    const CodeList top = Codes("ContainerBrushColors");
    ASSERT_EQ(std::count(top.begin(), top.end(), outside), 0);
    Tap("BtnShowAllColors");
    app->Advance(0.5);
    TapColor(outside, "ScrollViewAllBrushColors");
    EXPECT_EQ(Canvas().lineColorCode, outside);
    EXPECT_EQ(SavedRecent().front(), outside);
    EXPECT_EQ(SavedRecent().size(), 8u);
    EXPECT_EQ(Codes("ContainerBrushColors"), ArrangeColorShades(SavedRecent()));
    EXPECT_EQ(Codes("ScrollViewAllBrushColors").size(), 10u);
    EXPECT_EQ(Marked("ContainerBrushColors"), CodeList{outside});
    EXPECT_EQ(Marked("ScrollViewAllBrushColors"), CodeList{outside});
}

// A recent colour the player does not own (a pack colour after a VIP pass ended) is not offered, and does not
// push an owned colour out of the palette.
TEST_F(PanelPaletteTest, RecentColoursNotOwnedAreNotShown)
{
    RecentSorting(true);
    quillora::Utils::SetSavedRecentlyUsedColors("#7b1fa2_#ff9800_#e53935");
    SetColors(kNine);
    OpenSolo();
    CodeList all = Codes("ScrollViewAllBrushColors");
    EXPECT_EQ(all.size(), kNine.size());
    CodeList sortedAll = all, sortedOwned = kNine;
    std::sort(sortedAll.begin(), sortedAll.end());
    std::sort(sortedOwned.begin(), sortedOwned.end());
    EXPECT_EQ(sortedAll, sortedOwned);
    // The start recorded its brush colour, black; of the rest only the owned red comes first.
    EXPECT_EQ(First(Codes("ContainerBrushColors"), 2), (CodeList{"#000000", "#e53935"}));
}

TEST_F(PanelPaletteTest, ShopOpensOnColoursAndItsCloseBringsNewColours)
{
    SetColors({"#000000", "#e53935"});
    OpenSolo();
    TapColor("#e53935");
    Tap("BtnOpenShop");
    EXPECT_TRUE(Shown("Shop"));
    EXPECT_TRUE(quillora::Globals::IsColorsToBeShownInShop);
    EXPECT_EQ(app->Analytics().EventsNamed("ShopShown").size(), 1u);

    // A purchase arrives through the user record; then the shop closes.
    SetColors({"#000000", "#e53935", "#1e88e5"});
    quillora::SceneHandler::Instance()->ShopClosed();
    EXPECT_TRUE(AppLogHas("DrawingPad ShopClosed called"));
    EXPECT_FALSE(quillora::Globals::IsColorsToBeShownInShop);
    EXPECT_EQ(Codes("ContainerBrushColors"), ArrangeColorShades({"#000000", "#e53935", "#1e88e5"}));
    EXPECT_EQ(Canvas().lineColorCode, "#e53935") << "the brush keeps its colour";
    EXPECT_EQ(Marked("ContainerBrushColors"), CodeList{"#e53935"});
    EXPECT_FLOAT_EQ(Canvas().lineThickness, 0.05f);
}

TEST_F(PanelPaletteTest, AHiddenPanelIgnoresTheShopClosing)
{
    SetColors({"#000000", "#e53935"});
    OpenSolo();
    Find("DrawingPad")->SetActive(false);
    SetColors({"#000000", "#e53935", "#1e88e5"});
    quillora::SceneHandler::Instance()->ShopClosed();
    EXPECT_FALSE(AppLogHas("DrawingPad ShopClosed called"));
    EXPECT_EQ(Panel().goUserBrushColorButtons.size(), 2u);
}

} // namespace
