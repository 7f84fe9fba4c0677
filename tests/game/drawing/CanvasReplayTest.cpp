#include "CanvasFixture.h"
#include "CanvasReplay.h"

#include "game/drawing/UtilsDrawing.h"

#include <set>

using namespace canvastest;
using engine::Json;

namespace {

Json Parse(const char* text) { return engine::ParseJson(text).value(); }

TEST_F(CanvasTest, ReplayingARecordedDrawingReproducesItsPixels)
{
    // Strokes whose samples lie more than a brush radius apart are joined on both sides the same way.
    Pad().SetLineColor("#000000");
    Pad().SetBrushSizeOnThickness(0.2f);
    Stroke({{100, 100}, {900, 100}, {900, 900}, {100, 900}, {100, 100}});
    Pad().SetLineColor("#e63946");
    Pad().SetBrushSizeOnThickness(0.05f);
    Stroke({{300, 300}, {340, 360}, {420, 380}, {600, 700}});
    Pad().SetPaintBucket();
    Pad().SetLineColor("#fcbf49");
    Tap(500, 200);  // inside the square
    Pad().SetLineColor("#2a9d8f");
    Tap(500, 200);  // the same area again: a repeat fill
    Pad().SetLineColor("#1d3557");
    Tap(50, 1000);  // outside the square
    Pad().SetStickerBrush(4);
    Tap(800, 800);
    ASSERT_EQ(StrokeTexts().size(), 6u);
    EXPECT_FALSE(StrokeAt(3).contains("filledPoints"));

    const std::vector<Color32> recorded(Pixels().Pixels().begin(), Pixels().Pixels().end());
    const std::string recordedFrame = Pad().canvasColorCodeImage;
    auto drawing = quillora::Utils::ParseJsonDrawingDataText(Pad().GetDrawingDataLocally());
    ASSERT_TRUE(drawing) << drawing.error();

    Start({.userDraw = false});
    ReplayAll(Pad(), *drawing);
    EXPECT_TRUE(std::equal(recorded.begin(), recorded.end(), Pixels().Pixels().begin()));
    EXPECT_EQ(Pad().canvasColorCodeImage, recordedFrame);
    EXPECT_TRUE(StrokeTexts().empty());  // a viewer records nothing
    EXPECT_EQ(Pad().PaintAreaCache().size(), 2u);
}

TEST_F(CanvasTest, ARepeatFillUsesTheRunsOfItsAreaOrIsSkipped)
{
    Start({.userDraw = false});
    Pad().SetDrawMode("paintBucketV2");
    Pad().SetLineColor("#ff0000");
    const Json runs = Parse(R"({"_100":"100_200"})");
    Pad().DrawPointForView(150, 100, true, "#FFFFFF", &runs, 3, 1);
    EXPECT_EQ(PixelAt(150, 100), kRed);
    Pad().SetLineColor("#0000ff");
    Pad().DrawPointForView(150, 100, true, "#FF0000", nullptr, 3, 1);
    EXPECT_EQ(PixelAt(150, 100), kBlue);
    // Area 7 was never replayed here.
    Pad().SetLineColor("#00ff00");
    Pad().DrawPointForView(150, 100, true, "#0000FF", nullptr, 7, 1);
    EXPECT_EQ(PixelAt(150, 100), kBlue);
    EXPECT_TRUE(AppLogHas("7 not found so ignoring"));
    // A clear keeps the cache.
    Pad().OnClearButtonClicked();
    Pad().SetLineColor("#ff0000");
    Pad().DrawPointForView(150, 100, true, "#FFFFFF", nullptr, 3, 1);
    EXPECT_EQ(PixelAt(150, 100), kRed);
}

TEST_F(CanvasTest, FillsWithoutAreaOrRunsReplayAsFloodFills)
{
    Start({.userDraw = false});
    Pad().SetLineColor("#ff0000");
    Pad().SetDrawMode("paintBucketV2");
    Pad().DrawPointForView(10, 10, true, "#FFFFFF", nullptr, -1, 1);
    EXPECT_EQ(CountPixels([](Color32 p) { return p == kRed; }), size_t{1080 * 1080});
    EXPECT_EQ(Pad().canvasColorCodeImage, "#FF0000");
    Pad().SetLineColor("#0000ff");
    Pad().SetDrawMode("paintBucket");
    Pad().DrawPointForView(10, 10, true);
    EXPECT_EQ(PixelAt(500, 500), kBlue);
}

TEST_F(CanvasTest, ReplayedPencilPointsAreAlwaysJoinedAndScaledToTheCanvas)
{
    Start({.screenWidth = 540, .screenHeight = 960, .userDraw = false});
    Pad().SetDrawMode("pencil");
    Pad().SetBrushSizeOnThicknessWithModifier(0.05f, 1);  // 6 × 0.5 = 3
    Pad().SetLineColor("#000000");
    // Pad units 0..1080 on a 540-pixel canvas: (200, 200) is pixel (100, 100).
    Pad().DrawPointForView(200, 200, true);
    Pad().DrawPointForView(210, 200, false);  // 5 pixels: closer than any recording would join
    EXPECT_EQ(PixelAt(100, 100), kBlack);
    EXPECT_EQ(PixelAt(102, 102), kBlack);
    EXPECT_EQ(PixelAt(105, 100), kBlack);
    EXPECT_EQ(PixelAt(110, 100), kWhite);
}

TEST_F(CanvasTest, FastForwardUploadsOnlyWhenAskedAndChangesTheMagicColourEveryFewPoints)
{
    Start({.userDraw = false});
    Pad().SetDrawMode("magic");
    Pad().SetBrushSizeOnThickness(0.05f);
    const uint64_t before = Pad().CanvasTexture()->Version();
    std::vector<Color32> colours;
    for (int i = 0; i < 200; ++i) {
        Pad().DrawPointForViewFastForward(100.0f + i, 100, i == 0);
        colours.push_back(Pad().magicColor);
    }
    EXPECT_EQ(Pad().CanvasTexture()->Version(), before);
    Pad().UpdateTexture();
    EXPECT_EQ(Pad().CanvasTexture()->Version(), before + 1);
    Pad().UpdateTexture();  // nothing changed since
    EXPECT_EQ(Pad().CanvasTexture()->Version(), before + 1);

    // A new colour is drawn after 6 to 9 points; a draw may repeat the colour, so count the gaps between draws
    // that changed it.
    int longestRun = 0, run = 0, changes = 0;
    for (size_t i = 1; i < colours.size(); ++i) {
        if (colours[i] == colours[i - 1]) {
            ++run;
        } else {
            ++changes;
            run = 0;
        }
        longestRun = std::max(longestRun, run);
    }
    EXPECT_GE(changes, 10);
    EXPECT_LE(changes, 200 / 6);
}

TEST_F(CanvasTest, HostileReplayDataIsDrawnWithinTheCanvasOrSkipped)
{
    Start({.userDraw = false});
    Pad().SetDrawMode("pencil");
    Pad().SetBrushSizeOnThickness(0.05f);
    Pad().SetLineColor("#000000");
    // A point about 10^9 pixels away: the line to it is drawn as far as the canvas reaches, at once.
    Pad().DrawPointForView(540, 540, true);
    Pad().DrawPointForView(2e9f, 540, false);
    Pad().DrawPointForView(-3.4e38f, 3.4e38f, false);
    Pad().DrawPointForView(std::nanf(""), 5, false);
    EXPECT_EQ(PixelAt(1079, 540), kBlack);
    EXPECT_EQ(PixelAt(540, 500), kWhite);

    // A fill whose runs are malformed is skipped with a log line; the next stroke still draws.
    Pad().SetDrawMode("paintBucketV2");
    Pad().SetLineColor("#ff0000");
    const Json bad = Parse(R"({"_10":"1_2,x"})");
    Pad().DrawPointForView(10, 10, true, "#FFFFFF", &bad, 0, 1);
    EXPECT_EQ(CountPixels([](Color32 p) { return p == kRed; }), 0u);
    EXPECT_TRUE(AppLogHas("Skipping a fill that cannot be replayed (area 0)"));
    EXPECT_TRUE(Pad().PaintAreaCache().empty());
    const Json huge = Parse(R"({"0_2000000000":"0_2000000000"})");
    Pad().DrawPointForView(10, 10, true, "#FFFFFF", &huge, 1, 1);
    EXPECT_EQ(PixelAt(10, 10), kRed);
    EXPECT_EQ(PixelAt(1079, 1079), kRed);

    // Sticker index from another player beyond our stickers.
    Pad().SetDrawMode("sticker");
    Pad().SetBrushSizeOnThickness(0.2f);
    Pad().SetSticker(99);
    Pad().DrawPointForView(540, 540, true);
}

TEST_F(CanvasTest, AMalformedRecordedDocumentStillReplaysItsGoodStrokes)
{
    // Other players' documents: out-of-range coordinates, a bad fill, an unknown tool.
    const std::string document = R"([)"
                                 R"("{\"points\":[[0,0],[99999999,-99999999]],\"type\":\"pencil\",\"thickness\":\"0.1\",\"color\":\"#000000\"}",)"
                                 R"("{\"points\":[[5,5]],\"type\":\"paintBucketV2\",\"color\":\"#ff0000\",\"areaId\":0,\"filledPoints\":{\"_a\":\"1_2\"}}",)"
                                 R"("{\"points\":[[500,500],[600,500]],\"type\":\"crayon\",\"thickness\":\"0.1\",\"color\":\"#0000ff\"}",)"
                                 R"({"_canvas":"#ffffff","_canvasImage":"#FFFFFF"}])";
    auto drawing = quillora::Utils::ParseJsonDrawingDataText(document);
    ASSERT_TRUE(drawing) << drawing.error();
    Start({.userDraw = false});
    ReplayAll(Pad(), *drawing);
    EXPECT_EQ(PixelAt(0, 0), kBlack);
    EXPECT_EQ(PixelAt(550, 500), kBlue);
    EXPECT_EQ(CountPixels([](Color32 p) { return p == kRed; }), 0u);
    EXPECT_TRUE(AppLogHas("no mapping for crayon found so setting to default pencil"));
}

} // namespace
