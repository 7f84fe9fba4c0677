/*
 * Checks toggles, sliders and dropdowns from both sides: values set from code, and values changed
 * with the pointer. Code changes are silent unless the notify argument is true, and even then a
 * value that stays the same raises nothing. Pointer changes are reported, again only when the
 * value really changes. Handlers collect events in lists or counters, which the tests compare with
 * the values and visuals of the widget.
 */
#include "UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;
using namespace enginetest;

namespace {

class UiWidgetTest : public UiTest {};

TEST_F(UiWidgetTest, ToggleRaisesOnlyForClicksAndNotifiedSets)
{
    auto& o = Box("Toggle", {540, 960}, {100, 100});
    auto& check = GameObject::Create("Check", o);
    auto& toggle = o.AddComponent<Toggle>();
    toggle.graphic = &check;
    toggle.SetIsOn(false);  // the current value, but it hides the check wired after waking
    EXPECT_FALSE(check.activeSelf());
    std::vector<bool> events;
    auto sub = toggle.onValueChanged.Add([&](bool on) { events.push_back(on); });

    // Changes the value and shows the check, but without the notify argument it adds no event.
    toggle.SetIsOn(true);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(check.activeSelf());
    toggle.SetIsOn(true, true);  // unchanged: nothing to report
    toggle.SetIsOn(false, true);
    EXPECT_FALSE(check.activeSelf());
    EXPECT_EQ(events, (std::vector<bool>{false}));

    // A click flips the toggle and reports it with no flag needed, which gives the second event.
    Click({540, 960});
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(check.activeSelf());
    EXPECT_EQ(events, (std::vector<bool>{false, true}));
}

// One row of the slider table. Each set starts from the value 5, and events is the number of
// change events expected from that set alone.
struct SliderSetCase {
    const char* name;
    bool wholeNumbers;
    float set;
    bool notify;
    float expected;
    int events;
};

TEST_F(UiWidgetTest, SliderValuesFromCodeClampRoundAndStayQuietUnlessNotified)
{
    const SliderSetCase cases[] = {
        {"inside the range", false, 2.5f, false, 2.5f, 0},
        {"above the maximum", false, 12, false, 10, 0},
        {"below the minimum", false, -3, false, 0, 0},
        {"whole numbers round", true, 3.6f, false, 4, 0},
        {"notified", false, 7, true, 7, 1},
        {"notified, whole and clamped", true, 11.2f, true, 10, 1},
        {"notified but unchanged", false, 5, true, 5, 0},
    };
    auto& o = Box("Slider", {540, 960}, {400, 40});
    auto& fill = GameObject::Create("Fill", o);
    auto& handle = GameObject::Create("Handle", o);
    // The minimum is left at its default of 0, which is why -3 ends at 0.
    auto& slider = o.AddComponent<Slider>();
    slider.maxValue = 10;
    slider.fillRect = &fill.transform();
    slider.handleRect = &handle.transform();
    int events = 0;
    auto sub = slider.onValueChanged.Add([&](float) { ++events; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        slider.wholeNumbers = c.wholeNumbers;
        // Resets silently to 5, so the case "notified but unchanged" can set the same value again.
        slider.SetValue(5);
        events = 0;
        slider.SetValue(c.set, c.notify);
        EXPECT_FLOAT_EQ(slider.value(), c.expected);
        EXPECT_EQ(events, c.events);
        // Fill and handle follow the value through their anchors as a share of the range: 2.5 of
        // 10 gives 0.25.
        EXPECT_FLOAT_EQ(fill.transform().anchorMax.x, c.expected / 10);
        EXPECT_FLOAT_EQ(handle.transform().anchorMin.x, c.expected / 10);
    }
}

TEST_F(UiWidgetTest, SliderDragRaisesOncePerChangeWithinTheRange)
{
    // The track runs from x = 340 to x = 740: 40 pixels per unit.
    auto& o = Box("Slider", {540, 960}, {400, 40});
    auto& slider = o.AddComponent<Slider>();
    slider.maxValue = 10;
    std::vector<float> events;
    auto sub = slider.onValueChanged.Add([&](float v) { events.push_back(v); });

    // The press already sets the value, before any movement: (440 - 340) / 40 = 2.5.
    Press({440, 960});
    MoveTo({540, 990});  // leaving the track vertically keeps the drag
    MoveTo({900, 960});
    // Both points past the right end clamp to 10, so this move adds no event, and neither does the
    // release.
    MoveTo({1000, 960});
    Release({1000, 960});
    EXPECT_EQ(events, (std::vector<float>{2.5f, 5, 10}));

    events.clear();
    slider.wholeNumbers = true;
    // The value still stands at 10 from the first drag, so the jump to 2 counts as a change.
    Press({438, 960});   // 2.45 -> 2
    MoveTo({442, 960});  // 2.55 -> 3
    MoveTo({450, 960});  // 2.75 -> 3, no change
    MoveTo({200, 960});  // clamped to 0
    Release({200, 960});
    EXPECT_EQ(events, (std::vector<float>{2, 3, 0}));

    events.clear();
    slider.interactable = false;
    // On an interactable slider this point would give (600 - 340) / 40 = 6.5, rounded; here the
    // press is ignored.
    Press({600, 960});
    Release({600, 960});
    EXPECT_TRUE(events.empty());
}

class UiDropdownTest : public UiTest {
protected:
    // Builds a dropdown with three options and an unrelated button near the corner, well outside
    // the dropdown and its list. The handler is added after the options, so events holds what the
    // tests cause.
    void SetUp() override
    {
        UiTest::SetUp();
        auto& o = Box("Dropdown", {540, 1200}, {400, 80});
        auto& caption = GameObject::Create("Caption", o);
        caption.transform().SetStretch();
        auto& text = caption.AddComponent<Text>();
        // Keeps the caption from taking the press meant for the dropdown.
        text.raycastTarget = false;
        dropdown = &o.AddComponent<Dropdown>();
        dropdown->captionText = &text;
        dropdown->AddOptions({"Red", "Green"});
        // A second call appends, so "Blue" gets index 2.
        dropdown->AddOptions({"Blue"});
        sub = dropdown->onValueChanged.Add([this](int v) { events.push_back(v); });
        auto& below = Box("Below", {100, 100}, {100, 100});
        belowSub = below.AddComponent<Button>().onClick.Add([this] { ++belowClicks; });
    }
    // Finds the row by its path in the open list, so the dropdown must be expanded when this is
    // called. A missing row gives a point off the screen, which makes the position checks fail
    // instead of dereferencing null.
    Vec2 ItemCentre(int i)
    {
        auto* item = dropdown->List()->transform().Find("Options/Item " + std::to_string(i));
        return item ? item->WorldRect().center() : Vec2{-1, -1};
    }
    std::string Caption() { return dropdown->captionText->text(); }

    Ref<Dropdown> dropdown;
    std::vector<int> events;
    int belowClicks = 0;
    Subscription sub, belowSub;
};

TEST_F(UiDropdownTest, ValuesFromCodeClampAndShowInTheCaption)
{
    // The first option is shown as soon as options are added, without a SetValue.
    EXPECT_EQ(Caption(), "Red");
    // Clamped to the last index, 2, and silent.
    dropdown->SetValue(5);
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(Caption(), "Blue");
    // The event carries the clamped value 0, not the -1 passed in.
    dropdown->SetValue(-1, true);
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(events, (std::vector<int>{0}));
    dropdown->SetValue(1);
    // Value 1 has no option left, so it returns to 0 and the caption empties, both without an
    // event.
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_TRUE(dropdown->options().empty());
    EXPECT_EQ(Caption(), "");
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(UiDropdownTest, APickSelectsAndAClickOutsideOnlyCloses)
{
    Click({540, 1200});
    ASSERT_TRUE(dropdown->IsExpanded());
    // The list opens under the dropdown, one row per option.
    EXPECT_NEAR(ItemCentre(0).y, 1120, 1e-3);
    // The dropdown's lower edge is at 1160 and rows are 80 high, so the centres run 1120, 1040,
    // 960.
    EXPECT_NEAR(ItemCentre(2).y, 960, 1e-3);
    Click(ItemCentre(2));
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(Caption(), "Blue");
    EXPECT_EQ(events, (std::vector<int>{2}));

    Click({540, 1200});
    Click(ItemCentre(2));  // the same pick again
    EXPECT_FALSE(dropdown->IsExpanded());
    // Picking the current option closes the list but reports nothing.
    EXPECT_EQ(events, (std::vector<int>{2}));

    Click({540, 1200});
    ASSERT_TRUE(dropdown->IsExpanded());
    Click({100, 100});  // on the blocker, over a button beneath it
    EXPECT_FALSE(dropdown->IsExpanded());
    // The open list catches the click outside it, so closing does not also press what lies
    // beneath.
    EXPECT_EQ(belowClicks, 0);
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(events.size(), 1u);
    Click({100, 100});  // closed: the button beneath is reachable again
    EXPECT_EQ(belowClicks, 1);
    EXPECT_TRUE(problems.empty());
}

TEST_F(UiDropdownTest, DeactivatingTheDropdownClosesItsList)
{
    Click({540, 1200});
    ASSERT_TRUE(dropdown->IsExpanded());
    // The reference is taken while the list is open, to watch the object itself: the dropdown
    // counts as closed at once, and the list is gone after the next frame.
    Ref<GameObject> list = dropdown->List();
    dropdown->gameObject().SetActive(false);
    EXPECT_FALSE(dropdown->IsExpanded());
    Frames(1);
    EXPECT_FALSE(list);
}

} // namespace
