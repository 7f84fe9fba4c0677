/*
 * Checks the colour helpers of Utils: parsing hex codes, naming and ordering colours, and the
 * saved list of recent ones, together with a few metadata switches and the brush index. Fixed
 * helpers are driven from small tables, while the recent colour tests first set metadata, then
 * change the saved list, then compare both the helper's answer and the raw preference. The recent
 * list and the free colours keep state between calls, so the order of SetMetadata, set, add and
 * get inside a test is part of what it checks.
 */
#include "DrawingFixture.h"

#include "engine/io/Prefs.h"
#include "game/drawing/UtilsColors.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace quillora;
using drawingtest::DrawingTest;

namespace {

using Codes = std::vector<std::string>;

// Without this document AddToRecentlyUsedColors leaves the list unchanged and
// GetRecentlyUsedColors gives nullopt, so the tests of the recent list load it before they touch
// the list.
constexpr const char* kSortingOn = R"({"featureControl":{"useRecentColorsSorting":true}})";

// A code that cannot be parsed gives all four channels zero, while the valid "#000000" has alpha
// 1, so alpha is what tells black from a failure. The leading # is required, six digits imply full
// alpha, and an eight digit code carries alpha last: the final 80 of "#00FF0080" becomes 128 /
// 255.
TEST_F(DrawingTest, HexCodesParseAsTheEngineDoesAndFailToTransparentBlack)
{
    struct Row {
        const char* code;
        engine::Color expected;
    };
    const Row rows[] = {
        {"#FF0000", {1, 0, 0, 1}},
        {"#ff8000", {1, 128 / 255.0f, 0, 1}},
        {"#00FF0080", {0, 1, 0, 128 / 255.0f}},
        {"#000000", {0, 0, 0, 1}},
        {"NO_COLOR", {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"FF0000", {0, 0, 0, 0}},
        {"#GG0000", {0, 0, 0, 0}},
        {"red", {0, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        engine::Color c = Utils::GetColorFromHexCode(row.code);
        // Each channel is compared with a tolerance of a few float steps, because 128 / 255 has no
        // exact binary form.
        EXPECT_FLOAT_EQ(c.r, row.expected.r) << row.code;
        EXPECT_FLOAT_EQ(c.g, row.expected.g) << row.code;
        EXPECT_FLOAT_EQ(c.b, row.expected.b) << row.code;
        EXPECT_FLOAT_EQ(c.a, row.expected.a) << row.code;
    }
}

// Brightness is 0.299 r + 0.587 g + 0.114 b: "#FFFF00" gives 0.299 + 0.587 = 0.886 and "#00FFFF"
// gives 0.587 + 0.114 = 0.701. The names follow strict comparisons between channels, so ties
// decide the odd rows: equal red and green fall through to green, and equal green and blue end as
// blue.
TEST_F(DrawingTest, BaseColourNamesAndBrightness)
{
    struct Row {
        const char* code;
        const char* name;
        float brightness;
    };
    const Row rows[] = {
        {"#000000", "black", 0},
        {"#FFFFFF", "white", 1},
        {"#FF0000", "red", 0.299f},
        {"#00FF00", "green", 0.587f},
        {"#0000FF", "blue", 0.114f},
        {"#FFFF00", "green", 0.886f},   // r = g: not red or yellow
        {"#FF00FF", "yellow", 0.413f},  // r > g but b = r
        {"#FF8000", "red", 0.299f + 0.587f * 128 / 255},
        {"#00FFFF", "blue", 0.701f},    // g = b
        {"#808080", "blue", 0.50196f},  // greys that are neither black nor white
        {"#ffffff", "white", 1},
        {"NO_COLOR", "black", 1},       // parses as all zero, sorts as white
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Utils::GetBaseColorName(row.code), row.name) << row.code;
        // The expected numbers are rounded by hand, such as 0.50196 for 128 / 255 = 0.5019608, so
        // this check needs a tolerance instead of float equality.
        EXPECT_NEAR(Utils::GetBrightness(row.code), row.brightness, 1e-5) << row.code;
    }
}

// The name also becomes part of the generated test name, so it must be unique within the suite and
// hold just letters, digits and underscores.
struct ArrangeCase {
    const char* name;
    Codes input;
    Codes expected;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// ArrangeCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const ArrangeCase& c, std::ostream* os) { *os << c.name; }

class ArrangeShades : public DrawingTest, public ::testing::WithParamInterface<ArrangeCase> {};

// The group is decided first and brightness only within it: "#000080" has brightness 0.057 yet
// comes after "#FF8080" at 0.651, because reds precede blues. "NO_COLOR" is named black but has
// brightness 1, which puts it last among the blacks and still ahead of white. The codes come back
// in their original spelling, and equal ones keep their input order.
TEST_P(ArrangeShades, GroupsInFixedOrderDarkestFirst)
{
    EXPECT_EQ(Utils::ArrangeColorShades(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Palettes, ArrangeShades,
    ::testing::Values(
        ArrangeCase{"PrimariesAndExtremes",
                    {"#FFFFFF", "#000000", "#FF0000", "#00FF00", "#0000FF"},
                    {"#000000", "#FF0000", "#00FF00", "#0000FF", "#FFFFFF"}},
        ArrangeCase{"YellowJoinsGreen", {"#FFFF00", "#00FF00", "#008000"}, {"#008000", "#00FF00", "#FFFF00"}},
        ArrangeCase{"ShadesDarkestFirst",
                    {"#FF8080", "#800000", "#FF0000", "#000080", "#8080FF"},
                    {"#800000", "#FF0000", "#FF8080", "#000080", "#8080FF"}},
        ArrangeCase{"YellowGroupBeforeWhite", {"#FFFFFF", "#FF00FF", "#800080", "#000000"},
                    {"#000000", "#800080", "#FF00FF", "#FFFFFF"}},
        ArrangeCase{"UnparsableLastAmongBlacks", {"NO_COLOR", "#FFFFFF", "#000000"}, {"#000000", "NO_COLOR", "#FFFFFF"}},
        ArrangeCase{"DuplicatesAndCaseKept", {"#ff0000", "#FF0000", "#ff0000"}, {"#ff0000", "#FF0000", "#ff0000"}},
        ArrangeCase{"Empty", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike ArrangeColorShades, this sort writes the codes anew from the parsed colours. "bad" is
// therefore not dropped but comes back as "#000000", so five codes in give five out, with two
// blacks in front. The rest follow by brightness: blue 0.114, red 0.299, white 1.
TEST_F(DrawingTest, SortByBrightnessGivesUpperCaseCodesAndLogsUnparsable)
{
    EXPECT_EQ(Utils::SortColorsByBrightness({"#ffffff", "#FF0000", "bad", "#0000ff", "#000000"}),
              (Codes{"#000000", "#000000", "#0000FF", "#FF0000", "#FFFFFF"}));
    EXPECT_TRUE(AppLogHas("Failed to parse color: bad"));
}

struct AddCase {
    const char* name;
    // nullopt means that the preference is not written at all, which is a different starting point
    // from a saved empty string. Both must lead to a list of just the new code, without a stray
    // separator.
    std::optional<std::string> saved;
    const char* code;
    std::string expected;
};

void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class AddRecent : public DrawingTest, public ::testing::WithParamInterface<AddCase> {};

// Codes are joined by underscores with the newest in front, and a ninth pushes out the last one. A
// code already found in the saved text changes nothing, not even its place. The lookup is a
// case-sensitive text search, so "#AABBCC" is added next to "#aabbcc", while "#1122" is found
// inside "#112233".
TEST_P(AddRecent, NewCodesGoInFrontUpToEight)
{
    const auto& c = GetParam();
    SetMetadata(kSortingOn);
    if (c.saved)
        Utils::SetSavedRecentlyUsedColors(*c.saved);
    Utils::AddToRecentlyUsedColors(c.code);
    EXPECT_EQ(Utils::SavedRecentlyUsedColors(), c.expected);
    // Reading the raw key as well shows that the list is stored under this name as one string, not
    // merely remembered by Utils.
    EXPECT_EQ(engine::Prefs::GetString("recentlyUsedColors"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, AddRecent,
    ::testing::Values(
        AddCase{"NothingSaved", std::nullopt, "#111111", "#111111"},
        AddCase{"EmptySaved", std::string(), "#111111", "#111111"},
        AddCase{"NewCode", std::string("#111111_#222222"), "#333333", "#333333_#111111_#222222"},
        AddCase{"ListedCodeKeepsItsPlace", std::string("#111111_#222222_#333333"), "#222222",
                "#111111_#222222_#333333"},
        AddCase{"ContainedTextCountsAsListed", std::string("#112233_#445566"), "#1122", "#112233_#445566"},
        AddCase{"OtherCaseIsAnotherCode", std::string("#aabbcc"), "#AABBCC", "#AABBCC_#aabbcc"},
        AddCase{"FullListDropsTheOldest", std::string("#111111_#222222_#333333_#444444_#555555_#666666_#777777_#888888"),
                "#999999", "#999999_#111111_#222222_#333333_#444444_#555555_#666666_#777777"}),
    [](const auto& info) { return std::string(info.param.name); });

// With nothing saved, the first eight available codes become the list and are written back, so
// "#000009" and "#00000A" are left out.
TEST_F(DrawingTest, RecentColoursAreSeededFromTheAvailableOnes)
{
    SetMetadata(kSortingOn);
    const Codes available = {"#000001", "#000002", "#000003", "#000004", "#000005",
                             "#000006", "#000007", "#000008", "#000009", "#00000A"};
    EXPECT_EQ(Utils::GetRecentlyUsedColors(available),
              (Codes{"#000001", "#000002", "#000003", "#000004", "#000005", "#000006", "#000007", "#000008"}));
    EXPECT_EQ(Utils::SavedRecentlyUsedColors(), "#000001_#000002_#000003_#000004_#000005_#000006_#000007_#000008");

    // A saved list wins over the available colours, even when it is shorter than eight and shares
    // no code with them.
    Utils::SetSavedRecentlyUsedColors("#ABCDEF_#000000");
    EXPECT_EQ(Utils::GetRecentlyUsedColors(available), (Codes{"#ABCDEF", "#000000"}));
    // An empty saved string counts as no list, so seeding happens again. With only two codes on
    // offer, the list simply has two.
    Utils::SetSavedRecentlyUsedColors("");
    EXPECT_EQ(Utils::GetRecentlyUsedColors({"#111111", "#222222"}), (Codes{"#111111", "#222222"}));
}

TEST_F(DrawingTest, RecentColoursAreLeftAloneWhileTheSwitchIsOff)
{
    // Nine codes are more than a full list needs, so a nullopt below comes from the switch and not
    // from too few colours.
    const Codes available(9, "#123456");
    for (const char* doc : {"", R"({})", R"({"featureControl":{"useRecentColorsSorting":false}})"}) {
        // The empty entry stands for no metadata loaded at all. It has to be the first one, since
        // the later passes leave a document behind.
        if (*doc)
            SetMetadata(doc);
        // The previous pass ends with a saved "#000000", which would make the HasKey check below
        // fail.
        engine::Prefs::DeleteKey("recentlyUsedColors");
        // nullopt, not an empty list, tells the caller that the feature is off. The HasKey check
        // after it shows that neither the read nor the add wrote anything.
        EXPECT_EQ(Utils::GetRecentlyUsedColors(available), std::nullopt) << doc;
        Utils::AddToRecentlyUsedColors("#FFFFFF");
        EXPECT_FALSE(engine::Prefs::HasKey("recentlyUsedColors")) << doc;

        // The plain setter ignores the switch, which allows a list to be planted here. The add
        // after it must then leave that list as it is.
        Utils::SetSavedRecentlyUsedColors("#000000");
        Utils::AddToRecentlyUsedColors("#FFFFFF");
        EXPECT_EQ(Utils::SavedRecentlyUsedColors(), "#000000") << doc;
    }
}

// Before any metadata the switch reads false and the cost 0. The cost is accepted both as a JSON
// number, 150, and as a string holding digits, "75".
TEST_F(DrawingTest, MetadataSwitchesAndPrices)
{
    EXPECT_FALSE(Utils::IsNewDrawingToolEnabled());
    EXPECT_EQ(Utils::GetCustomColorCost(), 0);
    SetMetadata(R"({"featureControl":{"isNewDrawingToolEnabled":true},"customColor":{"cost":150}})");
    EXPECT_TRUE(Utils::IsNewDrawingToolEnabled());
    EXPECT_EQ(Utils::GetCustomColorCost(), 150);
    SetMetadata(R"({"featureControl":{"isNewDrawingToolEnabled":false},"customColor":{"cost":"75"}})");
    EXPECT_FALSE(Utils::IsNewDrawingToolEnabled());
    EXPECT_EQ(Utils::GetCustomColorCost(), 75);
}

// The first answer is kept, so the second document has no effect on it. This test and the next
// both need to start with no answer kept yet.
TEST_F(DrawingTest, FreeColoursAreReadOncePerRun)
{
    SetMetadata(R"({"users":{"freeColors":["#000000","#FFFFFF","#e53935"]}})");
    EXPECT_EQ(Utils::GetFreeColors(), (Codes{"#000000", "#FFFFFF", "#e53935"}));
    SetMetadata(R"({"users":{"freeColors":["#123456"]}})");
    EXPECT_EQ(Utils::GetFreeColors(), (Codes{"#000000", "#FFFFFF", "#e53935"}));
}

TEST_F(DrawingTest, FreeColoursAskedBeforeTheMetadataStayEmpty)
{
    EXPECT_TRUE(Utils::GetFreeColors().empty());
    SetMetadata(R"({"users":{"freeColors":["#123456"]}})");
    // An empty first answer is kept as well: metadata that arrives afterwards does not fill the
    // list.
    EXPECT_TRUE(Utils::GetFreeColors().empty());
}

TEST_F(DrawingTest, BrushIndexOfExactThicknesses)
{
    // The match is exact, without a tolerance: 0.1000001f is a different float from 0.1f and
    // yields -1. Two thicknesses, 0.07f and 0.1f, share index 0. The rows have to be float
    // literals, because a double 0.1 is not equal to 0.1f.
    const std::pair<float, int> rows[] = {{0.07f, 0}, {0.1f, 0}, {0.2f, 1}, {0.3f, 2},       {0.05f, -1},
                                          {0.0f, -1}, {0.4f, -1}, {0.1000001f, -1}, {-0.1f, -1}};
    for (auto [thickness, index] : rows)
        EXPECT_EQ(Utils::GetBrushIndex(thickness), index) << thickness;
}

} // namespace
