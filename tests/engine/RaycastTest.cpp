/*
 * Sends screen points at colliders on a canvas and checks which object is hit and at which texture
 * coordinate. The fixture builds a scene with a square pad in the middle of a stretched canvas,
 * and the tests then move, scale, cover or disable objects and query again at once, without
 * running a frame. Expected values therefore rest on the current transforms and flags.
 */
#include "EngineFixture.h"

#include "engine/core/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"

using namespace engine;
using namespace enginetest;

namespace {

class RaycastTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A test below changes the screen size, so each test starts from the default again.
        Screen::Reset();
        SceneManager::Register("Pad", [this](Scene& s) {
            auto& canvas = s.CreateRoot("Canvas");
            canvas.AddComponent<Canvas>();
            canvas.transform().SetStretch();
            auto& pad = GameObject::Create("Pad", canvas);
            // On the 1080 x 1920 reference the pad is centred at (540, 960) and covers x 0..1080
            // and y 420..1500.
            pad.transform().SetAnchor({0.5f, 0.5f}, {0, 0}, {1080, 1080});
            pad.AddComponent<Collider>();
            // padRef is filled when this builder runs, so it is of no use before the scene has
            // been loaded.
            padRef = &pad;
        });
        SceneManager::LoadScene("Pad");
        Frames(1);
    }
    Ref<GameObject> padRef;
};

struct UvCase {
    const char* name;
    Vec2 anchored;
    float scale;
    Vec2 screen;
    // Empty when the ray is expected to miss.
    std::optional<Vec2> uv;
};

TEST_F(RaycastTest, TextureCoordinateFollowsPositionAndScale)
{
    // Texture coordinates are measured from the pad's bottom-left corner. For "quarter", (270 - 0)
    // / 1080 = 0.25 and (1230 - 420) / 1080 = 0.75. At half scale the pad covers x 270..810, so
    // 405 gives 135 / 540 = 0.25 and 100 misses.
    const UvCase cases[] = {
        {"centre", {0, 0}, 1, {540, 960}, Vec2{0.5f, 0.5f}},
        {"bottom-left corner", {0, 0}, 1, {0, 420}, Vec2{0, 0}},
        {"quarter", {0, 0}, 1, {270, 1230}, Vec2{0.25f, 0.75f}},
        {"moved right", {270, 0}, 1, {540, 960}, Vec2{0.25f, 0.5f}},
        {"half scale", {0, 0}, 0.5f, {405, 960}, Vec2{0.25f, 0.5f}},
        {"outside half scale", {0, 0}, 0.5f, {100, 960}, std::nullopt},
        {"parked far away", {3000, 3000}, 1, {540, 960}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        padRef->transform().anchoredPosition = c.anchored;
        padRef->transform().localScale = {c.scale, c.scale, 1};
        auto hit = Physics::Raycast(c.screen);
        // Once both sides agree, a hit also means that c.uv holds a value, so it can be read
        // below.
        ASSERT_EQ(hit.has_value(), c.uv.has_value());
        if (hit) {
            EXPECT_EQ(hit->object.get(), padRef.get());
            EXPECT_NEAR(hit->uv.x, c.uv->x, 1e-4);
            EXPECT_NEAR(hit->uv.y, c.uv->y, 1e-4);
        }
    }
}

TEST_F(RaycastTest, CanvasScaleMapsReferenceUnitsToPixels)
{
    Screen::SetSize(540, 960);  // half of the reference: every unit is half a pixel
    // Dividing by the scale of 0.5 gives (270, 1230) in reference units, the "quarter" point of
    // the table above.
    auto hit = Physics::Raycast({135, 615});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->uv.x, 0.25f, 1e-4);
    EXPECT_NEAR(hit->uv.y, 0.75f, 1e-4);
}

TEST_F(RaycastTest, TopmostColliderWinsAndMasksAndDisabledCollidersAreSkipped)
{
    auto& canvas = *GameObject::Find("Canvas");
    auto& above = GameObject::Create("Above", canvas);
    above.transform().SetAnchor({0.5f, 0.5f}, {0, 0}, {200, 200});
    auto& aboveCollider = above.AddComponent<Collider>();

    // Both colliders cover this point; the later sibling wins.
    EXPECT_EQ(Physics::OverlapPoint({540, 960}), &above);
    // The mask admits layer 5 alone and neither object is on it, so nothing is found.
    EXPECT_EQ(Physics::OverlapPoint({540, 960}, 1u << 5), nullptr);
    above.layer = Physics::kIgnoreRaycastLayer;
    EXPECT_EQ(Physics::OverlapPoint({540, 960}), padRef.get());
    above.layer = 0;
    aboveCollider.SetEnabled(false);
    EXPECT_EQ(Physics::OverlapPoint({540, 960}), padRef.get());
    aboveCollider.SetEnabled(true);
    // Above is enabled again here, so the pad can win only through its new place in the sibling
    // order.
    padRef->transform().SetAsLastSibling();
    EXPECT_EQ(Physics::OverlapPoint({540, 960}), padRef.get());
    padRef->SetActive(false);
    EXPECT_EQ(Physics::OverlapPoint({540, 960}), &above);
}

TEST_F(RaycastTest, HigherSortingOrderCanvasIsOnTopWhateverTheSceneOrder)
{
    auto& overlay = GameObject::Create("Overlay");
    // The overlay is created after the pad's canvas, yet must lose to it with -99 and beat it with
    // 10. The pad's canvas keeps its default order, which has to lie between the two.
    overlay.AddComponent<Canvas>().sortingOrder = -99;
    overlay.transform().SetStretch();
    auto& low = GameObject::Create("Low", overlay);
    low.transform().SetAnchor({0.5f, 0.5f}, {0, 0}, {200, 200});
    low.AddComponent<Collider>();
    EXPECT_EQ(Physics::OverlapPoint({540, 960}), padRef.get());
    overlay.GetComponent<Canvas>()->sortingOrder = 10;
    EXPECT_EQ(Physics::OverlapPoint({540, 960}), &low);
}

} // namespace
