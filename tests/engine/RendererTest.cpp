/*
 * Renders small scenes in software-readable form and compares single pixels with values worked out
 * by hand. The fixture sets a small screen and an empty canvas, and the tests add images, textures
 * or text to it, then either render a frame or capture the screen. Positions are given in
 * reference units from the canvas centre, while pixels are counted from the bottom-left corner, so
 * the centre is pixel (108, 192).
 */
#include "EngineFixture.h"

#include "engine/core/Ref.h"
#include "engine/core/Screen.h"
#include "engine/gfx/Picture.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/ScreenCapture.h"
#include "engine/io/Files.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

#include "tests/support/TempFolder.h"

#include <filesystem>

using namespace engine;
using namespace enginetest;

namespace {

// The screen is a fifth of the reference, so 100 reference units are 20 pixels.
class RendererTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // 216 / 1080 = 0.2 pixels per reference unit. The expected pixel positions below all
        // depend on this size.
        Screen::SetSize(216, 384);
        SceneManager::Register("Draw", [this](Scene& s) {
            auto& canvas = s.CreateRoot("Canvas");
            canvas.AddComponent<Canvas>();
            canvas.transform().SetStretch();
            canvasRef = &canvas;
        });
        SceneManager::LoadScene("Draw");
        Frames(1);
    }

    // Adds a plain coloured rectangle whose centre is an offset from its parent's centre, in
    // reference units. Later calls with the same parent draw on top of earlier ones.
    Image& Box(const char* name, GameObject& parent, Vec2 centre, Vec2 size, Color color)
    {
        auto& o = GameObject::Create(name, parent);
        o.transform().SetAnchor({0.5f, 0.5f}, centre, size);
        auto& image = o.AddComponent<Image>();
        image.color = color;
        return image;
    }

    static Color32 At(const Texture& fb, int x, int y) { return fb.GetPixel(x, y); }

    Ref<GameObject> canvasRef;
};

// Compares channel by channel, alpha included; the tolerance absorbs rounding in blending and
// colour conversion.
bool Same(Color32 a, Color32 b, int tolerance = 1)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

TEST_F(RendererTest, DrawsImagesInTreeOrderOverBlack)
{
    Box("Red", *canvasRef, {0, 0}, {500, 500}, {1, 0, 0, 1});
    // The centre moves by 250 * 0.2 = 50 pixels to x = 158, so the boxes overlap in x 108..158.
    // The probe at x = 120 falls there and shows which was drawn last.
    Box("Green", *canvasRef, {250, 0}, {500, 500}, {0, 1, 0, 1});
    const Texture& fb = Renderer::RenderFrame();
    ASSERT_EQ(fb.width(), 216);
    ASSERT_EQ(fb.height(), 384);
    // Red covers x 58..158, green 108..208 (pixels), both y 142..242; the later sibling is on top.
    EXPECT_TRUE(Same(At(fb, 70, 192), {255, 0, 0, 255}));
    EXPECT_TRUE(Same(At(fb, 120, 192), {0, 255, 0, 255}));
    EXPECT_TRUE(Same(At(fb, 20, 192), {0, 0, 0, 255}));
    EXPECT_TRUE(Same(At(fb, 70, 300), {0, 0, 0, 255}));
}

TEST_F(RendererTest, GroupAlphaTintAndMaskApply)
{
    // The panel covers x 68..148 and y 152..232, and the child's band is y 182..202. The second
    // probe at y = 220 therefore sees the panel without the child.
    auto& panel = Box("Panel", *canvasRef, {0, 0}, {400, 400}, {1, 1, 1, 1});
    panel.gameObject().AddComponent<RectMask>();
    panel.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    Box("Inside", panel.gameObject(), {0, 0}, {1000, 100}, {0, 0, 1, 1});
    const Texture& fb = Renderer::RenderFrame();
    // Half-white over black, then half-blue over that; the wide child is clipped to the panel.
    EXPECT_TRUE(Same(At(fb, 108, 192), {64, 64, 191, 255}, 2));
    EXPECT_TRUE(Same(At(fb, 108, 220), {128, 128, 128, 255}, 2));
    // Unclipped, the child would be 200 pixels wide and cover x 8..208, so blue at x = 10 would
    // mean the mask had failed.
    EXPECT_TRUE(Same(At(fb, 10, 192), {0, 0, 0, 255}));
}

TEST_F(RendererTest, RawTextureScalesWithPointSampling)
{
    // Each texel grows to a block of 40 x 40 pixels, with the borders at x = 108 and y = 192; one
    // probe falls in each block.
    auto tex = std::make_shared<Texture>(2, 2);
    tex->SetPixel(0, 0, {255, 0, 0, 255});
    tex->SetPixel(1, 0, {0, 255, 0, 255});
    tex->SetPixel(0, 1, {0, 0, 255, 255});
    tex->SetPixel(1, 1, {255, 255, 255, 255});
    tex->filterMode = FilterMode::Point;
    auto& o = GameObject::Create("Raw", *canvasRef);
    o.transform().SetAnchor({0.5f, 0.5f}, {0, 0}, {400, 400});
    o.AddComponent<RawImage>().texture = tex;
    const Texture& fb = Renderer::RenderFrame();
    // 80 x 80 pixels from (68, 152): bottom row first.
    EXPECT_TRUE(Same(At(fb, 80, 160), {255, 0, 0, 255}));
    EXPECT_TRUE(Same(At(fb, 140, 160), {0, 255, 0, 255}));
    EXPECT_TRUE(Same(At(fb, 80, 225), {0, 0, 255, 255}));
    EXPECT_TRUE(Same(At(fb, 140, 225), {255, 255, 255, 255}));
}

TEST_F(RendererTest, TextDrawsInsideItsRectAtScreenScale)
{
    auto& o = GameObject::Create("Label", *canvasRef);
    // In pixels the rect covers x 8..208 and y 172..212, the limits used in the count below.
    o.transform().SetAnchor({0.5f, 0.5f}, {0, 0}, {1000, 200});
    auto& text = o.AddComponent<Text>();
    text.fontSize = 120;
    text.color = Color::white;
    text.SetText("Hello");
    const Texture& fb = Renderer::RenderFrame();
    int lit = 0, outside = 0;
    for (int y = 0; y < fb.height(); ++y)
        for (int x = 0; x < fb.width(); ++x)
            if (At(fb, x, y).r > 128)
                (y >= 172 && y < 212 && x >= 8 && x < 208 ? lit : outside)++;
    // A loose lower limit, so the test shows that glyphs were drawn without depending on their
    // exact shapes.
    EXPECT_GT(lit, 50);
    EXPECT_EQ(outside, 0);
}

TEST_F(RendererTest, CaptureCropsClampsAndSeesChangesMadeThisFrame)
{
    auto& red = Box("Red", *canvasRef, {0, 0}, {500, 500}, {1, 0, 0, 1});
    auto full = ScreenCapture::Capture();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->width, 216);

    // The crop lies wholly inside the red box, x 58..158 and y 142..242, so its first pixel is
    // red.
    auto crop = ScreenCapture::Capture(RectInt{100, 150, 10, 20});
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->width, 10);
    EXPECT_EQ(crop->height, 20);
    EXPECT_TRUE(Same(crop->pixels[0], {255, 0, 0, 255}));

    // Just 0..5 of the range -5..5 is on the screen, so the width shrinks to 5 instead of being
    // padded.
    auto clamped = ScreenCapture::Capture(RectInt{-5, -5, 10, 10});
    ASSERT_TRUE(clamped);
    EXPECT_EQ(clamped->width, 5);
    EXPECT_TRUE(Same(clamped->pixels[0], {0, 0, 0, 255}));

    // x = 300 is beyond the screen width of 216; nothing is left after clamping and the result is
    // empty.
    EXPECT_FALSE(ScreenCapture::Capture(RectInt{300, 0, 10, 10}));

    // No frame runs between this change and the capture, so a picture kept from an earlier render
    // would still be red.
    red.gameObject().SetActive(false);
    auto after = ScreenCapture::Capture(RectInt{100, 150, 10, 20});
    ASSERT_TRUE(after);
    EXPECT_TRUE(Same(after->pixels[0], {0, 0, 0, 255}));
}

TEST_F(RendererTest, CaptureToPngWritesAnRgbFileWithTheCroppedPixels)
{
    Box("Red", *canvasRef, {0, 0}, {500, 500}, {1, 0, 0, 1});
    testsupport::TempFolder dir("quillora-capture");
    auto path = dir.path() / "shot.png";
    // The rectangle covers x 50..70 and y 140..150, so it straddles the left and bottom edges of
    // the red box.
    ASSERT_TRUE(ScreenCapture::CaptureToPng(path, RectInt{50, 140, 20, 10}));
    auto bytes = Files::ReadAllBytes(path);
    ASSERT_TRUE(bytes);
    auto decoded = Picture::Decode(*bytes);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->width, 20);
    EXPECT_EQ(decoded->height, 10);
    EXPECT_EQ(decoded->channels, 3);
    // Column 8 onwards is inside the red box (x >= 58); row 2 onwards (y >= 142).
    EXPECT_TRUE(Same(decoded->pixels[2 * 20 + 10], {255, 0, 0, 255}));
    EXPECT_TRUE(Same(decoded->pixels[5 * 20 + 2], {0, 0, 0, 255}));
    EXPECT_TRUE(Same(decoded->pixels[0 * 20 + 10], {0, 0, 0, 255}));
}

} // namespace
