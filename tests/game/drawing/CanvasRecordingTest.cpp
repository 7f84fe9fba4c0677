/*
 * Drives a recording canvas with simulated touches and checks what a stroke leaves behind: pixels,
 * an entry in the stroke list, an undo snapshot and a hand-off event. A press or drag over the pad
 * opens the stroke, later frames add points and paint, and after the release its JSON object is in
 * the list and has gone to the solo or party subscribers. Tool, colour and thickness are set
 * before the touch they should apply to. Undo, clear and background colour changes must keep
 * pixels, list and snapshots in step, so the tests look at them together.
 */
#include "CanvasFixture.h"

#include "game/drawing/DiscPainter.h"
#include "game/drawing/UtilsDrawing.h"

#include "engine/core/Clock.h"
#include "engine/core/Screen.h"
#include "engine/physics/Collider.h"

using namespace canvastest;
using quillora::DrawingPadV2;
using DrawMode = quillora::DrawMode;

namespace {

TEST_F(CanvasTest, SetUpSizesTheCanvasFromTheScreenAndStartsWhite)
{
    EXPECT_EQ(Pad().TexWidth(), 1080);
    EXPECT_EQ(Pad().TexHeight(), 1080);
    EXPECT_EQ(DrawingPadV2::Instance(), &Pad());
    EXPECT_EQ(CountPixels([](Color32 p) { return p == kWhite; }), size_t{1080 * 1080});
    // The blank canvas is itself a snapshot, so the count is one more than the strokes that can be
    // undone.
    EXPECT_EQ(Pad().UndoPixels().Count(), 1u);
    EXPECT_TRUE(Pad().IsDrawingEmpty());
    EXPECT_EQ(Pad().canvasColorCode, "#ffffff");
    EXPECT_EQ(Pad().canvasColorCodeImage, "#FFFFFF");
    EXPECT_EQ(Pad().CanvasTexture()->filterMode, engine::FilterMode::Point);
    EXPECT_EQ(Pad().gameObject().GetComponent<engine::RawImage>()->texture, Pad().CanvasTexture());
    EXPECT_TRUE(AppLogHas("Tex size: 1080, 1080"));
}

struct SizeCase {
    const char* name;
    int screenWidth;
    int padSize;
    float origScale;
    // padSize × screenWidth / 1080 / origScale: 2160 × 540 / 1080 = 1080 for the larger pad, 1080
    // / 1.5 = 720 for the tablet.
    int side;
};

TEST_F(CanvasTest, CanvasSideFollowsPadSizeScreenWidthAndTheOriginalCanvasScale)
{
    const SizeCase cases[] = {
        {"phone", 1080, 1080, 1.0f, 1080},
        {"small screen", 540, 1080, 1.0f, 540},
        {"larger pad", 540, 2160, 1.0f, 1080},
        {"tablet scale", 1080, 1080, 1.5f, 720},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quillora::Globals::OrigCanvasScaleFactor = c.origScale;
        engine::Screen::SetSize(c.screenWidth, 1920);
        Pad().PadSize = c.padSize;
        Pad().InitializeEverything();
        EXPECT_EQ(Pad().TexWidth(), c.side);
        EXPECT_EQ(Pad().TexHeight(), c.side);
        EXPECT_FLOAT_EQ(Pad().brushScalingFactor, static_cast<float>(c.side) / static_cast<float>(c.padSize));
        EXPECT_EQ(Pad().gameObject().transform().localPosition().x, c.origScale * Pad().XLocalPosition);
    }
}

TEST_F(CanvasTest, TapWithThePencilDrawsOneDiscRecordsThreePointsAndOneSnapshot)
{
    Pad().SetLineColor("#ff0000");
    Pad().SetPaintBrush();
    ASSERT_EQ(Pad().brushSize, 6);
    Tap(300, 200);

    // The disc of radius 6 around (300, 200), nothing else.
    engine::Texture expected(1080, 1080, kWhite);
    quillora::DiscPainter::DrawCircle(expected, 300, 200, 6, kRed);
    EXPECT_TRUE(std::equal(expected.Pixels().begin(), expected.Pixels().end(), Pixels().Pixels().begin()));
    // Pins the disc itself: 109 whole offsets have x² + y² below 36. With the four tips at
    // distance exactly 6 it would be 113.
    EXPECT_EQ(CountPixels([](Color32 p) { return p == kRed; }), size_t{109});

    ASSERT_EQ(StrokeTexts().size(), 1u);
    // A single pencil point is stored with its left and right neighbours added. The time is one
    // 1/60 s frame, 0.0167, rounded to milliseconds, and thickness is text while totalSeconds is a
    // number.
    EXPECT_EQ(StrokeTexts()[0],
              R"({"points":[[300,200],[299,200],[301,200]],"type":"pencil","thickness":"0.05","color":"#ff0000",)"
              R"("totalSeconds":0.017})");
    EXPECT_EQ(Pad().UndoPixels().Count(), 2u);
    ASSERT_EQ(handedOff.size(), 1u);
    EXPECT_EQ(engine::Dump(handedOff[0].line), StrokeTexts()[0]);
    // The start time is the press frame's clock, a whole millisecond.
    EXPECT_EQ(handedOff[0].start, std::floor(handedOff[0].start));
    EXPECT_LE(handedOff[0].start, static_cast<double>(engine::Clock::NowUnixMillis()));
    EXPECT_TRUE(handedOffParty.empty());
    EXPECT_FALSE(Pad().IsDrawing());
}

TEST_F(CanvasTest, SoloStrokesStoreScaledPointsAndThickness)
{
    Pad().SetBackwardCompatScalingFactor(0.74f);
    Pad().SetLineColor("#000000");
    Pad().SetBrushSizeOnThickness(0.01f);
    Stroke({{100, 100}, {150, 100}, {150, 180}});
    const auto stroke = StrokeAt(0);
    // Points are stored times 0.74: 100 gives 74, 150 gives 111, and 180 gives 133.2, stored as
    // 133. The thickness 0.01 gives 0.0074, written with three decimals.
    EXPECT_EQ(engine::Dump(stroke["points"]), "[[74,74],[111,74],[111,133]]");
    EXPECT_EQ(stroke["thickness"], "0.007");
    EXPECT_EQ(stroke["color"], "#000000");
}

TEST_F(CanvasTest, DragEnteringTheCanvasWhileHeldOpensTheStrokeWhereItEnters)
{
    Pad().SetLineColor("#000000");
    // Pressed above the canvas: nothing is open yet.
    App().Press({500.25f, 1700.25f});
    EXPECT_FALSE(Pad().IsDrawing());
    App().Drag(At(500, 1000));
    EXPECT_TRUE(Pad().IsDrawing());
    App().Drag(At(500, 900));
    // Released above the canvas again: the stroke is still finished and handed off.
    App().Drag({500.25f, 1700.25f});
    App().Release();
    EXPECT_FALSE(Pad().IsDrawing());
    ASSERT_EQ(StrokeTexts().size(), 1u);
    // The two samples over the canvas are the only points: neither the press nor the last drag
    // above it is recorded.
    EXPECT_EQ(engine::Dump(StrokeAt(0)["points"]), "[[500,1000],[500,900]]");
    EXPECT_EQ(handedOff.size(), 1u);
    EXPECT_EQ(Pad().UndoPixels().Count(), 2u);
    EXPECT_EQ(PixelAt(500, 950), kBlack);
    // The first stroke of a fresh canvas has no previous point to join.
    EXPECT_EQ(PixelAt(250, 500), kWhite) << "a line from the corner";
    // A leftover previous point of (0, 0) would have painted this corner, and also (250, 500),
    // which lies halfway to the entry point (500, 1000).
    EXPECT_EQ(PixelAt(0, 0), kWhite);
}

TEST_F(CanvasTest, AColliderInFrontOfTheCanvasBlocksDrawingWhateverItsName)
{
    // A popup, and a hint laid over the canvas that is named after it.
    for (const char* name : {"Popup", "DrawingPadV2Hint"}) {
        // The second name begins with the pad object's own name, so a hit test that goes by name
        // would let it through.
        SCOPED_TRACE(name);
        Start(PadOptions{});
        auto& blocker = engine::GameObject::Create(name, *engine::GameObject::Find("Canvas"));
        // Covers pixels 440..640 around the centre in both directions, so (540, 540) is under it
        // and (100, 100) is not.
        blocker.transform().SetAnchor({0.5f, 0.5f}, {0, 0}, {200, 200});
        blocker.AddComponent<engine::Collider>();
        App().RunFrames(1);
        Pad().SetLineColor("#000000");
        Tap(540, 540);  // under the blocker
        EXPECT_TRUE(StrokeTexts().empty());
        EXPECT_EQ(CountPixels([](Color32 p) { return p != kWhite; }), 0u);
        Tap(100, 100);  // beside it
        EXPECT_EQ(StrokeTexts().size(), 1u);
    }
}

TEST_F(CanvasTest, AViewerCanvasTakesNoTouches)
{
    Pad().SetDrawingEnabled(false);
    Tap(100, 100);
    EXPECT_TRUE(StrokeTexts().empty());
    EXPECT_EQ(PixelAt(100, 100), kWhite);
}

TEST_F(CanvasTest, FarApartSamplesAreJoinedAndCloseOnesAreNot)
{
    Pad().SetLineColor("#000000");
    // 100 pixels apart: a disc line between the samples.
    Stroke({{100, 100}, {200, 100}});
    EXPECT_EQ(PixelAt(150, 100), kBlack);
    // A new stroke does not join the last one.
    Stroke({{100, 500}});
    // Halfway between the last stroke's end (200, 100) and the new start (100, 500), where a
    // joining line would pass.
    EXPECT_EQ(PixelAt(150, 300), kWhite);
}

TEST_F(CanvasTest, StrokeObjectsOfEveryToolHaveTheirKeysInOrder)
{
    Pad().SetLineColor("#123456");
    Pad().SetMagicBrush();
    Stroke({{100, 100}});
    Pad().SetSprayPaint();
    Stroke({{300, 300}});
    Pad().SetStickerBrush(0);
    Tap(500, 500);
    Pad().SetPaintBrush();
    Pad().SetEraserActive();
    Stroke({{700, 700}});

    auto keys = [](const engine::Json& o) {
        std::string out;
        for (auto it = o.begin(); it != o.end(); ++it)
            out += (out.empty() ? "" : ",") + it.key();
        return out;
    };
    // The magic pen has no single colour, so it writes no "color"; a sticker has neither a colour
    // nor a duration.
    EXPECT_EQ(keys(StrokeAt(0)), "points,type,thickness,totalSeconds");
    EXPECT_EQ(StrokeAt(0)["type"], "magic");
    EXPECT_EQ(engine::Dump(StrokeAt(0)["points"]), "[[100,100]]");
    EXPECT_EQ(keys(StrokeAt(1)), "points,type,thickness,color,totalSeconds");
    EXPECT_EQ(StrokeAt(1)["type"], "spray");
    EXPECT_EQ(keys(StrokeAt(2)), "points,type,thickness,sticker");
    EXPECT_EQ(StrokeAt(2)["sticker"], 0);
    // The solo eraser writes no "isEraser" and the canvas colour as its colour.
    EXPECT_EQ(keys(StrokeAt(3)), "points,type,thickness,color,totalSeconds");
    EXPECT_EQ(StrokeAt(3)["color"], "#ffffff");
    // Erasing writes the canvas colour but keeps the colour last chosen, so it can be taken up
    // again.
    EXPECT_EQ(Pad().GetPrevBrushColor(), "#123456");
}

TEST_F(CanvasTest, PartyEraserStrokesAreMarkedAndGoToThePartyPad)
{
    Start({.partyMode = true});
    Pad().SetLineColor("#000000");
    Stroke({{100, 100}});
    Pad().SetEraserActive();
    Stroke({{100, 100}});
    // The key is absent on ordinary strokes, not false.
    EXPECT_FALSE(StrokeAt(0).contains("isEraser"));
    auto eraser = StrokeAt(1);
    ASSERT_TRUE(eraser["totalSeconds"].is_number());
    // Checked for its type and then removed, so the exact text below does not depend on timing.
    eraser.erase("totalSeconds");
    EXPECT_EQ(engine::Dump(eraser),
              R"({"points":[[100,100],[99,100],[101,100]],"type":"pencil","thickness":"0.05","isEraser":true,)"
              R"("color":"#ffffff"})");
    EXPECT_EQ(handedOffParty.size(), 2u);
    EXPECT_TRUE(handedOff.empty());
}

struct ModeCase {
    const char* type;
    DrawMode mode;
};

// The spray stamps again once the finger has moved a third of the stamp's width: (2 x half width) / 3, a real
// number, so 13.33 pixels for the 40-pixel stamp of thickness 0.2. The same spacing holds on replay.
TEST_F(CanvasTest, TheSprayStampsAgainAfterAThirdOfTheStampWidth)
{
    struct Case {
        float distance;  // pointer move while recording, screen pixels
        bool recorded;
        int replayed;    // gap between two replayed points, canvas pixels
        bool restamped;
    };
    // The distances straddle the limit: 13.3 stays below it and 13.4 passes. Replayed gaps are
    // whole pixels, so there the step falls between 13 and 14.
    const Case cases[] = {
        {12.9f, false, 12, false}, {13.0f, false, 13, false}, {13.3f, false, 13, false},
        {13.4f, true, 14, true},   {14.0f, true, 14, true},   {30.0f, true, 30, true},
    };
    Pad().SetLineColor("#ff0000");
    Pad().SetSprayPaint();
    Pad().SetBrushSizeOnThickness(0.2f);
    ASSERT_EQ(Pad().brushSize, 20);
    float y = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        App().Press(At(300, y));
        App().Drag(At(300 + c.distance, y));
        App().Release();
        EXPECT_EQ(StrokeAt(StrokeTexts().size() - 1)["points"].size(), c.recorded ? 2u : 1u) << "recorded";

        // True begins a stroke and stamps; false continues it and stamps only past the spacing.
        Pad().DrawPointForView(600, y, true);
        const std::vector<Color32> first(Pixels().Pixels().begin(), Pixels().Pixels().end());
        Pad().DrawPointForView(600 + static_cast<float>(c.replayed), y, false);
        const bool changed = !std::equal(first.begin(), first.end(), Pixels().Pixels().begin());
        EXPECT_EQ(changed, c.restamped) << "replayed " << c.replayed;
        y += 120;
    }
}

TEST_F(CanvasTest, SetDrawModeMapsStrokeTypesAndFallsBackToThePencil)
{
    const ModeCase cases[] = {{"pencil", DrawMode::Pencil},       {"paintBucket", DrawMode::PaintBucket},
                              {"paintBucketV2", DrawMode::PaintBucket}, {"magic", DrawMode::Magic},
                              {"sticker", DrawMode::Sticker},     {"spray", DrawMode::Spray},
                              {"crayon", DrawMode::Pencil},       {"Pencil", DrawMode::Pencil}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Starting from Spray shows that the pencil rows really assign the mode; from Pencil, a
        // fallback that does nothing would pass.
        Pad().drawMode = DrawMode::Spray;
        Pad().SetDrawMode(c.type);
        EXPECT_EQ(Pad().drawMode, c.mode);
    }
    EXPECT_TRUE(AppLogHas("no mapping for crayon found so setting to default pencil"));
}

TEST_F(CanvasTest, SixtyStrokesThenFiftyOneUndos)
{
    Pad().SetLineColor("#000000");
    std::vector<std::vector<Color32>> after;
    for (int i = 0; i < 60; ++i) {
        Stroke({{10.0f + 17 * i, 50}, {10.0f + 17 * i, 900}});
        after.emplace_back(Pixels().Pixels().begin(), Pixels().Pixels().end());
    }
    // Fifty undoable strokes plus the state under them. The blank canvas and the first nine states
    // have been dropped, so the lowest one left is after[9], the canvas with ten strokes.
    EXPECT_EQ(Pad().UndoPixels().Count(), 51u);
    for (int i = 0; i < 50; ++i)
        Pad().UndoLastDraw();
    // Only the last 50 strokes could be undone: the canvas shows the first ten.
    EXPECT_EQ(Pad().UndoPixels().Count(), 1u);
    EXPECT_EQ(StrokeTexts().size(), 10u);
    EXPECT_TRUE(std::equal(after[9].begin(), after[9].end(), Pixels().Pixels().begin()));
    // The 51st request does nothing, and the ten strokes still count as a drawing.
    Pad().UndoLastDraw();
    EXPECT_EQ(StrokeTexts().size(), 10u);
    EXPECT_TRUE(std::equal(after[9].begin(), after[9].end(), Pixels().Pixels().begin()));
    EXPECT_FALSE(Pad().IsDrawingEmpty());
    EXPECT_TRUE(AppLogHas("2 2 count of undo"));
}

TEST_F(CanvasTest, TheDocumentIsTheSameOnEveryCallAndUndoStillRemovesTheLastStroke)
{
    Pad().SetLineColor("#000000");
    Stroke({{100, 100}});
    Stroke({{200, 200}});
    const std::string first = Pad().GetDrawingDataLocally();
    // The canvas entry goes into the returned document, not the stroke list. Stored in the list,
    // it would be there twice on the second call, and the undo below would remove it in place of
    // the last stroke.
    EXPECT_EQ(Pad().GetDrawingDataLocally(), first);
    const auto document = engine::ParseJson(first);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->size(), 3u);
    EXPECT_EQ((*document)[2], engine::ParseJson(R"({"_canvas":"#ffffff","_canvasImage":"#FFFFFF"})").value());
    ASSERT_TRUE(Pad().GetCanvasEntry());
    EXPECT_EQ(*Pad().GetCanvasEntry(), (*document)[2]);
    EXPECT_EQ(StrokeTexts().size(), 2u);

    Pad().UndoLastDraw();
    ASSERT_EQ(StrokeTexts().size(), 1u);
    EXPECT_EQ(engine::Dump(StrokeAt(0)["points"][0]), "[100,100]");
    EXPECT_EQ(PixelAt(200, 200), kWhite);
    EXPECT_EQ(PixelAt(100, 100), kBlack);

    // The same white in upper case drops the canvas entry that the lower-case start value had, so
    // the decision is made on the text of the code, not on the colour it means.
    Pad().DrawCanvasColor("#FFFFFF");
    EXPECT_FALSE(Pad().GetCanvasEntry());
    EXPECT_EQ(engine::ParseJson(Pad().GetDrawingDataLocally())->size(), 1u);
}

TEST_F(CanvasTest, CanvasColourFollowsIntoSnapshotsAndEraserStrokes)
{
    Pad().SetSprayPaint();
    Pad().SetLineColor("#ff0000");
    Tap(300, 300);
    Pad().SetPaintBrush();
    Pad().SetEraserActive();
    Stroke({{300, 300}, {400, 300}});
    // Choosing a colour ends erasing: the next stroke is recorded in black.
    Pad().SetLineColor("#000000");
    Stroke({{600, 600}});

    // A pixel the spray moved a tenth of the way to red, next to white.
    std::optional<std::pair<int, int>> blended;
    for (int y = 260; y < 340 && !blended; ++y)
        for (int x = 200; x < 300 && !blended; ++x) {
            Color32 p = PixelAt(x, y);
            // From white towards red the red channel stays at 255 while green falls, so this picks
            // a partly blended pixel and skips both end colours.
            if (p != kWhite && p != kRed && p.r == 255 && p.g < 255)
                blended = std::pair{x, y};
        }
    ASSERT_TRUE(blended);
    const Color32 blendedColour = PixelAt(blended->first, blended->second);

    // Pixels exactly equal to the old background change. The erased stretch was painted white and
    // turns blue with it; the blended pixel keeps its tint.
    Pad().DrawCanvasColor("#0000ff");
    EXPECT_EQ(PixelAt(10, 10), kBlue);
    EXPECT_EQ(PixelAt(350, 300), kBlue);  // under the eraser stroke
    EXPECT_EQ(PixelAt(blended->first, blended->second), blendedColour);
    EXPECT_EQ(PixelAt(600, 600), kBlack);
    EXPECT_EQ(Pad().canvasColorCode, "#0000ff");
    EXPECT_EQ(Pad().canvasColorCodeImage, "#FFFFFF");
    // The eraser stroke now carries the new background colour; the others keep theirs.
    EXPECT_EQ(StrokeAt(0)["color"], "#ff0000");
    // A replay paints the strokes over the new background, where a white eraser stroke would show
    // as a white line.
    EXPECT_EQ(StrokeAt(1)["color"], "#0000ff");
    EXPECT_FALSE(StrokeAt(1).contains("isEraser"));
    EXPECT_EQ(StrokeAt(2)["color"], "#000000");
    EXPECT_TRUE(AppLogHas("Changing all eraser strokes to color: #0000ff"));
    EXPECT_TRUE(AppLogHas("Found eraser stroke with color: #ffffff"));

    // Undoing shows the blue background in the snapshots too.
    Pad().UndoLastDraw();
    Pad().UndoLastDraw();
    Pad().UndoLastDraw();
    // Three undos reach the bottom snapshot, so even the one taken before the first stroke was
    // recoloured.
    EXPECT_EQ(CountPixels([](Color32 p) { return p == kBlue; }), size_t{1080 * 1080});
}

TEST_F(CanvasTest, ClearEmptiesTheDrawingAndResetsTheFrameColour)
{
    Pad().SetLineColor("#00ff00");
    Pad().SetPaintBucket();
    Tap(500, 500);
    EXPECT_EQ(Pad().canvasColorCodeImage, "#00FF00");
    Pad().OnClearButtonClicked();
    EXPECT_TRUE(Pad().IsDrawingEmpty());
    EXPECT_EQ(Pad().UndoPixels().Count(), 1u);
    EXPECT_EQ(Pad().canvasColorCodeImage, "#FFFFFF");
    EXPECT_EQ(CountPixels([](Color32 p) { return p == kWhite; }), size_t{1080 * 1080});
    EXPECT_EQ(engine::Dump(*Pad().GetCanvasEntry()), R"({"_canvas":"#ffffff","_canvasImage":"#FFFFFF"})");
    // Clearing does not restart the ids; the next new area takes 1.
    EXPECT_EQ(Pad().AreaId(), 1);
}

TEST_F(CanvasTest, TheMagicPenCyclesItsColourEveryTenthOfASecond)
{
    Pad().SetMagicBrush();
    App().Press(At(100, 100));
    std::vector<Color32> colours;
    for (int i = 0; i < 30; ++i) {
        // Each drag is one frame, so the colour is sampled once per frame over half a second.
        App().Drag(At(100.0f + 10 * i, 100));
        colours.push_back(Pad().magicColor);
    }
    App().Release();
    int changes = 0;
    for (size_t i = 1; i < colours.size(); ++i)
        changes += colours[i] != colours[i - 1] ? 1 : 0;
    // 30 frames of 1/60 s: at most one change every seven frames.
    EXPECT_LE(changes, 5);
    EXPECT_GE(changes, 1);
    for (Color32 c : colours)
        EXPECT_NE(std::find(DrawingPadV2::magicPenColors.begin(), DrawingPadV2::magicPenColors.end(), c),
                  DrawingPadV2::magicPenColors.end());
    // Magic pixels are painted with alpha 254, one less than the fixture's opaque colours.
    EXPECT_EQ(PixelAt(100, 100).a, 254);
}

} // namespace
