/*
 * Checks how a UI object's screen area is cut out and saved as a PNG, by laying out flat coloured
 * boxes, capturing one of them and reading the file back. BuildScene makes the scene and fills the
 * pointers that Marker and the tests use, so it comes first in each test. Pixel colours show where
 * the crop began, while its width and height show how layout units became pixels. The fixed phone
 * screen covers position, clamping and failures; the parameterized suite covers scaling on several
 * screens.
 */
#include "DrawingFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/Picture.h"
#include "engine/io/Files.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/drawing/UtilsCaptures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

using namespace quillora;
using drawingtest::DrawingTest;

namespace {

// Opaque colours with each channel at 0 or 255, so pixels read back from the PNG can be compared
// exactly.
const engine::Color32 kBlue{0, 0, 255, 255};
const engine::Color32 kRed{255, 0, 0, 255};
const engine::Color32 kGreen{0, 255, 0, 255};
const engine::Color32 kYellow{255, 255, 0, 255};

// A screen-wide blue backdrop and a red picture whose pivot is its bottom-left corner, at `at` with `size` in
// reference units. Markers of 20 x 20 reference units can be laid on top.
class CaptureTest : public DrawingTest {
protected:
    // Registers the scene and loads it at once. The builder lambda sets picture and canvasObject,
    // which stay null until it has run.
    void BuildScene(engine::Vec2 at, engine::Vec2 size)
    {
        engine::SceneManager::Register("Capture", [this, at, size](engine::Scene& s) {
            auto& canvas = s.CreateRoot("Canvas");
            canvas.AddComponent<engine::Canvas>();
            canvas.transform().SetStretch();
            auto& backdrop = engine::GameObject::Create("Backdrop", canvas);
            backdrop.transform().SetStretch();
            backdrop.AddComponent<engine::Image>().color = engine::Color::FromColor32(kBlue);
            // Created after the backdrop and therefore drawn over it; markers are added later
            // still and cover both.
            picture = &Box("DrawingImage", canvas, at, size, kRed);
            canvasObject = &canvas;
        });
        app->LoadScene("Capture");
    }

    // With anchors and pivot at zero, `at` is the distance from the parent's bottom-left corner to
    // the box's own bottom-left corner, the same corner that pixel (0, 0) of a capture shows.
    engine::GameObject& Box(const char* name, engine::GameObject& parent, engine::Vec2 at, engine::Vec2 size,
                            engine::Color32 color)
    {
        auto& box = engine::GameObject::Create(name, parent);
        box.transform().anchorMin = {0, 0};
        box.transform().anchorMax = {0, 0};
        box.transform().pivot = {0, 0};
        box.transform().anchoredPosition = at;
        box.transform().sizeDelta = size;
        box.AddComponent<engine::Image>().color = engine::Color::FromColor32(color);
        return box;
    }
    void Marker(engine::Vec2 at, engine::Color32 color) { Box("Marker", *canvasObject, at, {20, 20}, color); }

    // A missing or undecodable file records a failure and yields an empty picture. Check the size
    // with ASSERT before reading pixels, so that the test stops there.
    static engine::Picture ReadPng(const std::filesystem::path& path)
    {
        auto bytes = engine::Files::ReadAllBytes(path);
        if (!bytes) {
            ADD_FAILURE() << "no file at " << path;
            return {};
        }
        auto picture = engine::Picture::Decode(*bytes);
        if (!picture) {
            ADD_FAILURE() << "not a picture: " << picture.error();
            return {};
        }
        return *picture;
    }

    std::filesystem::path Path(const char* name) const { return app->DataDir() / name; }

    // Both objects belong to the loaded scene; these are only borrowed pointers.
    engine::GameObject* picture = nullptr;
    engine::GameObject* canvasObject = nullptr;
};

// On this screen the canvas scale is 1, so reference units in the tests below can be read directly
// as pixels.
class PhoneCapture : public CaptureTest {
protected:
    testsupport::TestApp::Options Options() const override
    {
        testsupport::TestApp::Options options;
        options.screenWidth = 1080;
        options.screenHeight = 2340;
        return options;
    }
};

TEST_F(PhoneCapture, ObjectRectangleIsCutFromItsRoundedScreenPoint)
{
    BuildScene({40.5f, 600.5f}, {1000, 1000});
    // The crop starts at (40, 600), so this marker fills its pixels 0 to 19 and red begins at 20.
    // With an origin of 41 the green would end at 18.
    Marker({40, 600}, kGreen);      // exactly at the expected crop origin
    // 1020 - 40 = 980, so yellow covers pixels 980 to 999 on both axes and pins down the far
    // corner of the crop.
    Marker({1020, 1580}, kYellow);  // the crop's top-right corner
    auto path = Path("drawing_room1.png");
    // An existing file at the path has to be replaced by the capture.
    ASSERT_TRUE(engine::Files::WriteAllText(path, "an older picture").ok());

    auto saved = Utils::SaveGameObjectScreenshot(*picture, path);
    ASSERT_TRUE(saved.ok()) << saved.error();

    engine::Picture png = ReadPng(path);
    ASSERT_EQ(png.width, 1000);
    ASSERT_EQ(png.height, 1000);
    EXPECT_EQ(png.channels, 3);
    EXPECT_EQ(png.GetPixel(0, 0), kGreen);
    EXPECT_EQ(png.GetPixel(19, 19), kGreen);
    EXPECT_EQ(png.GetPixel(20, 20), kRed);
    EXPECT_EQ(png.GetPixel(500, 500), kRed);
    EXPECT_EQ(png.GetPixel(979, 979), kRed);
    EXPECT_EQ(png.GetPixel(980, 980), kYellow);
    EXPECT_EQ(png.GetPixel(999, 999), kYellow);

    for (const std::string& line : std::vector<std::string>{"Scaling factor: 1", "Screen.width: 1080, Screen.height: 2340",
                                   "screenPosition.x: 40.5, screenPosition.y: 600.5", "cropWidth: 1000, cropHeight: 1000",
                                   "cropX: 40, cropY: 600", "Saved image to file: " + path.string()})
        EXPECT_TRUE(AppLogHas(line)) << line << "\n" << AppLog();
}

// The report variant takes only the size from the object and cuts from the screen's origin, so the
// object's own position decides merely where it appears inside the crop.
TEST_F(PhoneCapture, ReportPictureIsCutAtTheScreensCorner)
{
    BuildScene({300, 400}, {500, 500});
    Marker({0, 0}, kGreen);
    auto path = Path("1767225600000.png");

    auto saved = Utils::SaveGameObjectScreenshotForReporting(*picture, path);
    ASSERT_TRUE(saved.ok()) << saved.error();

    engine::Picture png = ReadPng(path);
    ASSERT_EQ(png.width, 500);
    ASSERT_EQ(png.height, 500);
    EXPECT_EQ(png.GetPixel(0, 0), kGreen);
    // Screen point (100, 100) is still backdrop, whereas a crop starting at the object would be
    // red here.
    EXPECT_EQ(png.GetPixel(100, 100), kBlue);
    EXPECT_EQ(png.GetPixel(450, 450), kRed) << "the picture starts at (300, 400)";
    EXPECT_TRUE(AppLogHas("cropX: 0, cropY: 0"));
    EXPECT_TRUE(AppLogHas("Saved report image to file: " + path.string()));
}

// Only the part on screen is saved: 1080 - 900 = 180 pixels wide and 2340 - 2200 = 140 high,
// instead of 400 by 400.
TEST_F(PhoneCapture, BlockReachingOffScreenIsClamped)
{
    BuildScene({900, 2200}, {400, 400});
    auto path = Path("clamped.png");
    ASSERT_TRUE(Utils::SaveGameObjectScreenshot(*picture, path).ok());
    engine::Picture png = ReadPng(path);
    EXPECT_EQ(png.width, 180);
    EXPECT_EQ(png.height, 140);
    EXPECT_EQ(png.GetPixel(0, 0), kRed);
    EXPECT_EQ(png.GetPixel(179, 139), kRed);
}

TEST_F(PhoneCapture, FailuresAreReportedAndLeaveTheFileAlone)
{
    // The left edge at 1200 lies beyond the screen width of 1080, so nothing is left to cut and
    // the save has to fail before it touches the old file.
    BuildScene({1200, 100}, {400, 400});  // wholly to the right of the screen
    auto stale = Path("stale.png");
    ASSERT_TRUE(engine::Files::WriteAllText(stale, "an older picture").ok());
    EXPECT_FALSE(Utils::SaveGameObjectScreenshot(*picture, stale).ok());
    EXPECT_EQ(engine::Files::ReadAllText(stale).value_or(""), "an older picture");
    EXPECT_TRUE(AppLogHas("Failed to save image to file: " + stale.string()));

    // Back on screen, so the missing folder is the only reason left for the next two saves to
    // fail.
    picture->transform().anchoredPosition = {100, 100};
    auto unwritable = Path("no-such-folder/shot.png");
    EXPECT_FALSE(Utils::SaveGameObjectScreenshot(*picture, unwritable).ok());
    EXPECT_FALSE(Utils::SaveGameObjectScreenshotForReporting(*picture, unwritable).ok());
    EXPECT_FALSE(engine::Files::Exists(unwritable));
}

struct ScaleCase {
    const char* name;
    int screenWidth;
    int screenHeight;
    bool tabletLayout;
    float objectSide;  // reference units
    int pixels;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in its
// messages instead of raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class CaptureScale : public CaptureTest, public ::testing::WithParamInterface<ScaleCase> {
protected:
    // The screen size comes from the test parameter, so each case runs in an app with its own
    // screen.
    testsupport::TestApp::Options Options() const override
    {
        testsupport::TestApp::Options options;
        options.screenWidth = GetParam().screenWidth;
        options.screenHeight = GetParam().screenHeight;
        return options;
    }
};

TEST_P(CaptureScale, CropSizeIsTheLayoutSizeTimesTheCanvasScale)
{
    const auto& c = GetParam();
    // Set before BuildScene, so the flag is already in place when the canvas is created.
    Globals::IsCanvasToBeScaledForTablet = c.tabletLayout;
    BuildScene({0, 0}, {c.objectSide, c.objectSide});
    auto path = Path("scaled.png");
    ASSERT_TRUE(Utils::SaveGameObjectScreenshot(*picture, path).ok());
    engine::Picture png = ReadPng(path);
    EXPECT_EQ(png.width, c.pixels);
    EXPECT_EQ(png.height, c.pixels);
}

// The phone sizes follow screen width over 1080: 500 × 1440 / 1080 = 666.67, cut down to 666. The
// tablet sizes follow screen height over 1920: 900 × 2048 / 1920 = 960, while a height of exactly
// 1920 leaves 900 unchanged.
INSTANTIATE_TEST_SUITE_P(Screens, CaptureScale,
                         ::testing::Values(ScaleCase{"Phone", 1080, 2340, false, 1000, 1000},
                                           ScaleCase{"TabletOfReferenceHeight", 1200, 1920, true, 900, 900},
                                           ScaleCase{"TallerTablet", 1536, 2048, true, 900, 960},
                                           ScaleCase{"WidePhoneTruncates", 1440, 2560, false, 500, 666}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
