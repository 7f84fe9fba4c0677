/*
 * Connects the buttons of the drawing screen to the DrawingPadV2 canvas and carries finished
 * strokes onward. Tool, colour and size choices are forwarded to the canvas, while its strokes
 * come back through the subscription made in Awake and end in SendLineData. In multiplayer a
 * stroke is written under a key made from its start time, and the stack of those keys lets an undo
 * find the entry to remove. In solo nothing is sent; the drawing goes to local files on request.
 * The eraser and magic pen flags are shared by the tool handlers and decide whether the thickness
 * row may close and whether a new background must be passed on to the eraser.
 */
#include "game/drawing/DrawingPad.h"

#include "game/account/FirebaseManager.h"
#include "game/account/Metadata.h"
#include "game/drawing/BrushColorSelector.h"
#include "game/drawing/BrushThicknessSelector.h"
#include "game/drawing/DrawingPadHooks.h"
#include "game/drawing/DrawingPadV2.h"
#include "game/drawing/UtilsCaptures.h"
#include "game/drawing/UtilsColors.h"
#include "game/drawing/UtilsDrawing.h"
#include "game/foundation/Config.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/SoundManager.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsSoloPrefs.h"
#include "game/foundation/UtilsTime.h"

#include "engine/core/RectTransform.h"
#include "engine/gfx/Color.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "engine/json/NumberText.h"
#include "engine/ui/Tween.h"

#include <algorithm>
#include <cmath>

namespace quillora {

namespace {

using engine::Json;

constexpr float kAllColorsGrowSeconds = 0.5f;
constexpr float kDefaultButtonsDelaySeconds = 0.1f;

// Used for elements that are hidden by shrinking them to 0 and stay active. SetShown does not undo
// such a shrink, so an element hidden by scale has to be brought back by scale.
void SetScale(const engine::Ref<engine::GameObject>& object, float scale)
{
    if (object)
        object->transform().localScale = {scale, scale, scale};
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

} // namespace

// ---------------------------------------------------------------- set-up

void DrawingPad::Awake()
{
    // The callback uses this, so the subscription handle is kept in a member of the panel and not
    // in a local variable.
    lineSubscription_ = DrawingPadV2::LineDataForDrawingPad.Add(
        [this](const Json& stroke, double startTime) { SendLineData(stroke, startTime); });
}

// Finds the canvas before anything else, because the calls after it reach the canvas through
// Canvas(). The palette is built before the thickness is set, and setting the thickness builds it
// again through SetBrushColor with the canvas's previous brush colour.
void DrawingPad::Start()
{
    drawingPad = engine::GameObject::Find("DrawingPadV2");
    // The 0.74 reduction is applied once per mode. Solo gives it to the canvas here as the factor
    // for stored values; multiplayer passes 1 here and reduces the brush size in ApplyThickness
    // instead.
    if (DrawingPadV2* canvas = Canvas())
        canvas->SetBackwardCompatScalingFactor(IsMultiplayer() ? 1.0f : kSoloBackwardCompatScalingFactor);
    else
        Utils::LogError("DrawingPad: no DrawingPadV2 in the scene");
    Globals::IsDrawingAllowed = true;
    InitUserColors(Constants::DefaultBrushColorCode);
    SetBrushThickness(Constants::DefaultBrushThickness);
    // In multiplayer this writes a clear marker first, so the room node's drawing starts with one.
    DeleteDrawing();
    SetToolButtons();
    Invoke("SetDefaultButtons", kDefaultButtonsDelaySeconds, [this] { SetDefaultButtons(); });
}

// Prefers the object found by name in Start and falls back to the singleton, which also covers
// calls made before Start. Both can be missing, so a caller has to test the result for null.
DrawingPadV2* DrawingPad::Canvas() const
{
    if (drawingPad)
        if (auto* canvas = drawingPad->GetComponent<DrawingPadV2>())
            return canvas;
    return DrawingPadV2::Instance();
}

void DrawingPad::SetToolButtons()
{
    // The newer tools (paint bucket, spray, stickers, magic pen) replace the canvas colour button in solo.
    const bool newTools = !IsMultiplayer() && Utils::IsNewDrawingToolEnabled();
    // Without the new tools their four buttons are hidden; with them the buttons keep whatever
    // state the scene gave them. So multiplayer shows neither these four nor the canvas colour
    // button, solo without the new tools shows only the canvas colour button, and solo with them
    // hides that one.
    if (!newTools)
        for (const auto* button : {&GoBtnPaintBucket, &GoBtnSprayBrush, &GoBtnStickerBrush, &GoBtnMagicBrush})
            SetShown(*button, false);
    SetShown(GoBtnChangeCanvasColor, !IsMultiplayer() && !newTools);
}

void DrawingPad::SetDefaultButtons()
{
    HideAllSelectors();
    ShowColorRow();
    MoveSelectedIndicator(GoBtnPaintBrush);
}

// ---------------------------------------------------------------- colours and sizes

void DrawingPad::SetBrushColor(const std::string& colorCode)
{
    // Recorded before the palette is rebuilt, so that the rebuild already sees this colour among
    // the recent ones.
    if (isUsingRecentColorsList)
        Utils::AddToRecentlyUsedColors(colorCode);
    InitUserColors(colorCode);
    ShowDrawingOptions();
    UpdateThicknessPreviews(colorCode);
    if (DrawingPadV2* canvas = Canvas())
        canvas->SetLineColor(colorCode);
    // HandleSwitchFromEraser gives this code back to the canvas when the eraser is put down.
    currentSelectedColor = colorCode;
}

// The one place where a size reaches the canvas, so brush and eraser get the same treatment per
// mode: multiplayer passes the 0.74 modifier along, solo passes the thickness alone.
void DrawingPad::ApplyThickness(float thickness)
{
    DrawingPadV2* canvas = Canvas();
    if (!canvas)
        return;
    if (IsMultiplayer())
        canvas->SetBrushSizeOnThicknessWithModifier(thickness, kMultiplayerBrushModifier);
    else
        canvas->SetBrushSizeOnThickness(thickness);
}

void DrawingPad::SetBrushThickness(float thickness)
{
    ApplyThickness(thickness);
    // With the eraser selected only the size may change. Going on would set a brush colour on the
    // canvas and the eraser would paint with it.
    if (isEraserActive)
        return;
    if (DrawingPadV2* canvas = Canvas()) {
        // A copy, because SetBrushColor takes its argument by reference, changes the canvas's line
        // colour and still reads the code afterwards.
        const std::string previous = canvas->prevBrushColor;
        SetBrushColor(previous);
    }
}

void DrawingPad::HideBrushThicknessSelector()
{
    // The eraser and the magic pen work with the thickness row open, so a request to close it is
    // ignored while either is selected.
    if (isEraserActive || isMagicBrushActive)
        return;
    SetShown(GoBrushThicknessSelector, false);
}

void DrawingPad::SetEraserActive(float thickness)
{
    if (DrawingPadV2* canvas = Canvas())
        canvas->SetEraserActive();
    ApplyThickness(thickness);
    // Marking with NoColor matches no swatch, so the whole palette shows as unselected while
    // erasing.
    for (const auto& swatch : goUserBrushColorButtons)
        if (swatch)
            swatch->SetSelectedColorState(NoColor);
}

void DrawingPad::RefreshEraser()
{
    // The canvas's eraser paints the background colour it copied when it was selected; after the background
    // changed it would draw lines of the old colour.
    DrawingPadV2* canvas = Canvas();
    if (!canvas)
        return;
    const float thickness = canvas->lineThickness;
    canvas->SetEraserActive();
    ApplyThickness(thickness);
}

void DrawingPad::ChangeCanvasColor(const std::string& colorCode)
{
    // Checked before the canvas is touched, so a code that does not parse leaves both the
    // background and the eraser as they were.
    if (!engine::Color::TryParseHtml(colorCode)) {
        Utils::LogError("Failed to convert color: " + colorCode);
        return;
    }
    DrawingPadV2* canvas = Canvas();
    if (!canvas)
        return;
    canvas->DrawCanvasColor(colorCode);
    Utils::LogDev("Changed canvas color to: " + colorCode);
    // Must follow DrawCanvasColor, since selecting the eraser again copies the background colour
    // of that moment.
    if (isEraserActive)
        RefreshEraser();
}

void DrawingPad::UpdateThicknessPreviews(const std::string& colorCode)
{
    BrushThicknessSelector* row =
        GoBrushThicknessSelector ? GoBrushThicknessSelector->GetComponent<BrushThicknessSelector>() : nullptr;
    if (!row)
        row = BrushThicknessSelector::Instance();
    if (row)
        row->UpdateSelectedColor(colorCode);
}

// ---------------------------------------------------------------- palette

std::vector<std::string> DrawingPad::PaletteColors()
{
    const User& me = Globals::MyUser;
    std::vector<std::string> owned;
    if (me.VipPass.IsActive) {
        // A VIP has every metadata colour: the owned ones are shown once, in pack order.
        const Metadata* metadata = Metadata::Instance();
        // Only colours that the metadata lacks are taken from the player's own list, because the
        // loop below adds every metadata code. Without metadata the player's own colours are all
        // kept.
        for (const std::string& code : me.Colors)
            if (!metadata || !metadata->IsColorInMetadata(code))
                owned.push_back(code);
        if (metadata)
            for (const auto& code : metadata->colorCodesList)
                if (code)
                    owned.push_back(*code);
    } else {
        owned = me.Colors;
    }

    std::vector<std::string> palette = Utils::ArrangeColorShades(owned);
    if (static_cast<int>(palette.size()) < Constants::MinColorsToUseRecentList)
        return palette;
    isUsingRecentColorsList = true;
    const auto recent = Utils::GetRecentlyUsedColors(palette);
    if (!recent)
        return palette;
    // The recent codes go first, in shade order. Only codes of this palette: a recent colour the player no longer
    // owns (a metadata colour after a VIP pass ended) must not be offered, nor push an owned one out of the list.
    const std::vector<std::string> recentArranged = Utils::ArrangeColorShades(*recent);
    // Walked backwards because each code is inserted at the front, which restores the arranged
    // order. With palette A B C D and recent C A, A is handled first and leaves A B C D, then C
    // moves forward and gives C A B D. Erasing before inserting keeps the palette at its size,
    // with no colour shown twice.
    for (auto code = recentArranged.rbegin(); code != recentArranged.rend(); ++code) {
        auto at = std::find(palette.begin(), palette.end(), *code);
        if (at == palette.end())
            continue;
        palette.erase(at);
        palette.insert(palette.begin(), *code);
    }
    return palette;
}

void DrawingPad::AddSwatch(engine::GameObject& parent, const std::string& code)
{
    engine::GameObject& object = engine::Instantiate(PrefabBrushColorSelector, parent);
    auto* swatch = object.GetComponent<BrushColorSelector>();
    if (!swatch) {
        Utils::LogError("DrawingPad: the swatch template has no BrushColorSelector");
        return;
    }
    Json data = Json::object();
    data["colorCode"] = code;
    swatch->SetData(data);
    goUserBrushColorButtons.emplace_back(swatch);
}

// Rebuilds all swatches from the current palette and then marks one colour. The old swatch objects
// are destroyed before the list is cleared, since the list is what leads to them.
void DrawingPad::InitUserColors(const std::string& colorToMark)
{
    for (const auto& swatch : goUserBrushColorButtons)
        if (swatch)
            engine::Destroy(swatch->gameObject());
    goUserBrushColorButtons.clear();

    const std::vector<std::string> palette = PaletteColors();
    const size_t n = palette.size();
    const size_t topRow = static_cast<size_t>(NUM_COLORS_IN_TOP_ROW);
    // The flag is stored as soon as the hint appears, not when it is dismissed, so the hint is not
    // started again by the next rebuild.
    if (n > topRow && !Config::IsAllColorsTutorialShown()) {
        SetShown(GoAllColorsTutorial, true);
        isShowingColorTutorial = true;
        Config::SetIsAllColorsTutorialShown(true);
    }
    if (!PrefabBrushColorSelector) {
        Utils::LogError("DrawingPad: no swatch template");
    } else {
        // With more than 8 colours the top row repeats the start of the full panel: 12 colours
        // need 8 + 12 = 20 swatches, while 8 colours need just 8 and leave the panel empty.
        goUserBrushColorButtons.reserve(n > topRow ? n + topRow : n);
        if (GoBrushColorSelector)
            for (size_t i = 0; i < std::min(n, topRow); ++i)
                AddSwatch(*GoBrushColorSelector, palette[i]);
        if (n > topRow && ScrollViewAllBrushColors)
            for (size_t i = 0; i < n; ++i)
                AddSwatch(*ScrollViewAllBrushColors, palette[i]);
    }

    if (IsMultiplayer()) {
        SetShown(GoBtnOpenShop, false);
    } else if (GoBtnOpenShop) {
        GoBtnOpenShop->SetActive(true);
        // Moved to the end only after the swatches were added, so the button follows those that
        // share its parent. The button for all colours is moved later still and ends up behind
        // this one under a common parent.
        GoBtnOpenShop->transform().SetAsLastSibling();
    }
    const bool showAll = static_cast<int>(n) >= Constants::MinColorsToUseRecentList;
    SetShown(GoBtnShowAllColors, showAll);
    if (showAll && GoBtnShowAllColors)
        GoBtnShowAllColors->transform().SetAsLastSibling();

    // Runs over the row and the panel alike, so a colour present in both is marked in both.
    for (const auto& swatch : goUserBrushColorButtons)
        if (swatch)
            swatch->SetSelectedColorState(colorToMark);
}

// ---------------------------------------------------------------- selectors on screen

void DrawingPad::HideAllSelectors()
{
    SetScale(GoBrushColorSelector, 0);
    SetScale(GoBrushStickerSelector, 0);
    SetShown(GoBrushThicknessSelector, false);
}

void DrawingPad::ShowColorRow() { SetScale(GoBrushColorSelector, 1); }

void DrawingPad::ShowThicknessRow() { SetShown(GoBrushThicknessSelector, true); }

void DrawingPad::MoveSelectedIndicator(const engine::Ref<engine::GameObject>& button)
{
    if (!GoActionSelectedIndicator || !button)
        return;
    engine::RectTransform& marker = GoActionSelectedIndicator->transform();
    // The parent is changed first because anchors and position are relative to it; anchors at 0.5
    // with a zero offset then centre the marker on the button.
    marker.SetParent(button->transform());
    marker.anchorMin = marker.anchorMax = {0.5f, 0.5f};
    marker.anchoredPosition = {0, 0};
}

void DrawingPad::ShowDrawingOptions()
{
    // A grow animation may still be running if the panel is closed within half a second of
    // opening. It has to be stopped before the scale is set to 0, or it would enlarge the panel
    // again.
    if (GoContainerAllColors)
        engine::Tween::KillAll(GoContainerAllColors);
    SetScale(GoContainerAllColors, 0);
    SetScale(GoContainerOptions, 1);
    SetShown(GoBtnSubmitDrawing, true);
}

void DrawingPad::BtnShowAllColorsPanelClicked()
{
    if (isShowingColorTutorial) {
        SetShown(GoAllColorsTutorial, false);
        isShowingColorTutorial = false;
    }
    if (GoContainerAllColors)
        engine::Tween::Scale(GoContainerAllColors, 1, kAllColorsGrowSeconds);
    SetScale(GoContainerOptions, 0);
    SetShown(GoBtnSubmitDrawing, false);
}

void DrawingPad::BtnHideAllColorsPanelClicked() { ShowDrawingOptions(); }

// ---------------------------------------------------------------- tools

void DrawingPad::HandleSwitchFromEraser()
{
    if (isEraserActive) {
        isEraserActive = false;
        if (DrawingPadV2* canvas = Canvas())
            canvas->SetLineColor(currentSelectedColor);
        UpdateThicknessPreviews(currentSelectedColor);
    }
    isMagicBrushActive = false;
}

void DrawingPad::BtnPaintBrushClicked()
{
    HandleSwitchFromEraser();
    if (DrawingPadV2* canvas = Canvas())
        canvas->SetPaintBrush();
    HideAllSelectors();
    ShowColorRow();
    MoveSelectedIndicator(GoBtnPaintBrush);
}

void DrawingPad::BtnPaintBucketClicked()
{
    HandleSwitchFromEraser();
    if (DrawingPadV2* canvas = Canvas())
        canvas->SetPaintBucket();
    HideAllSelectors();
    ShowColorRow();
    MoveSelectedIndicator(GoBtnPaintBucket);
}

void DrawingPad::BtnSprayBrushClicked()
{
    HandleSwitchFromEraser();
    if (DrawingPadV2* canvas = Canvas())
        canvas->SetSprayPaint();
    HideAllSelectors();
    ShowColorRow();
    MoveSelectedIndicator(GoBtnSprayBrush);
}

void DrawingPad::BtnMagicBrushClicked()
{
    HandleSwitchFromEraser();
    if (DrawingPadV2* canvas = Canvas())
        canvas->SetMagicBrush();
    HideAllSelectors();
    ShowThicknessRow();
    // Set after HandleSwitchFromEraser, which clears this flag. From here on
    // HideBrushThicknessSelector leaves the row open.
    isMagicBrushActive = true;
    MoveSelectedIndicator(GoBtnMagicBrush);
}

void DrawingPad::BtnStickerBrushClicked()
{
    HandleSwitchFromEraser();
    HideAllSelectors();
    SetScale(GoBrushStickerSelector, 1);
    // Selects the sticker chosen last, or index 0 if none has been chosen yet.
    if (DrawingPadV2* canvas = Canvas())
        canvas->SetStickerBrush(currentlySelectedStickerId);
    MoveSelectedIndicator(GoBtnStickerBrush);
}

void DrawingPad::BtnSelectStickerClicked(int stickerIndex)
{
    currentlySelectedStickerId = stickerIndex;
    if (DrawingPadV2* canvas = Canvas())
        canvas->SetStickerBrush(stickerIndex);
    // Protects the marker lookup below. The negative test comes first because casting -1 to size_t
    // would give a huge number; an index without a button leaves the marker where it is.
    if (stickerIndex < 0 || static_cast<size_t>(stickerIndex) >= GoBtnStickers.size())
        return;
    const auto& button = GoBtnStickers[static_cast<size_t>(stickerIndex)];
    if (GoSelectedStickerIndicator && button) {
        engine::RectTransform& marker = GoSelectedStickerIndicator->transform();
        marker.SetParent(button->transform());
        marker.anchorMin = marker.anchorMax = {0.5f, 0.5f};
        marker.anchoredPosition = {0, 0};
    }
}

// Unlike the other tools it does not hide the selectors first, so a colour row that is open stays
// open beside the thickness row. The NoColor code turns the previews transparent.
void DrawingPad::BtnEraserClicked()
{
    isEraserActive = true;
    if (DrawingPadV2* canvas = Canvas())
        canvas->SetEraserActive();
    ShowThicknessRow();
    UpdateThicknessPreviews(NoColor);
    MoveSelectedIndicator(GoBtnEraser);
}

void DrawingPad::BtnBrushThicknessClicked() { ShowThicknessRow(); }

// ---------------------------------------------------------------- shop and canvas colour

void DrawingPad::BtnOpenShopClicked()
{
    Globals::IsColorsToBeShownInShop = true;
    if (SceneHandler* shell = SceneHandler::Instance())
        shell->ShowShop();
}

void DrawingPad::ShopClosed()
{
    if (!gameObject().ActiveInHierarchy())
        return;
    Utils::LogDev("DrawingPad ShopClosed called");
    // Needed although SetBrushThickness also rebuilds the palette: with the eraser selected that
    // call returns early, and new colours would not appear.
    InitUserColors(Constants::DefaultBrushColorCode);
    SetBrushThickness(Constants::DefaultBrushThickness);
}

void DrawingPad::BtnChangeCanvasColorClicked() { SetShown(GoColorPicker, true); }

// ---------------------------------------------------------------- undo and clear

void DrawingPad::UndoClicked()
{
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfx(sound->SfxUndo);
    DrawingPadV2* canvas = Canvas();
    if (!canvas || canvas->IsDrawingEmpty())
        return;
    // The opponents lose a stroke only when the drawer does.
    if (!canvas->UndoLastDraw() || !IsMultiplayer())
        return;
    if (DrawingPadHooks::UndoLastLine)
        DrawingPadHooks::UndoLastLine();
    if (lineTimestampStack.empty())
        return;
    std::string key = std::move(lineTimestampStack.back());
    lineTimestampStack.pop_back();
    StartRoutine(RemoveLineDelayed(std::move(key)));
}

// The key is taken by value so that it lives in the coroutine across the wait; a reference could
// outlive the caller's string. The path is built after the wait, so if the room path or uid has
// gone by then, nothing is written.
engine::Routine DrawingPad::RemoveLineDelayed(std::string key)
{
    co_await engine::WaitForSeconds(kUndoRemovalDelaySeconds);
    const std::string path = LinePath(key);
    if (path.empty())
        co_return;
    // Setting a Firebase node to null deletes it. The callback holds its own copy of the path
    // because it can run after the coroutine has ended.
    FirebaseManager::GetRootReference().Child(path).SetValue(nullptr).Then([path](const engine::Future<void>& write) {
        if (write.IsFaulted())
            Utils::LogError("Removing undone line " + path + " failed: " + write.Error());
    });
}

// Multiplayer clears at once. Solo only asks for confirmation here, through the hook's popup if
// one is set and otherwise through the scene handler's question, and leaves the drawing as it is.
void DrawingPad::DeleteDrawingClicked()
{
    DrawingPadV2* canvas = Canvas();
    if (!canvas || canvas->IsDrawingEmpty())
        return;
    if (IsMultiplayer()) {
        DeleteDrawing();
        return;
    }
    if (DrawingPadHooks::ShowDeleteDrawingConfirmationPopup) {
        DrawingPadHooks::ShowDeleteDrawingConfirmationPopup();
        return;
    }
    if (SceneHandler* shell = SceneHandler::Instance())
        shell->AskQuestion("Confirm?", Constants::Messages::DeleteDrawingConfirmation, 2, "Yes", "No",
                           Constants::PopupType::DeleteSoloDrawing, std::nullopt, false);
}

Json DrawingPad::ClearMarkerLine()
{
    Json line = Json::object();
    line["points"] = Json::array();
    line["color"] = "DELETED";
    line["thickness"] = "0.1";
    line["totalSeconds"] = 0.5;
    return line;
}

void DrawingPad::DeleteDrawing()
{
    // The marker is sent through the same route as a stroke, so it gets a timestamp key and that
    // key joins the undo stack. It goes out before the canvas is looked up, and therefore also
    // when there is no canvas.
    if (IsMultiplayer())
        SendLineData(ClearMarkerLine(), static_cast<double>(Utils::GetTimestamp()));
    DrawingPadV2* canvas = Canvas();
    if (!canvas)
        return;
    canvas->OnClearButtonClicked();
    // The clear made the background white again.
    if (isEraserActive)
        RefreshEraser();
}

void DrawingPad::ShowDrawingPad()
{
    Globals::IsDrawingAllowed = true;
    SetShown(drawingPad, true);
}

void DrawingPad::HideDrawingPad()
{
    Globals::IsDrawingAllowed = false;
    SetShown(drawingPad, false);
}

// ---------------------------------------------------------------- strokes

std::string DrawingPad::LineKey(double startTime)
{
    // The double's plain text: Unix milliseconds are whole numbers, written without a fraction or exponent.
    if (std::isfinite(startTime) && std::trunc(startTime) == startTime && std::fabs(startTime) < 1e15)
        return std::to_string(static_cast<int64_t>(startTime));
    return engine::number_text::Shortest(startTime);
}

// With room path "rooms/ab", uid "u1" and key "17" the result is "rooms/ab/users/u1/drawing/17".
// An empty result means there is no valid place to write, and callers must test for it before
// using the path.
std::string DrawingPad::LinePath(const std::string& key)
{
    const auto& roomPath = Globals::RoomDetails.Path;
    const std::string uid = Config::Uid();
    // Without a room the entry would land under the root's "users" node, the players' records.
    if (!roomPath || roomPath->empty() || uid.empty())
        return {};
    return *roomPath + "/users/" + uid + "/drawing/" + key;
}

// Takes strokes from the canvas and clear markers from DeleteDrawing. The hooks run first in
// either mode; after that solo returns and multiplayer writes the line to the room node. A failed
// write is logged and its key stays on the stack.
void DrawingPad::SendLineData(const Json& stroke, double startTime)
{
    // Works on a copy, so the caller's stroke keeps the two keys that are removed from the sent
    // version.
    Json line = stroke;
    if (line.is_object()) {
        line.erase("isEraser");
        line.erase("name");
    }

    if (IsMultiplayer()) {
        if (DrawingPadHooks::UserDrawingAdded)
            DrawingPadHooks::UserDrawingAdded(0, line);
    } else if (DrawingPadHooks::IsWordWritten && DrawingPadHooks::WriteWord && !DrawingPadHooks::IsWordWritten()) {
        DrawingPadHooks::WriteWord();
    }
    if (!IsMultiplayer())
        return;

    const std::string key = LineKey(startTime);
    // Pushed before the path is checked, so the stack also counts strokes that could not be
    // written. An undo then still pops the key of the stroke it took off the canvas and not that
    // of an older one.
    lineTimestampStack.push_back(key);
    const std::string path = LinePath(key);
    if (path.empty()) {
        Utils::LogError("SendLineData: no room path or uid, line " + key + " not written");
        return;
    }
    FirebaseManager::GetRootReference().Child(path).SetRawJson(engine::Dump(line)).Then(
        [](const engine::Future<void>& write) {
            if (write.IsFaulted())
                Utils::LogError("SendLineData task is faulted. Not retrying.");
        });
}

// ---------------------------------------------------------------- solo files

engine::Result<void> DrawingPad::SaveDrawingDataLocally()
{
    const auto& roomId = Globals::SoloRoomDetails.RoomId;
    if (!roomId)
        return engine::Fail("no solo room");
    auto path = Utils::GetDrawingJsonFilePath(*roomId);
    if (!path) {
        Utils::LogError("Not saving drawing data: " + path.error());
        return engine::Fail(path.error());
    }
    DrawingPadV2* canvas = Canvas();
    if (!canvas)
        return engine::Fail("no canvas");
    // Written to a temporary file and renamed over the old document, so a failed write leaves no half file.
    auto written = engine::Files::WriteAtomic(*path, canvas->GetDrawingDataLocally());
    if (!written) {
        Utils::LogError("Failed to save drawing data to file: " + *path + ": " + written.error());
        return written;
    }
    Utils::LogDev("Saved drawing data to file: " + *path);
    // Reached only after the document was written, so a failed save does not change the stored
    // word. A missing word is stored as empty text.
    engine::Prefs::SetString(Utils::GetSoloRoomWordDrawnPrefName(), Globals::SoloRoomDetails.WordToGuess.value_or(""));
    return {};
}

// Like the document save, it stops at the first missing piece and returns the reason. The
// container is checked before it is dereferenced for the screenshot, and a screenshot failure is
// both logged and handed back to the caller.
engine::Result<void> DrawingPad::SaveDrawingImageLocally()
{
    const auto& roomId = Globals::SoloRoomDetails.RoomId;
    if (!roomId)
        return engine::Fail("no solo room");
    auto path = Utils::GetDrawingImageFilePath(*roomId);
    if (!path) {
        Utils::LogError("Not saving drawing image: " + path.error());
        return engine::Fail(path.error());
    }
    Utils::LogDev("Saving drawing image to: " + *path);
    if (!GoDrawingPadContainer)
        return engine::Fail("no drawing pad container");
    auto saved = Utils::SaveGameObjectScreenshot(*GoDrawingPadContainer, *path);
    if (!saved)
        Utils::LogError("Failed to save drawing image to: " + *path + ": " + saved.error());
    return saved;
}

} // namespace quillora
