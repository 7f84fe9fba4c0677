/*
 * Drives a brush picker, an eraser picker, the colour swatches and the thickness row by taps, and
 * checks which panel hears each choice. SetUp registers a scene that joins the drawing pad with
 * two hand-built pickers, and OpenPickers sets the game mode before loading it. In solo mode the
 * effects are read from the canvas. In party mode a recording panel supplied through a hook
 * collects the calls as text, so their order can be compared too.
 */
#include "PanelFixture.h"

#include "game/drawing/BrushSelector.h"
#include "game/drawing/BrushThicknessSelector.h"
#include "game/drawing/EraserSelector.h"
#include "game/drawing/ToolPanel.h"
#include "game/scenes/ButtonBinding.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

using namespace paneltest;

namespace {

// The party drawer's panel as the selectors see it.
class RecordingPanel : public quillora::ToolPanel {
public:
    // Each override appends one text, so a single list comparison checks values, order and the
    // absence of extra calls. std::to_string prints a float with six decimals, so 0.05 is recorded
    // as "thickness 0.050000".
    void SetBrushColor(const std::string& code) override { calls.push_back("color " + code); }
    void SetBrushThickness(float t) override { calls.push_back("thickness " + std::to_string(t)); }
    void SetEraserActive(float t) override { calls.push_back("eraser " + std::to_string(t)); }
    void HideBrushThicknessSelector() override { calls.push_back("hide"); }
    std::vector<std::string> calls;
};

// The solo screen plus a brush picker and an eraser picker, as a scene that uses them instead of the panel's own
// thickness row and eraser button would have them: a toggle button each and one button per size.
class PanelSelectorsTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        SetColors({"#000000", "#e53935"});
        // Registering just stores the builder. The scene is built when OpenPickers loads it, after
        // the game mode has been set.
        engine::SceneManager::Register("Pickers", [this](engine::Scene& scene) {
            auto& canvas = scene.CreateRoot("Canvas");
            canvas.AddComponent<engine::Canvas>();
            canvas.transform().SetStretch();
            objects = quillora::scenes::BuildDrawingPad(canvas, quillora::DrawingPad::GameMode::Solo);
            auto& pickers = quillora::scenes::Widgets::Stretched(canvas, "Pickers");
            auto& brush = pickers.AddComponent<quillora::BrushSelector>();
            auto& eraser = pickers.AddComponent<quillora::EraserSelector>();
            // Must be set before Picker runs, which reads the number of sizes to decide how many
            // buttons to build. Two sizes give EraserPickerSize0 and EraserPickerSize1.
            eraser.EraserThickness = {0.1f, 0.3f};
            Picker(pickers, "BrushPicker", 1700, brush.GoBrushOptions, brush.ImageBrush, brush.BrushThickness.size(),
                   [&brush] { brush.SetBrushClicked(); }, [&brush](int i) { brush.SetBrushThicknessClicked(i); });
            Picker(pickers, "EraserPicker", 1820, eraser.GoEraserOptions, eraser.ImageEraser, eraser.EraserThickness.size(),
                   [&eraser] { eraser.SetEraserClicked(); }, [&eraser](int i) { eraser.SetEraserThicknessClicked(i); });
        });
    }

    // Builds one picker's buttons and wires them to its component. The options and icons
    // parameters are references to the component's own fields, so filling them here is what
    // connects the component to its objects.
    static void Picker(engine::GameObject& parent, const std::string& name, float y,
                       engine::Ref<engine::GameObject>& options, std::vector<engine::Ref<engine::Image>>& icons,
                       size_t sizes, std::function<void()> toggle, std::function<void(int)> choose)
    {
        using quillora::scenes::Widgets::Button;
        auto& open = Button(parent, "Btn" + name, {0, 0}, {80, y}, {100, 100}, engine::Color::black, "Label", name, 20);
        quillora::scenes::ButtonBinding::Bind(open, std::move(toggle));
        auto& panel = quillora::scenes::Widgets::Panel(parent, name + "Options", {0, 0}, {500, y}, {600, 100});
        for (size_t i = 0; i < sizes; ++i) {
            auto& size = Button(panel, name + "Size" + std::to_string(i), {0, 0.5f},
                                {60 + 110 * static_cast<float>(i), 0}, {100, 100}, engine::Color::white, "Label", "", 20);
            icons.emplace_back(size.GetComponent<engine::Image>());
            // The index is copied for each button's callback. Capturing the loop variable by
            // reference would leave it dangling once the loop ends.
            const int index = static_cast<int>(i);
            quillora::scenes::ButtonBinding::Bind(size, [choose, index] { choose(index); });
        }
        // Starts hidden, so the first tap on the toggle button opens the options.
        panel.SetActive(false);
        options = panel;
    }

    void OpenPickers(int gameMode)
    {
        quillora::Globals::CurrentGameMode = gameMode;
        app->LoadScene("Pickers");
        app->Advance(0.2);
    }
};

TEST_F(PanelSelectorsTest, BrushAndEraserPickersDriveTheToolPanel)
{
    OpenPickers(quillora::Constants::GameMode::Solo);
    auto& brush = *quillora::BrushSelector::Instance();
    Tap("BtnBrushPicker");
    EXPECT_TRUE(Shown("BrushPickerOptions"));
    Tap("BrushPickerSize3");
    EXPECT_FALSE(Shown("BrushPickerOptions")) << "a chosen size closes the options";
    EXPECT_FLOAT_EQ(Canvas().lineThickness, 0.4f);
    EXPECT_EQ(brush.ImageBrush[3]->color, brush.ColorSelected);
    EXPECT_EQ(brush.ImageBrush[0]->color, brush.ColorUnselected);

    // Red is chosen before erasing so that the brush colour coming back later can be told from the
    // default black.
    TapColor("#e53935");
    Tap("BtnEraserPicker");
    Tap("EraserPickerSize1");
    // The second eraser size, index 1 of {0.1, 0.3}.
    EXPECT_FLOAT_EQ(Canvas().lineThickness, 0.3f);
    EXPECT_EQ(Canvas().lineColorCode, Canvas().canvasColorCode);
    EXPECT_TRUE(Marked("ContainerBrushColors").empty()) << "no swatch is the eraser";

    // Opening one picker closes the other; reopening re-applies its last size, which brings the brush colour back.
    Tap("BtnEraserPicker");
    EXPECT_TRUE(Shown("EraserPickerOptions"));
    Tap("BtnBrushPicker");
    EXPECT_FALSE(Shown("EraserPickerOptions"));
    EXPECT_TRUE(Shown("BrushPickerOptions"));
    EXPECT_FLOAT_EQ(Canvas().lineThickness, 0.4f);
    EXPECT_EQ(Canvas().lineColorCode, "#e53935");
    Tap("BtnBrushPicker");
    EXPECT_FALSE(Shown("BrushPickerOptions"));
}

TEST_F(PanelSelectorsTest, InPartyModeTheChoicesGoToThePartyPanel)
{
    RecordingPanel party;
    // The hook hands out the address of a local object, so it has to be cleared before the test
    // returns, as the last step does.
    quillora::DrawingPadHooks::PartyDrawingPad = [&party]() -> quillora::ToolPanel* { return &party; };
    OpenPickers(quillora::Constants::GameMode::Party);
    const float lineThickness = Canvas().lineThickness;
    Tap("BtnBrushPicker");
    Tap("BrushPickerSize1");
    Tap("BtnEraserPicker");
    Tap("EraserPickerSize0");
    TapColor("#e53935");
    auto* row = Panel().GoBrushThicknessSelector->GetComponent<quillora::BrushThicknessSelector>();
    // The thickness row is told its mode by this call. Its choice then reaches the party panel as
    // two calls, the size and the request to hide the row.
    row->SetPartyMode(true);
    Tap("BtnBrushThickness");
    Tap("Thickness3");
    // Each picker re-applies its last size when it opens.
    EXPECT_EQ(party.calls, (std::vector<std::string>{"thickness 0.050000", "thickness 0.100000", "eraser 0.100000",
                                                     "eraser 0.100000", "color #e53935", "thickness 0.100000",
                                                     "hide"}));
    EXPECT_FLOAT_EQ(Canvas().lineThickness, lineThickness) << "the tool panel heard nothing";
    EXPECT_EQ(Canvas().lineColorCode, "#000000");

    // Without a party panel the choices go nowhere.
    quillora::DrawingPadHooks::PartyDrawingPad = nullptr;
    TapColor("#e53935");
    EXPECT_EQ(Canvas().lineColorCode, "#000000");
}

TEST_F(PanelSelectorsTest, TheBrushOptionsMoveInMultiplayer)
{
    OpenPickers(quillora::Constants::GameMode::Multiplayer);
    auto& brush = *quillora::BrushSelector::Instance();
    // The position is read after the scene has started in multiplayer mode, without opening the
    // picker.
    EXPECT_FLOAT_EQ(brush.GoBrushOptions->transform().localPosition().x, quillora::BrushSelector::kMultiplayerOptionsX);
}

} // namespace
