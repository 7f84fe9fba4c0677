/*
 * Checks how open popups hold back drawing. Showing a popup raises a shared count, turns drawing
 * off and may move the scene's drawing pads to a parking place; hiding it undoes its own part. The
 * count decides whether drawing is allowed, while the pads belong to the popup that moved them, so
 * the two can change at different moments. The tests toggle popups in small scenes and read
 * Globals and the pad positions after each step.
 */
#include "ShellFixture.h"

#include "game/foundation/PopupBase.h"

#include "engine/core/RectTransform.h"

#include <gtest/gtest.h>

using namespace quillora;
using namespace foundationtest;

namespace {

// Far from the pad positions used here, so a match means the pad was moved.
const engine::Vec3 kParked{3000, 3000, 0};

// Scenes with pads at known places and a second popup, "PopupSettings", beside the shell's question popup.
class PopupCountingTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the scenes are registered on top of it.
        ShellTest::SetUp();
        auto addPopup = [](engine::GameObject& canvas, bool withPad) {
            auto& popup = scenes::Widgets::Stretched(canvas, "PopupSettings");
            popup.AddComponent<PopupBase>().IsWithDrawingPad = withPad;
            popup.SetActive(false);
        };
        auto pad = [](engine::GameObject& canvas, const std::string& name, engine::Vec2 at) -> engine::GameObject& {
            return scenes::Widgets::Panel(canvas, name, {0.5f, 0.5f}, at, {600, 600});
        };
        // The builders run when a test loads the scene, after SetUp has returned, so they capture
        // by value; references to its locals would dangle.
        for (const std::string& name : {std::string("GamePlaySolo"), std::string("GamePlay")})
            Scene(name, [=](engine::GameObject& canvas, SceneHandler* shell) {
                shell->GoDrawingPads.emplace_back(pad(canvas, "PadMine", {100, 200}));
                shell->GoDrawingPads.emplace_back(pad(canvas, "PadOther", {-50, 300}));
                auto& hidden = pad(canvas, "PadHidden", {10, 20});
                // Listed like the others but inactive, to show that a hidden pad is not moved.
                hidden.SetActive(false);
                shell->GoDrawingPads.emplace_back(hidden);
                addPopup(canvas, false);
            });
        // No pad is added to the shell's list here, yet both are expected to park, unlike the pad
        // of the same name in MainMenu.
        Scene("GamePlayParty", [=](engine::GameObject& canvas, SceneHandler*) {
            pad(canvas, "DrawingPadV2", {100, 200});
            pad(canvas, "DemoDrawingPad", {-50, 300});
            addPopup(canvas, false);
        });
        Scene("MainMenu", [=](engine::GameObject& canvas, SceneHandler*) {
            pad(canvas, "DrawingPadV2", {100, 200});
            addPopup(canvas, false);
        });
        Load("Init");
    }

    // There is no null check, so the named pad must exist in the loaded scene. An inactive one is
    // found too.
    static engine::Vec3 PadAt(const std::string& name)
    {
        return Find("Canvas")->transform().Find(name)->localPosition();
    }
    // The question popup sits under SceneHandler, the other directly under Canvas. Searching from
    // Canvas reaches a popup while it is hidden, which opening it needs.
    static void SetShown(const std::string& popup, bool shown)
    {
        Find("Canvas")->transform().Find(popup == "PopupQuestion" ? "SceneHandler/PopupQuestion" : popup)
            ->gameObject().SetActive(shown);
    }
    void Ask() { Shell().AskQuestion("Title", "Message", 2, "Yes", "No", Constants::PopupType::GenericMessage); }
};

TEST_F(PopupCountingTest, TwoPopupsParkThePadsOnceAndTheParkerBringsThemBack)
{
    struct Case {
        const char* name;
        bool parkerClosesFirst;
    };
    for (Case c : {Case{"parker closes first", true}, Case{"other closes first", false}}) {
        SCOPED_TRACE(c.name);
        Load("GamePlaySolo");
        Ask();
        EXPECT_EQ(Globals::NumPopupsActive, 1);
        EXPECT_FALSE(Globals::IsDrawingAllowed);
        EXPECT_EQ(PadAt("PadMine"), kParked);
        EXPECT_EQ(PadAt("PadOther"), kParked);
        EXPECT_EQ(PadAt("PadHidden"), engine::Vec3(10, 20, 0)) << "an inactive pad is left alone";

        SetShown("PopupSettings", true);
        EXPECT_EQ(Globals::NumPopupsActive, 2);
        // The second popup finds the pads already parked and records nothing. Had it stored them,
        // closing it would put them back at the parking place.
        EXPECT_TRUE(Find("PopupSettings")->GetComponent<PopupBase>()->drawingPadsInfo.empty());

        SetShown(c.parkerClosesFirst ? "PopupQuestion" : "PopupSettings", false);
        EXPECT_EQ(Globals::NumPopupsActive, 1);
        EXPECT_FALSE(Globals::IsDrawingAllowed);
        // If the question popup closes first, its pads return at once although the other popup
        // still blocks drawing. In the other order they stay parked until it closes.
        engine::Vec3 mine = c.parkerClosesFirst ? engine::Vec3(100, 200, 0) : kParked;
        EXPECT_EQ(PadAt("PadMine"), mine);

        SetShown(c.parkerClosesFirst ? "PopupSettings" : "PopupQuestion", false);
        EXPECT_EQ(Globals::NumPopupsActive, 0);
        EXPECT_TRUE(Globals::IsDrawingAllowed);
        EXPECT_EQ(PadAt("PadMine"), engine::Vec3(100, 200, 0));
        EXPECT_EQ(PadAt("PadOther"), engine::Vec3(-50, 300, 0));
    }
}

TEST_F(PopupCountingTest, WhichPadsEachSceneParks)
{
    struct Case {
        const char* scene;
        const char* pad;
        bool parked;
    };
    const Case cases[] = {
        {"GamePlay", "PadMine", true},
        {"GamePlayParty", "DrawingPadV2", true},
        {"GamePlayParty", "DemoDrawingPad", true},
        {"MainMenu", "DrawingPadV2", false},  // other scenes park nothing, whatever their objects are called
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.pad);
        Load(c.scene);
        // Read before the popup opens, so the return can be checked without a position in each
        // row.
        engine::Vec3 before = PadAt(c.pad);
        SetShown("PopupSettings", true);
        EXPECT_EQ(PadAt(c.pad) == kParked, c.parked);
        // Drawing stops in MainMenu too, where no pad moves.
        EXPECT_FALSE(Globals::IsDrawingAllowed);
        SetShown("PopupSettings", false);
        EXPECT_EQ(PadAt(c.pad), before);
        EXPECT_TRUE(Globals::IsDrawingAllowed);
    }
}

TEST_F(PopupCountingTest, PopupWithItsOwnPadLeavesTheDemoPadInParty)
{
    Load("GamePlayParty");
    auto* popup = Find("Canvas")->transform().Find("PopupSettings")->gameObject().GetComponent<PopupBase>();
    // Must be set before the popup is shown, since the pads are parked on opening.
    popup->IsWithDrawingPad = true;
    SetShown("PopupSettings", true);
    EXPECT_EQ(PadAt("DrawingPadV2"), kParked);
    EXPECT_EQ(PadAt("DemoDrawingPad"), engine::Vec3(-50, 300, 0));
    SetShown("PopupSettings", false);
    EXPECT_EQ(PadAt("DrawingPadV2"), engine::Vec3(100, 200, 0));
}

TEST_F(PopupCountingTest, ReopenedPopupDoesNotBringBackPadsAnotherPopupHolds)
{
    Load("GamePlaySolo");
    Ask();
    // Closing gives the pads back, so the settings popup becomes the one that parks them.
    Shell().HidePopupQuestion();
    SetShown("PopupSettings", true);  // parks now
    Ask();                            // finds them parked
    // The question popup parked pads on its first opening but not on its second. If it still held
    // the old record, this close would move PadMine to (100, 200) under the open settings popup.
    Shell().HidePopupQuestion();
    EXPECT_EQ(PadAt("PadMine"), kParked);
    SetShown("PopupSettings", false);
    EXPECT_EQ(PadAt("PadMine"), engine::Vec3(100, 200, 0));
}

TEST_F(PopupCountingTest, PadDestroyedWhileParkedIsSkippedOnClose)
{
    Load("GamePlaySolo");
    Ask();
    engine::Destroy(Find("PadMine"));
    // Lets the destruction take effect while the popup still has a record of the pad. Closing must
    // pass over it and still return PadOther.
    app->RunFrames(1);
    Shell().HidePopupQuestion();
    EXPECT_EQ(PadAt("PadOther"), engine::Vec3(-50, 300, 0));
    EXPECT_TRUE(Globals::IsDrawingAllowed);
}

TEST_F(PopupCountingTest, SceneUnloadWithAPopupOpenCountsItClosed)
{
    Load("GamePlaySolo");
    Ask();
    SetShown("PopupSettings", true);
    // Neither popup is hidden by hand. The unload itself must bring the count from 2 to 0, or
    // drawing would stay blocked in the next scene.
    Load("MainMenu");
    EXPECT_EQ(Globals::NumPopupsActive, 0);
    EXPECT_TRUE(Globals::IsDrawingAllowed);
}

} // namespace
