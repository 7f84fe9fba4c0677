/*
 * Taps the panel's tool, colour, thickness, undo and clear buttons and checks the result in the
 * canvas's state, its pixels and its recorded strokes, and in which rows and marks are on screen.
 * Feature switches go into the metadata before a screen is opened, since the set of tools is
 * decided at start. Many tests set a state that differs from the default first, so that a restored
 * value can be told from an untouched one. Tables of cases reopen the screen or switch tools in
 * turn, with a trace naming the failing row.
 */
#include "PanelFixture.h"

#include "game/drawing/BrushSizes.h"
#include "game/drawing/BrushThicknessSelector.h"
#include "game/drawing/CanvasMath.h"

#include "engine/gfx/Color.h"
#include "engine/ui/Image.h"

using namespace paneltest;
using quillora::DrawMode;

namespace {

constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};
// The 8-bit form of "#e53935", the red the tests choose: e5 is 229, 39 is 57 and 35 is 53.
constexpr Color32 kRed{229, 57, 53, 255};

// Gives the pixel size expected on the canvas: the size listed for the thickness, scaled by the
// mode's modifier and rounded to a whole number. Halves go to the even neighbour, so 2.5 becomes 2
// and 3.5 becomes 4.
int SizeFor(float thickness, float modifier)
{
    return quillora::CanvasMath::RoundHalfEvenToInt(static_cast<float>(quillora::BrushSizes::GetBrushSize(thickness)) *
                                                    modifier);
}

class PanelToolsTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        SetColors({"#000000", "#e53935", "#1e88e5"});
    }
    // Call it before opening a screen.
    void EnableNewTools() { SetMetadata(R"({"featureControl": {"isNewDrawingToolEnabled": true}})"); }

    // Collects the tint of each thickness preview in row order, turned into 8-bit colour so that
    // it can be compared exactly with constants such as kRed.
    std::vector<Color32> PreviewTints()
    {
        std::vector<Color32> tints;
        auto& row = Panel().GoBrushThicknessSelector;
        for (const auto& brush : row->GetComponent<quillora::BrushThicknessSelector>()->Brushes)
            tints.push_back(brush.ImageThickness->color.ToColor32());
        return tints;
    }
};

// What each screen offers once the panel has started, and how it set up the canvas.
TEST_F(PanelToolsTest, StartUpByModeAndSwitch)
{
    // The multiplayer row has the switch on and still expects no new tool buttons, so the mode
    // outweighs the switch. The two factors trade places: solo scales stored points by 0.74 and
    // leaves brush sizes alone, multiplayer does the reverse.
    struct Case {
        const char* name;
        bool multiplayer;
        bool newTools;
        bool newToolButtons;
        bool canvasColorButton;
        bool shopButton;
        float pointFactor;
        float sizeModifier;
    } cases[] = {
        {"solo, older tools", false, false, false, true, true, 0.74f, 1},
        {"solo, newer tools", false, true, true, false, true, 0.74f, 1},
        {"multiplayer", true, true, false, false, false, 1, 0.74f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.newTools)
            EnableNewTools();
        c.multiplayer ? OpenMultiplayer() : OpenSolo();
        for (const char* button : {"BtnPaintBucket", "BtnSprayBrush", "BtnMagicBrush", "BtnStickerBrush"})
            EXPECT_EQ(Shown(button), c.newToolButtons) << button;
        EXPECT_TRUE(Shown("BtnPaintBrush"));
        EXPECT_TRUE(Shown("BtnEraser"));
        EXPECT_EQ(Shown("BtnChangeCanvasColor"), c.canvasColorButton);
        EXPECT_EQ(Shown("BtnOpenShop"), c.shopButton);
        EXPECT_FLOAT_EQ(Canvas().backwardCompatScalingFactor, c.pointFactor);
        // 0.05 is the thickness a fresh panel starts with.
        EXPECT_EQ(Canvas().brushSize, SizeFor(0.05f, c.sizeModifier));
        EXPECT_EQ(Canvas().lineColorCode, "#000000");
        EXPECT_TRUE(Canvas().IsDrawingEmpty());
        EXPECT_TRUE(quillora::Globals::IsDrawingAllowed);
        // The default buttons: only the colour row, the brush marked, the black swatch marked.
        EXPECT_TRUE(Visible("ContainerBrushColors"));
        EXPECT_FALSE(Shown("ContainerThickness"));
        EXPECT_FALSE(Visible("ContainerStickers"));
        // The selection mark is a single object moved under the chosen button, so its parent tells
        // which tool is active.
        EXPECT_EQ(Find("ActionSelectedIndicator")->parent()->name, "BtnPaintBrush");
        EXPECT_EQ(Marked("ContainerBrushColors"), std::vector<std::string>{"#000000"});
        // Clears the switch so that it does not carry over into the next row.
        quillora::Globals::Metadata.reset();
    }
}

TEST_F(PanelToolsTest, AColourChoiceReachesTheCanvasThePreviewsAndTheMarks)
{
    // Holds the same white in two spellings, to check that swatches are matched by text and not by
    // colour value.
    SetColors({"#000000", "#ffffff", "#FFFFFF", "#e53935"});
    OpenSolo();
    TapColor("#e53935");
    EXPECT_EQ(Canvas().lineColorCode, "#e53935");
    EXPECT_EQ(Panel().currentSelectedColor, "#e53935");
    EXPECT_EQ(Marked("ContainerBrushColors"), std::vector<std::string>{"#e53935"});
    for (Color32 tint : PreviewTints())
        EXPECT_EQ(tint, kRed);
    Line(300);
    EXPECT_EQ(PixelAt(400, 300), kRed);

    // Codes are texts: the two whites are two swatches, and only the one chosen is marked.
    TapColor("#FFFFFF");
    EXPECT_EQ(Marked("ContainerBrushColors"), std::vector<std::string>{"#FFFFFF"});
    EXPECT_EQ(Canvas().lineColorCode, "#FFFFFF");
}

// Each tool button: what the canvas draws with next and which selector row is on screen.
TEST_F(PanelToolsTest, ToolButtonsSelectTheCanvasToolAndTheirRow)
{
    EnableNewTools();
    OpenSolo();
    // The pencil comes last because it is the default tool: after the sticker brush, returning to
    // it is a real change of mode and row.
    struct Case {
        const char* button;
        DrawMode mode;
        bool colorRow;
        bool thicknessRow;
        bool stickerRow;
    } cases[] = {
        {"BtnPaintBucket", DrawMode::PaintBucket, true, false, false},
        {"BtnSprayBrush", DrawMode::Spray, true, false, false},
        {"BtnMagicBrush", DrawMode::Magic, false, true, false},
        {"BtnStickerBrush", DrawMode::Sticker, false, false, true},
        {"BtnPaintBrush", DrawMode::Pencil, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Tap(c.button);
        EXPECT_EQ(Canvas().drawMode, c.mode);
        EXPECT_EQ(Visible("ContainerBrushColors"), c.colorRow);
        EXPECT_EQ(Shown("ContainerThickness"), c.thicknessRow);
        EXPECT_EQ(Visible("ContainerStickers"), c.stickerRow);
        EXPECT_EQ(Find("ActionSelectedIndicator")->parent()->name, c.button);
    }
}

TEST_F(PanelToolsTest, StickerChoiceGoesToTheCanvasAndTheMarkFollows)
{
    EnableNewTools();
    OpenSolo();
    Tap("BtnStickerBrush");
    Tap("BtnSticker3");
    EXPECT_EQ(Canvas().selectedSticker, 3);
    EXPECT_EQ(Find("SelectedStickerIndicator")->parent()->name, "BtnSticker3");
    // The sticker tool comes back with the last sticker.
    Tap("BtnPaintBrush");
    Tap("BtnStickerBrush");
    EXPECT_EQ(Canvas().drawMode, DrawMode::Sticker);
    EXPECT_EQ(Canvas().selectedSticker, 3);
    // A press and release at one point is enough to place a sticker, and the recorded stroke
    // carries the sticker's number.
    app->Press(At(540, 540));
    app->Release();
    EXPECT_EQ(engine::JsonView(*engine::ParseJson(Canvas().drawingDataLocalCopy.back().get<std::string>()))["sticker"]
                  .AsInt(),
              3);
}

TEST_F(PanelToolsTest, ThicknessRowSetsTheSizeAndHidesUnlessEraserOrMagicPen)
{
    EnableNewTools();
    OpenSolo();
    Tap("BtnBrushThickness");
    ASSERT_TRUE(Shown("ContainerThickness"));
    Tap("Thickness4");
    // Thickness4 stands for 0.2 in this row, Thickness2 for 0.05 and Thickness5 for 0.4.
    EXPECT_FLOAT_EQ(Canvas().lineThickness, 0.2f);
    EXPECT_EQ(Canvas().brushSize, SizeFor(0.2f, 1));
    EXPECT_FALSE(Shown("ContainerThickness"));
    // Tapping the row draws nothing on the canvas under it.
    EXPECT_TRUE(Canvas().IsDrawingEmpty());

    for (const char* tool : {"BtnEraser", "BtnMagicBrush"}) {
        SCOPED_TRACE(tool);
        Tap(tool);
        // The row is not opened by its own button here: choosing either of these tools has already
        // brought it up.
        Tap("Thickness2");
        EXPECT_FLOAT_EQ(Canvas().lineThickness, 0.05f);
        EXPECT_TRUE(Shown("ContainerThickness"));
    }
}

TEST_F(PanelToolsTest, OlderToolsOfferNotTheTwoFinestSizes)
{
    OpenSolo();
    Tap("BtnBrushThickness");
    EXPECT_FALSE(Shown("Thickness0"));
    EXPECT_FALSE(Shown("Thickness1"));
    // The finest size left is Thickness2, which is also the starting size of 0.05.
    EXPECT_TRUE(Shown("Thickness2"));
}

TEST_F(PanelToolsTest, MultiplayerSizesCarryTheModifier)
{
    OpenMultiplayer();
    Tap("BtnBrushThickness");
    Tap("Thickness5");
    // The size is looked up for 0.4 and then scaled. Looking up the scaled thickness, 0.296, would
    // be a different calculation.
    EXPECT_EQ(Canvas().brushSize, SizeFor(0.4f, 0.74f));
    // The stored thickness is the chosen one: the factor of stored points is 1 here.
    Line(300);
    EXPECT_EQ(engine::JsonView(*engine::ParseJson(Canvas().drawingDataLocalCopy.back().get<std::string>()))["thickness"]
                  .Text(),
              "0.4");
}

TEST_F(PanelToolsTest, EraserPaintsTheCanvasColourAndLeavingItRestoresTheBrushColour)
{
    EnableNewTools();
    OpenSolo();
    // A colour other than the default black, so the checks after erasing show that the player's
    // own choice is restored.
    TapColor("#e53935");
    Line(300);
    Tap("BtnEraser");
    EXPECT_TRUE(Shown("ContainerThickness"));
    for (Color32 tint : PreviewTints())
        EXPECT_EQ(tint, Color32(0, 0, 0, 0)) << "the eraser's previews are clear";
    EXPECT_EQ(Canvas().lineColorCode, Canvas().canvasColorCode);
    // Retraces the red line at the same height, so the pixel turning white shows that the eraser
    // covered it.
    Line(300);
    EXPECT_EQ(PixelAt(400, 300), kWhite);

    for (const char* tool : {"BtnPaintBucket", "BtnSprayBrush", "BtnMagicBrush", "BtnStickerBrush", "BtnPaintBrush"}) {
        SCOPED_TRACE(tool);
        // The eraser is chosen again for each tool, since leaving it is the step being checked.
        Tap("BtnEraser");
        Tap(tool);
        EXPECT_EQ(Canvas().lineColorCode, "#e53935");
        for (Color32 tint : PreviewTints())
            EXPECT_EQ(tint, kRed);
    }
    Line(500);
    EXPECT_EQ(PixelAt(400, 500), kRed);
}

// The eraser paints the background colour it was given when chosen; a new background, or the white of a clear,
// must reach it while it stays chosen.
TEST_F(PanelToolsTest, EraserFollowsTheCanvasColourAfterAChangeOrAClear)
{
    // Each row pairs a background change, with or without a clear after it, with the colour an
    // eraser stroke must then leave.
    struct Case {
        const char* name;
        bool multiplayer;
        std::string canvasColor;
        bool clear;
        Color32 background;
    } cases[] = {
        {"solo, canvas colour changed", false, "#336699", false, Color32(0x33, 0x66, 0x99, 255)},
        {"solo, cleared after a canvas colour", false, "#336699", true, kWhite},
        {"multiplayer, cleared after a canvas colour", true, "#336699", true, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.multiplayer ? OpenMultiplayer() : OpenSolo();
        Line(300);
        // Chosen before the background changes, so the eraser starts out holding the old colour.
        Tap("BtnEraser");
        // What the colour picker's canvas button calls.
        Panel().ChangeCanvasColor(c.canvasColor);
        if (c.clear) {
            Line(400);
            Tap("BtnDeleteDrawing");
            // Solo asks for confirmation and needs a tap on the yes button once the popup has had
            // time to appear. Multiplayer has already cleared by now.
            if (!c.multiplayer) {
                app->Advance(0.2);
                Tap("BtnPrimary");
            }
        }
        ASSERT_EQ(Panel().isEraserActive, true);
        // An eraser left with its old colour would show here: white on #336699 in the first row,
        // #336699 on white in the two cleared ones.
        Line(600);
        EXPECT_EQ(PixelAt(400, 600), c.background);
        const engine::Json stroke = *engine::ParseJson(Canvas().drawingDataLocalCopy.back().get<std::string>());
        // The stored stroke must carry the new colour as well, not just the pixels, because the
        // drawing can be rebuilt from its strokes.
        EXPECT_EQ(engine::JsonView(stroke)["color"].Text(), Canvas().canvasColorCode);
        EXPECT_EQ(Canvas().brushSize, SizeFor(0.05f, c.multiplayer ? 0.74f : 1)) << "the size stays the mode's";
    }
}

TEST_F(PanelToolsTest, CanvasColourButtonOpensThePickerAndBadCodesAreRefused)
{
    OpenSolo();
    EXPECT_FALSE(Shown("ColorPicker"));
    Tap("BtnChangeCanvasColor");
    EXPECT_TRUE(Shown("ColorPicker"));

    // Drawn before the colour changes, so the last check can show that a new background leaves
    // existing strokes alone.
    Line(300);
    // Five digits instead of six: the code is logged as failed, and both the stored colour and the
    // pixels stay as they were.
    Panel().ChangeCanvasColor("#33669");
    EXPECT_TRUE(AppLogHas("Failed to convert color: #33669"));
    EXPECT_EQ(Canvas().canvasColorCode, "#ffffff");
    EXPECT_EQ(PixelAt(100, 100), kWhite);
    Panel().ChangeCanvasColor("#00ff00");
    EXPECT_TRUE(AppLogHas("Changed canvas color to: #00ff00"));
    // This point lies off the line, so it shows the background.
    EXPECT_EQ(PixelAt(100, 100), Color32(0, 255, 0, 255));
    EXPECT_EQ(PixelAt(400, 300), kBlack) << "the strokes keep their colour";
}

TEST_F(PanelToolsTest, UndoAndClearOnTheCanvas)
{
    OpenSolo();
    Tap("BtnUndo");
    EXPECT_EQ(SoundsPlayed("SfxUndo"), 1) << "an undo with nothing drawn only sounds";
    Tap("BtnDeleteDrawing");
    EXPECT_FALSE(Shown("PopupQuestion")) << "nothing to clear";

    Line(300);
    Line(500);
    Tap("BtnUndo");
    // The count includes the earlier undo on the empty canvas.
    EXPECT_EQ(SoundsPlayed("SfxUndo"), 2);
    EXPECT_EQ(Canvas().drawingDataLocalCopy.size(), 1u);
    // The later line is gone and the earlier one stays, so undo takes the newest stroke.
    EXPECT_EQ(PixelAt(400, 500), kWhite);
    EXPECT_EQ(PixelAt(400, 300), kBlack);
}

TEST_F(PanelToolsTest, SoloClearAsksFirst)
{
    OpenSolo();
    Line(300);
    Tap("BtnDeleteDrawing");
    ASSERT_TRUE(Shown("PopupQuestion"));
    EXPECT_EQ(app->TextOf("TextTitle"), "Confirm?");
    EXPECT_EQ(app->TextOf("TextMessage"), "Delete drawing?");
    EXPECT_EQ(app->TextOf("TextPrimaryButton"), "Yes");
    EXPECT_EQ(app->TextOf("TextSecondaryButton"), "No");
    EXPECT_FALSE(Shown("BtnClose"));
    // Lets the popup finish appearing before its button is tapped.
    app->Advance(0.2);
    Tap("BtnSecondary");
    EXPECT_FALSE(Canvas().IsDrawingEmpty()) << "no keeps the drawing";
    // The delete sound belongs to the clearing itself, so asking and answering no leaves the count
    // at 0.
    EXPECT_EQ(SoundsPlayed("SfxDeleteDrawing"), 0);

    Tap("BtnDeleteDrawing");
    app->Advance(0.2);
    Tap("BtnPrimary");
    EXPECT_TRUE(Canvas().IsDrawingEmpty());
    EXPECT_EQ(PixelAt(400, 300), kWhite);
    EXPECT_EQ(SoundsPlayed("SfxDeleteDrawing"), 1);
}

TEST_F(PanelToolsTest, ShowAndHideDrawingPad)
{
    OpenSolo();
    // Hiding changes two things together, the global permission to draw and the pad's visibility,
    // and showing must bring both back.
    Panel().HideDrawingPad();
    EXPECT_FALSE(quillora::Globals::IsDrawingAllowed);
    EXPECT_FALSE(Shown("DrawingPadV2"));
    Panel().ShowDrawingPad();
    EXPECT_TRUE(quillora::Globals::IsDrawingAllowed);
    EXPECT_TRUE(Shown("DrawingPadV2"));
}

} // namespace
