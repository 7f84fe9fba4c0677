/*
 * Checks where layout groups put their children and how size fitters and nested groups work out
 * their sizes. Child adds objects under whatever group currently points to, a frame runs the
 * layout pass, and Placed turns the result into offsets from the group's top-left corner. The
 * expected rects can thus be worked out from padding, spacing and child sizes alone. Changes to a
 * layout show after the next frame, or at once after a forced rebuild.
 */
#include "EngineFixture.h"

#include "engine/core/Ref.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;
using namespace enginetest;

namespace {

// A 400 x 300 group whose top-left corner sits at screen (340, 1110) on the 1080 x 1920 reference screen.
class UiLayoutTest : public EngineTest {
protected:
    // Layout is installed before the scene loads, and the frame at the end settles the first
    // layout, so tests start with group set and in place. Anchored to the screen centre (540,
    // 960), a 400 x 300 rect spans x 340..740 and y 810..1110.
    void SetUp() override
    {
        EngineTest::SetUp();
        Layout::Install();
        SceneManager::Register("Layout", [this](Scene& s) {
            auto& canvas = s.CreateRoot("Canvas");
            canvas.AddComponent<Canvas>();
            canvas.transform().SetStretch();
            auto& g = GameObject::Create("Group", canvas);
            g.transform().SetAnchor({0.5f, 0.5f}, {0, 0}, {400, 300});
            group = &g;
        });
        SceneManager::LoadScene("Layout");
        Frames(1);
    }

    // The parent is read from group at the time of the call, which lets the placement test
    // redirect new children to its own object.
    GameObject& Child(const std::string& name, Vec2 size)
    {
        auto& c = GameObject::Create(name, *group);
        c.transform().SetAnchor({0.5f, 0.5f}, {0, 0}, size);
        return c;
    }
    // The child's rect relative to the group's top-left corner, y downwards: {x, yDown, width, height}.
    static Rect Placed(GameObject& c)
    {
        Rect r = c.transform().WorldRect();
        // World y grows upwards, so the distance down from the group's top is measured from the
        // child's upper edge: a child whose top is at 1105 gives 5. The constants hold only while
        // the group's top-left corner stays at (340, 1110).
        return {r.x - 340, 1110 - r.yMax(), r.width, r.height};
    }

    Ref<GameObject> group;
};

struct PlacementCase {
    const char* name;
    std::function<void(GameObject& group)> configure;
    std::vector<Rect> expected;  // per child A (60x40), B (80x20), C (50x50)
};

TEST_F(UiLayoutTest, GroupsPlaceActiveChildrenInSiblingOrder)
{
    const PlacementCase cases[] = {
        {"vertical, padding and spacing",
         [](GameObject& g) {
             auto& v = g.AddComponent<VerticalLayoutGroup>();
             // Padding is given as left, right, top, bottom. A starts at y 5, B at 5 + 40 + 4 = 49
             // and C at 49 + 20 + 4 = 73.
             v.padding = {10, 0, 5, 0};
             v.spacing = 4;
         },
         {{10, 5, 60, 40}, {10, 49, 80, 20}, {10, 73, 50, 50}}},
        {"vertical, centred",
         [](GameObject& g) { g.AddComponent<VerticalLayoutGroup>().childAlignment = Alignment::MiddleCenter; },
         {{170, 95, 60, 40}, {160, 135, 80, 20}, {175, 155, 50, 50}}},
        {"vertical, controlling size: full width, own height",
         [](GameObject& g) {
             auto& v = g.AddComponent<VerticalLayoutGroup>();
             // Controlled children fill the width left by the padding, 400 - 20 - 20 = 360, and
             // keep their own heights.
             v.controlChildSize = true;
             v.padding = {20, 20, 0, 0};
         },
         {{20, 0, 360, 40}, {20, 40, 360, 20}, {20, 60, 360, 50}}},
        {"horizontal, spacing, lower right",
         [](GameObject& g) {
             auto& h = g.AddComponent<HorizontalLayoutGroup>();
             // The row is 60 + 80 + 50 + 2 * 10 = 210 wide and ends at the right edge, so it
             // starts at 400 - 210 = 190. Each child sits on the bottom edge: A at 300 - 40 = 260.
             h.spacing = 10;
             h.childAlignment = Alignment::LowerRight;
         },
         {{190, 260, 60, 40}, {260, 280, 80, 20}, {350, 250, 50, 50}}},
        {"grid, two columns, cells sized",
         [](GameObject& g) {
             auto& grid = g.AddComponent<GridLayoutGroup>();
             // Columns step by 100 + 6 and rows by 70 + 8, so from the padding (4, 2) B lands at x
             // 110 and C, first of the second row, at y 80.
             grid.cellSize = {100, 70};
             grid.spacing = {6, 8};
             grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
             grid.constraintCount = 2;
             grid.controlChildSize = true;
             grid.padding = {4, 0, 2, 0};
         },
         {{4, 2, 100, 70}, {110, 2, 100, 70}, {4, 80, 100, 70}}},
        {"grid, flexible columns, children keep their size centred in the cells",
         [](GameObject& g) {
             auto& grid = g.AddComponent<GridLayoutGroup>();
             // A is centred in the first cell at ((150 - 60) / 2, (100 - 40) / 2) = (45, 30). C
             // wraps to the second row at y 100 + (100 - 50) / 2 = 125.
             grid.cellSize = {150, 100};  // two fit in 400
         },
         {{45, 30, 60, 40}, {185, 40, 80, 20}, {50, 125, 50, 50}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& g = GameObject::Create("Case", *group);
        // The case object fills the outer group exactly, so Placed's fixed corner also holds for
        // its children.
        g.transform().SetStretch();
        Ref<GameObject> caseRoot = &g;
        // From here Child adds to the case object; group is set back before that object is
        // destroyed.
        group = &g;
        auto& a = Child("A", {60, 40});
        auto& b = Child("B", {80, 20});
        auto& hidden = Child("Hidden", {500, 500});
        // Sits between B and C and is larger than the group. If inactive children took up space or
        // spacing, C would land elsewhere in each case.
        hidden.SetActive(false);
        auto& cc = Child("C", {50, 50});
        c.configure(g);
        Frames(1);
        GameObject* kids[] = {&a, &b, &cc};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(kids[i]->name);
            Rect r = Placed(*kids[i]);
            EXPECT_NEAR(r.x, c.expected[i].x, 1e-3);
            EXPECT_NEAR(r.y, c.expected[i].y, 1e-3);
            EXPECT_NEAR(r.width, c.expected[i].width, 1e-3);
            EXPECT_NEAR(r.height, c.expected[i].height, 1e-3);
        }
        // Must be read before Destroy, and must be restored before the next case creates its
        // object under *group.
        group = g.parent();
        Destroy(g);
        Frames(1);
        EXPECT_FALSE(caseRoot);
    }
}

TEST_F(UiLayoutTest, SizeFitterGrowsTheContentDownFromItsTopAndRebuildIsImmediate)
{
    auto& content = *group;
    // With the pivot on the top edge, extra height extends downwards. The anchor is the screen
    // centre at y 960, so 150 above it gives the top at 1110.
    content.transform().pivot = {0.5f, 1};
    content.transform().anchoredPosition = {0, 150};  // top edge stays at y = 1110
    auto& v = content.AddComponent<VerticalLayoutGroup>();
    v.spacing = 10;
    v.padding = {0, 0, 5, 5};
    v.controlChildSize = true;
    auto& fitter = content.AddComponent<ContentSizeFitter>();
    fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i)
        Child("Row" + std::to_string(i), {10, 100});
    Frames(1);
    Rect r = content.transform().WorldRect();
    // Top padding, three rows, two gaps and bottom padding make 330, replacing the 300 the group
    // was created with.
    EXPECT_NEAR(r.height, 5 + 3 * 100 + 2 * 10 + 5, 1e-3);
    EXPECT_NEAR(r.yMax(), 1110, 1e-3);
    // Only the vertical fit is set, so the width stays as it was.
    EXPECT_NEAR(r.width, 400, 1e-3);

    // A new row reads its final place before the frame's layout pass only through a forced rebuild.
    auto& row = Child("Row3", {10, 100});
    // Row3 starts below three rows and three gaps, at 5 + 330 = 335, and the content grows to 440,
    // all without a frame.
    LayoutRebuilder::ForceRebuild(content.transform());
    EXPECT_NEAR(Placed(row).y, 5 + 3 * 110, 1e-3);
    EXPECT_NEAR(Placed(row).width, 400, 1e-3);
    EXPECT_NEAR(content.transform().WorldRect().height, 5 + 4 * 100 + 3 * 10 + 5, 1e-3);
}

TEST_F(UiLayoutTest, FitterWithoutGroupFitsTheChildrenAndNestedGroupsReportTheirSize)
{
    // An outer vertical list of two horizontal rows; each row is as wide and tall as its children.
    auto& outer = group->AddComponent<VerticalLayoutGroup>();
    // Gives each row the height its own group reports instead of the 10 x 10 it was created with.
    outer.controlChildSize = true;
    for (int r = 0; r < 2; ++r) {
        auto& row = Child("Row" + std::to_string(r), {10, 10});
        auto& h = row.AddComponent<HorizontalLayoutGroup>();
        h.spacing = 5;
        h.padding = {0, 0, 0, 0};
        // Row0 gets one cell of 30 x 40 and Row1 two cells of 30 x 50, so a row's height comes
        // from its cells.
        for (int i = 0; i <= r; ++i) {
            auto& cell = GameObject::Create("Cell", row);
            cell.transform().SetAnchor({0.5f, 0.5f}, {0, 0}, {30, 40.0f + 10.0f * static_cast<float>(r)});
        }
    }
    Frames(1);
    auto& row1 = *group->transform().Find("Row1");
    // Row1 begins right below Row0's 40 units. Its second cell starts at 30 + 5 = 35.
    EXPECT_NEAR(Placed(row1.gameObject()).y, 40, 1e-3);
    EXPECT_NEAR(Placed(row1.gameObject()).height, 50, 1e-3);
    EXPECT_NEAR(Placed(row1.GetChild(1).gameObject()).x, 35, 1e-3);

    // Placed beside the group, not in it, so the outer list does not control its size or position.
    auto& loose = GameObject::Create("Loose", *group->parent());
    loose.transform().SetAnchor({0.5f, 0.5f}, {0, 0}, {1, 1});
    loose.AddComponent<ContentSizeFitter>().horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto& left = GameObject::Create("L", loose);
    left.transform().SetAnchor({0.5f, 0.5f}, {-100, 0}, {50, 50});
    auto& right = GameObject::Create("R", loose);
    right.transform().SetAnchor({0.5f, 0.5f}, {100, 0}, {50, 50});
    Frames(1);
    // The children span -125..-75 and 75..125 around the centre, and the fit covers the whole
    // extent including the gap: 250. The height has no fit set and stays 1.
    EXPECT_NEAR(loose.transform().Size().x, 250, 1e-3);
    EXPECT_NEAR(loose.transform().Size().y, 1, 1e-3);
}

} // namespace
