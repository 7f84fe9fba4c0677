#pragma once

#include "game/drawing/ToolPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"
#include "engine/core/Subscription.h"
#include "engine/json/Json.h"

#include <string>
#include <vector>

namespace quillora {

class BrushColorSelector;
class DrawingPadV2;

// The tool and colour panel under the canvas of the solo drawing turn and the multiplayer drawing phase. It owns
// no pixels: it builds the palette from the player's colours, offers the tools, the thickness row, the eraser,
// undo, clear and the canvas colour, and forwards every choice to the canvas ("DrawingPadV2"). It also takes
// every finished stroke from the canvas: in multiplayer it writes it into the player's entry of the room node and
// keeps the keys for undo; in solo it has the drawing turn write the chosen word at the first stroke and, on
// submit, saves the drawing document and its picture as local files.
class DrawingPad : public engine::Singleton<DrawingPad>, public ToolPanel {
public:
    // The panel's own modes; not Constants::GameMode.
    enum class GameMode { Solo = 0, Multiplayer = 1 };

    static constexpr int NUM_COLORS_IN_TOP_ROW = 8;
    // Multiplayer brush and eraser sizes are this much smaller; solo stored points are scaled by it instead.
    static constexpr float kMultiplayerBrushModifier = 0.74f;
    static constexpr float kSoloBackwardCompatScalingFactor = 0.74f;
    // The undone stroke's entry leaves the room node this long after the undo.
    static constexpr float kUndoRemovalDelaySeconds = 2;
    // The code that marks the eraser: no swatch has it and it tints the thickness previews transparent.
    static inline const std::string NoColor = "NO_COLOR";

    // ---- Set in the scene.
    GameMode Mode = GameMode::Solo;
    // The swatch template (carries a BrushColorSelector).
    engine::Template PrefabBrushColorSelector;
    engine::Ref<engine::GameObject> ScrollViewAllBrushColors;
    // Its screenshot is the drawing's picture; its pivot is its bottom-left corner.
    engine::Ref<engine::GameObject> GoDrawingPadContainer;
    engine::Ref<engine::GameObject> GoBtnOpenShop;
    engine::Ref<engine::GameObject> GoBtnShowAllColors;
    engine::Ref<engine::GameObject> GoActionSelectedIndicator;
    engine::Ref<engine::GameObject> GoBtnChangeCanvasColor;
    engine::Ref<engine::GameObject> GoBtnPaintBrush;
    engine::Ref<engine::GameObject> GoBtnPaintBucket;
    engine::Ref<engine::GameObject> GoBtnSprayBrush;
    engine::Ref<engine::GameObject> GoBtnMagicBrush;
    engine::Ref<engine::GameObject> GoBtnStickerBrush;
    engine::Ref<engine::GameObject> GoBtnEraser;
    engine::Ref<engine::GameObject> GoContainerOptions;
    engine::Ref<engine::GameObject> GoContainerAllColors;
    // The top colour row, also the parent of its swatches.
    engine::Ref<engine::GameObject> GoBrushColorSelector;
    // Carries the BrushThicknessSelector.
    engine::Ref<engine::GameObject> GoBrushThicknessSelector;
    engine::Ref<engine::GameObject> GoBrushStickerSelector;
    engine::Ref<engine::GameObject> GoSelectedStickerIndicator;
    // One per canvas sticker; index = sticker index.
    std::vector<engine::Ref<engine::GameObject>> GoBtnStickers;
    engine::Ref<engine::GameObject> GoAllColorsTutorial;
    // The colour picker popup, opened for the canvas colour.
    engine::Ref<engine::GameObject> GoColorPicker;
    // The drawing screen's submit button; none in multiplayer.
    engine::Ref<engine::GameObject> GoBtnSubmitDrawing;

    // ---- State.
    // The swatches of the last palette build: the top row, then (with more than 8 colours) the whole palette
    // again in the all-colours panel.
    std::vector<engine::Ref<BrushColorSelector>> goUserBrushColorButtons;
    bool isShowingColorTutorial = false;
    // The canvas object, found by its name at start.
    engine::Ref<engine::GameObject> drawingPad;
    // Set by a palette of 9 or more colours; from then on every chosen colour goes into the recent colours.
    bool isUsingRecentColorsList = false;
    // Keys of the strokes written to the room node, newest last (multiplayer).
    std::vector<std::string> lineTimestampStack;
    bool isEraserActive = false;
    bool isMagicBrushActive = false;
    // The last brush colour chosen.
    std::string currentSelectedColor;
    int currentlySelectedStickerId = 0;

    void Awake() override;
    void Start() override;

    // ---- Operations other components call.
    void SetBrushColor(const std::string& colorCode) override;
    void SetBrushThickness(float thickness) override;
    void HideBrushThicknessSelector() override;
    void SetEraserActive(float thickness) override;
    // A code that does not parse is logged and ignored.
    void ChangeCanvasColor(const std::string& colorCode);
    // One finished stroke, with its start time in Unix milliseconds.
    void SendLineData(const engine::Json& stroke, double startTime);
    void DeleteDrawing();
    void ShowDrawingPad();
    void HideDrawingPad();
    // The shop has closed: new colours join the palette.
    void ShopClosed();
    // Solo submit: the drawing document as "drawing_<roomId>.json" and the drawn word's preference. A failure is
    // logged and returned, so that the submission stops.
    engine::Result<void> SaveDrawingDataLocally();
    // Solo submit: the screenshot of GoDrawingPadContainer as "drawing_<roomId>.png".
    engine::Result<void> SaveDrawingImageLocally();

    // The palette build, marking the given colour.
    void InitUserColors(const std::string& colorToMark);

    // ---- Button handlers (bound in the scene).
    void BtnPaintBrushClicked();
    void BtnPaintBucketClicked();
    void BtnSprayBrushClicked();
    void BtnMagicBrushClicked();
    void BtnStickerBrushClicked();
    void BtnSelectStickerClicked(int stickerIndex);
    void BtnEraserClicked();
    void BtnBrushThicknessClicked();
    void BtnShowAllColorsPanelClicked();
    void BtnHideAllColorsPanelClicked();
    void BtnOpenShopClicked();
    void BtnChangeCanvasColorClicked();
    void UndoClicked();
    void DeleteDrawingClicked();

    // The room-node key of a stroke: its start time's decimal text.
    static std::string LineKey(double startTime);
    // {"points": [], "color": "DELETED", "thickness": "0.1", "totalSeconds": 0.5}
    static engine::Json ClearMarkerLine();

private:
    DrawingPadV2* Canvas() const;
    bool IsMultiplayer() const { return Mode == GameMode::Multiplayer; }
    void ApplyThickness(float thickness);
    // After the canvas colour changed under a selected eraser: the eraser takes the new colour.
    void RefreshEraser();
    void SetToolButtons();
    void SetDefaultButtons();
    void HideAllSelectors();
    void ShowColorRow();
    void ShowThicknessRow();
    void MoveSelectedIndicator(const engine::Ref<engine::GameObject>& button);
    void HandleSwitchFromEraser();
    void ShowDrawingOptions();
    void UpdateThicknessPreviews(const std::string& colorCode);
    // The palette's codes in shown order (steps before the swatches are made).
    std::vector<std::string> PaletteColors();
    void AddSwatch(engine::GameObject& parent, const std::string& code);
    // The room-node path of a stroke key; empty without a room path or uid.
    static std::string LinePath(const std::string& key);
    engine::Routine RemoveLineDelayed(std::string key);

    engine::Subscription lineSubscription_;
};

} // namespace quillora
