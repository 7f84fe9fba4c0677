/*
 * Checks which presses and releases count as a button click and which object a screen point hits.
 * Each pointer helper from the fixture feeds Input and then runs one frame, so a test can check
 * the effect right after the call. Click handlers write into locals of the test, which are
 * compared with the expected log or counts. The first test fixes the order within a frame, the
 * table runs one press and release against many small hierarchies, and the last test asks
 * UiEvents::HitTest directly.
 */
#include "UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"

#include <functional>

using namespace engine;
using namespace enginetest;

namespace {

// Notes each Update, so the journal shows whether a click landed before the frame's updates.
class UpdateProbe : public Component {
public:
    explicit UpdateProbe(std::vector<std::string>& journal) : journal_(journal) {}
    void Update() override { journal_.push_back("update"); }

private:
    std::vector<std::string>& journal_;
};

class UiButtonTest : public UiTest {};

// The order of the journal entries is the proof: if the click were delivered after the component
// updates, the release frame would read "update", "click" instead of "click", "update".
TEST_F(UiButtonTest, ClickFiresOnceInTheUiPhaseOfTheReleaseFrame)
{
    std::vector<std::string> journal;
    auto& b = Box("Button", {540, 960}, {300, 100});
    auto& button = b.AddComponent<Button>();
    auto sub = button.onClick.Add([&] { journal.push_back("click"); });
    canvas->AddComponent<UpdateProbe>(journal);
    Frames(1);
    // Drops the update noted by the setup frame, so the journal starts with the press frame.
    journal.clear();

    Press({540, 960});
    EXPECT_EQ(journal, (std::vector<std::string>{"update"}));
    // The button spans x 390..690 and y 910..1010, so a release 5 pixels away from the press point
    // is still on it.
    Release({545, 955});
    EXPECT_EQ(journal, (std::vector<std::string>{"update", "click", "update"}));
    // Two idle frames show that the click is not delivered again later.
    Frames(2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "click"), 1);
}

// One row of the click table. arrange changes the hierarchy after both buttons and their handlers
// exist and before the pointer goes down; clicksA and clicksB are the counts expected after the
// release.
struct ClickCase {
    const char* name;
    std::function<void(GameObject& a, GameObject& b, GameObject& root)> arrange;
    Vec2 press, release;
    int clicksA, clicksB;
};

TEST_F(UiButtonTest, AClickNeedsPressAndReleaseOnTheSameInteractableButton)
{
    // A covers x 190..490 and B x 590..890, both at y 860..1060, so the boxes do not overlap and
    // nowhere lies below both.
    const Vec2 onA{340, 960}, onB{740, 960}, nowhere{540, 300};
    const ClickCase cases[] = {
        {"press and release on A", [](GameObject&, GameObject&, GameObject&) {}, onA, onA, 1, 0},
        {"pressed on A, released on B", [](GameObject&, GameObject&, GameObject&) {}, onA, onB, 0, 0},
        {"pressed on A, released on empty space", [](GameObject&, GameObject&, GameObject&) {}, onA, nowhere, 0, 0},
        {"pressed on empty space, released on A", [](GameObject&, GameObject&, GameObject&) {}, nowhere, onA, 0, 0},
        {"a label inside A routes to A",
         [](GameObject& a, GameObject&, GameObject&) {
             // The label is inset by 10 on each side, so at A's centre the label's image is hit
             // first and the press has to travel up to A's button.
             auto& label = GameObject::Create("Label", a);
             label.transform().SetStretch(10, 10, 10, 10);
             label.AddComponent<Image>();
         },
         onA, onA, 1, 0},
        {"a full-screen spinner on top swallows the press",
         [](GameObject&, GameObject&, GameObject& root) {
             auto& spinner = GameObject::Create("Spinner", root);
             spinner.transform().SetStretch();
             // A fully transparent image still takes the hit: colour plays no part in raycasting,
             // unlike raycastTarget in the next case.
             spinner.AddComponent<Image>().color = Color::clear;
         },
         onA, onA, 0, 0},
        {"an overlay that is no raycast target lets it through",
         [](GameObject&, GameObject&, GameObject& root) {
             auto& overlay = GameObject::Create("Overlay", root);
             overlay.transform().SetStretch();
             overlay.AddComponent<Image>().raycastTarget = false;
         },
         onA, onA, 1, 0},
        {"an overlay under a group that blocks no raycasts lets it through",
         [](GameObject&, GameObject&, GameObject& root) {
             auto& overlay = GameObject::Create("Overlay", root);
             overlay.transform().SetStretch();
             overlay.AddComponent<Image>();
             overlay.AddComponent<CanvasGroup>().blocksRaycasts = false;
         },
         onA, onA, 1, 0},
        {"a group that blocks no raycasts over A itself: the hit falls to B beneath",
         [](GameObject& a, GameObject& b, GameObject&) {
             // B is moved exactly under A, so the same point can reach either of them.
             b.transform().SetPosition({340, 960, 0});
             // B was created after A and would otherwise be drawn and hit first. Putting A last
             // makes it the topmost, so that a click on B proves the hit passed through A's group.
             a.transform().SetAsLastSibling();
             a.AddComponent<CanvasGroup>().blocksRaycasts = false;
         },
         onA, onA, 0, 1},
        {"a non-interactable group above A",
         [](GameObject&, GameObject&, GameObject& root) { root.AddComponent<CanvasGroup>().interactable = false; },
         onA, onA, 0, 0},
        {"a disabled group has no effect",
         [](GameObject&, GameObject&, GameObject& root) {
             // The group would block the click as in the case above, but once the component is
             // disabled its interactable flag no longer counts.
             auto& g = root.AddComponent<CanvasGroup>();
             g.interactable = false;
             g.SetEnabled(false);
         },
         onA, onA, 1, 0},
        {"A not interactable",
         [](GameObject& a, GameObject&, GameObject&) { a.GetComponent<Button>()->interactable = false; }, onA, onA, 0, 0},
        {"A not interactable swallows the press: its parent button B gets nothing",
         [](GameObject& a, GameObject& b, GameObject&) {
             // The second argument keeps A at its place on screen, so onA still hits A although A
             // now lies outside B's rect. The press stops at the nearest enabled button, even one
             // that is not interactable.
             a.transform().SetParent(b.transform(), true);
             a.GetComponent<Button>()->interactable = false;
         },
         onA, onA, 0, 0},
        {"A's button component disabled: the press goes to the parent button B",
         [](GameObject& a, GameObject& b, GameObject&) {
             // A's image still takes the hit here, but a disabled button is passed over in the
             // search up the parents, so B is pressed through a point outside its own rect.
             a.transform().SetParent(b.transform(), true);
             a.GetComponent<Button>()->SetEnabled(false);
         },
         onA, onA, 0, 1},
        {"A clipped away by a mask",
         [](GameObject& a, GameObject&, GameObject& root) {
             auto& viewport = GameObject::Create("Viewport", root);
             // The viewport covers x 490..590 and y 910..1010, while the press lands at x 340,
             // inside A but outside the mask.
             viewport.transform().SetAnchor({0.5f, 0.5f}, {0, 0}, {100, 100});  // around the screen centre only
             viewport.AddComponent<RectMask>();
             a.transform().SetParent(viewport.transform(), true);
         },
         onA, onA, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own full-screen root, so groups and overlays added to it by arrange
        // disappear with it and do not leak into the next case.
        auto& root = GameObject::Create("Case", *canvas);
        root.transform().SetStretch();
        auto& a = Box("A", onA, {300, 200}, &root);
        auto& b = Box("B", onB, {300, 200}, &root);
        int clicksA = 0, clicksB = 0;
        auto subA = a.AddComponent<Button>().onClick.Add([&] { ++clicksA; });
        auto subB = b.AddComponent<Button>().onClick.Add([&] { ++clicksB; });
        // Must come after the buttons are added, since several cases fetch A's Button component
        // and use the result at once.
        c.arrange(a, b, root);
        Press(c.press);
        // The move passes through the midpoint of the two points. From A to B that is (540, 960),
        // in the gap between the boxes, so the pointer leaves A before it reaches B.
        MoveTo(Vec2::Lerp(c.press, c.release, 0.5f));
        Release(c.release);
        EXPECT_EQ(clicksA, c.clicksA);
        EXPECT_EQ(clicksB, c.clicksB);
        EXPECT_TRUE(problems.empty());
        // The frame lets the destruction finish; the next case puts new boxes at the same points.
        Destroy(root);
        Frames(1);
    }
}

// No frame runs between the steps, so HitTest has to work from the current sorting order, enabled
// state and active state rather than from a result kept from the last frame.
TEST_F(UiButtonTest, HitTestFindsTheTopmostTargetByCanvasLayer)
{
    auto& low = Box("Low", {540, 960}, {200, 200});
    auto& overlay = GameObject::Create("Overlay");
    // The order -10 puts this second canvas beneath the fixture's canvas, so Low wins although
    // both boxes cover the same pixels. At 10 the result flips.
    overlay.AddComponent<Canvas>().sortingOrder = -10;
    overlay.transform().SetStretch();
    auto& under = Box("Under", {540, 960}, {200, 200}, &overlay);
    EXPECT_EQ(UiEvents::HitTest({540, 960}), &low);
    overlay.GetComponent<Canvas>()->sortingOrder = 10;
    EXPECT_EQ(UiEvents::HitTest({540, 960}), &under);
    // Without an enabled image there is nothing to hit on Under, and the search goes on to the
    // canvas below it.
    under.GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(UiEvents::HitTest({540, 960}), &low);
    low.SetActive(false);
    EXPECT_EQ(UiEvents::HitTest({540, 960}), nullptr);
    EXPECT_EQ(UiEvents::HitTest({10, 10}), nullptr);
}

} // namespace
