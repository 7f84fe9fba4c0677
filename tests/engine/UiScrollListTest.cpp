#include "UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollList.h"

using namespace engine;
using namespace enginetest;

namespace {

// A 400 x 400 viewport (x 340..740, y 760..1160) over a 400 x 1200 column whose top starts at the viewport's top,
// with a button in the column's first 100 units.
class UiScrollListTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        auto& viewport = Box("Scroll", {540, 960}, {400, 400});
        viewport.AddComponent<RectMask>();
        auto& c = GameObject::Create("Content", viewport);
        c.transform().anchorMin = c.transform().anchorMax = {0.5f, 1};
        c.transform().pivot = {0.5f, 1};
        c.transform().sizeDelta = {400, 1200};
        auto& row = Box("Row", {540, 1110}, {400, 100}, &c);
        clickSub = row.AddComponent<Button>().onClick.Add([this] { ++clicks; });
        list = &viewport.AddComponent<ScrollList>();
        list->content = &c.transform();
        content = &c.transform();
    }
    float ContentTop() { return content->WorldRect().yMax(); }

    Ref<ScrollList> list;
    Ref<RectTransform> content;
    int clicks = 0;
    Subscription clickSub;
};

TEST_F(UiScrollListTest, NormalizedPositionReadsAndSetsOneAtTheTop)
{
    EXPECT_FLOAT_EQ(list->normalizedPosition().y, 1);
    EXPECT_FLOAT_EQ(list->normalizedPosition().x, 0);  // the width fits
    const struct {
        float set, top;
    } cases[] = {{0, 1960}, {0.5f, 1560}, {1, 1160}, {-2, 1960}, {3, 1160}};
    for (auto c : cases) {
        SCOPED_TRACE(c.set);
        list->SetVerticalNormalizedPosition(c.set);
        EXPECT_NEAR(ContentTop(), c.top, 1e-3);
        EXPECT_NEAR(list->normalizedPosition().y, std::clamp(c.set, 0.0f, 1.0f), 1e-5);
        EXPECT_NEAR(content->WorldRect().x, 340, 1e-3);
    }
}

TEST_F(UiScrollListTest, ADragPastTheThresholdScrollsAndCancelsTheClickInside)
{
    // Small wobbles stay a click.
    Press({540, 1110});
    MoveTo({540, 1118});
    Release({540, 1118});
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(ContentTop(), 1160, 1e-3);

    Press({540, 1110});
    MoveTo({540, 1125});  // past 10 px: the list takes over from here
    EXPECT_NEAR(ContentTop(), 1160, 1e-3);
    MoveTo({540, 1225});
    EXPECT_NEAR(ContentTop(), 1260, 1e-3);
    EXPECT_NEAR(list->normalizedPosition().y, 1 - 100.0f / 800, 1e-5);
    MoveTo({540, 1125});  // back down, then past the top: held at the bound
    MoveTo({540, 900});
    EXPECT_NEAR(ContentTop(), 1160, 1e-3);
    MoveTo({540, 3000});
    EXPECT_NEAR(list->normalizedPosition().y, 0, 1e-5);
    Release({540, 3000});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(list->IsDragging());

    // A horizontal drag moves nothing on a vertical list.
    Press({400, 1000});
    MoveTo({700, 1000});
    Release({700, 1000});
    EXPECT_NEAR(content->WorldRect().x, 340, 1e-3);
}

TEST_F(UiScrollListTest, TheWheelScrollsTheListUnderThePointer)
{
    list->SetVerticalNormalizedPosition(0.5f);
    Input::PointerMove({540, 960});
    Input::Scroll(-1);  // towards the bottom
    Frames(1);
    EXPECT_NEAR(ContentTop(), 1560 + 60, 1e-3);
    Input::Scroll(2);
    Frames(1);
    EXPECT_NEAR(ContentTop(), 1560 - 60, 1e-3);
    Input::PointerMove({100, 100});  // off the list
    Input::Scroll(5);
    Frames(1);
    EXPECT_NEAR(ContentTop(), 1560 - 60, 1e-3);
}

} // namespace
