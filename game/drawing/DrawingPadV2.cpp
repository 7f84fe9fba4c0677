/*
 * Turns pointer input or replayed stroke points into pixels of one square texture, and keeps the
 * stroke record, the undo history and the upload flag in step with them. On the drawer's canvas a
 * frame runs from Update through PointerStep, which maps the touch to a pixel, records it and
 * calls the tool of the current mode; the release hands the finished stroke to listeners and takes
 * an undo snapshot. Replayed points use the same tools, but recorded fills are painted from their
 * runs and fast-forwarded pencil points gather in a batch first. InitializeEverything has to run
 * before any drawing, since it creates the texture and the scale factors.
 */
#include "game/drawing/DrawingPadV2.h"

#include "game/drawing/BorderColor.h"
#include "game/drawing/BrushSizes.h"
#include "game/drawing/CanvasMath.h"
#include "game/drawing/DiscBatch.h"
#include "game/drawing/DiscPainter.h"
#include "game/drawing/DrawingDocumentWriter.h"
#include "game/drawing/FillRunPainter.h"
#include "game/drawing/PixelOps.h"
#include "game/drawing/StampBitmaps.h"
#include "game/drawing/StampPainter.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsTime.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/SpriteLibrary.h"
#include "engine/input/Input.h"
#include "engine/json/JsonView.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

#include <cmath>
#include <cstring>

namespace quillora {

namespace {

using engine::Color32;
using engine::Json;
using engine::Vec2;

constexpr Color32 kWhite{255, 255, 255, 255};
constexpr uint32_t kDefaultLayerMask = 1;

// A failed parse gives (0, 0, 0, 0), which a caller cannot tell from a code that parsed to
// transparent black; FillPixelsForView parses a second time for that reason.
Color32 ParseColor(std::string_view code)
{
    auto colour = engine::Color::TryParseHtml(code);
    return colour ? colour->ToColor32() : Color32(0, 0, 0, 0);
}

// The result only points into bytes, so the vector has to outlive it and must not be resized while
// it is in use.
StampImage View(const std::vector<Color32>& bytes, int width, int height)
{
    return StampImage{width, height, std::span<const Color32>(bytes)};
}

} // namespace

const std::array<Color32, 7> DrawingPadV2::magicPenColors = {
    Color32(255, 0, 0, 255),   Color32(0, 0, 255, 255), Color32(0, 255, 0, 255),   Color32(0, 0, 0, 255),
    Color32(0, 255, 255, 255), Color32(255, 235, 4, 255), Color32(255, 0, 255, 255),
};

// ---------------------------------------------------------------- set-up

void DrawingPadV2::Awake()
{
    prevBrushColor = Constants::DefaultBrushColorCode;
    // The thickness is only remembered here. brushSize keeps its default until a tool or a
    // thickness is chosen, because it depends on the brush scale that InitializeEverything works
    // out.
    lineThickness = prevBrushThickness = Constants::DefaultBrushThickness;
    auto* layer = GetComponent<engine::Canvas>();
    if (!layer)
        layer = &gameObject().AddComponent<engine::Canvas>();
    layer->overrideSorting = true;
    layer->sortingOrder = kSortingOrder;
    LoadDefaultBitmaps();
    InitializeEverything();
}

void DrawingPadV2::LoadDefaultBitmaps()
{
    auto& library = engine::SpriteLibrary::Shared();
    // Stickers set in the scene win over the library. Otherwise the numbers are tried from 0 up to
    // the first gap, so a position in the list equals the number in the name: with 0, 1 and 3
    // present, two stickers are loaded.
    if (stickers.empty())
        for (int i = 0;; ++i) {
            const std::string name = std::string(kStickerSpritePrefix) + std::to_string(i);
            if (!library.Has(name))
                break;
            if (auto* sprite = library.Get(name))
                stickers.push_back(*sprite);
            else
                break;
        }
    if (!sprayModeBrush && library.Has(kSpraySpriteName))
        if (auto* sprite = library.Get(kSpraySpriteName))
            sprayModeBrush = *sprite;
}

void DrawingPadV2::InitializeEverything()
{
    // A 1080 pad on a screen 720 wide with a scale factor of 1 gives a canvas of 720 by 720
    // pixels. The side is kept at 1 or more because the point scale below divides by it.
    const double side = static_cast<double>(PadSize) / 1080.0 * engine::Screen::Width() /
                        static_cast<double>(Globals::OrigCanvasScaleFactor);
    texWidth = texHeight = std::max(1, static_cast<int>(side));
    Utils::LogDev("Tex size: " + std::to_string(texWidth) + ", " + std::to_string(texHeight));

    engine::RectTransform& rect = transform();
    rect.SetLocalPosition({Globals::OrigCanvasScaleFactor * XLocalPosition, YLocalPosition, 0});
    const engine::Vec3 local = rect.localPosition();
    Utils::LogDev("local position: " + std::to_string(local.x) + ", " + std::to_string(local.y));

    // The quad: one canvas pixel on one screen pixel before the object's own position and scale.
    Utils::LogDev("Camera clip plane: 0.3, width: " + std::to_string(engine::Screen::Width()) +
                  ", height: " + std::to_string(engine::Screen::Height()));
    Utils::LogDev("setting vertices: " + std::to_string(texWidth) + "," + std::to_string(texHeight));
    // The rect size is given before the parent's scale is applied, so that scale is divided out:
    // 720 canvas pixels under a parent scaled by 2 need a rect 360 wide. A scale of 0 counts as 1
    // to avoid dividing by zero.
    const engine::Vec3 parentScale = rect.parent() ? rect.parent()->lossyScale()
                                                   : engine::Vec3{engine::Screen::CanvasScale(),
                                                                  engine::Screen::CanvasScale(), 1};
    rect.SetSize({static_cast<float>(texWidth) / (parentScale.x != 0 ? parentScale.x : 1),
                  static_cast<float>(texHeight) / (parentScale.y != 0 ? parentScale.y : 1)});
    // PointerStep finds its pixel through a raycast, so the canvas needs a collider to be touched
    // at all.
    if (!GetComponent<engine::Collider>())
        gameObject().AddComponent<engine::Collider>();

    pencilBatch.Clear();
    // A fresh canvas has no previous point: a finger that enters it held starts a stroke there, joined to nothing.
    skipLineDraw = true;
    recorder.Reset();
    // The two factors run in opposite directions. With 720 canvas pixels for a pad of 1080 and a
    // compatibility factor of 1, brush sizes are multiplied by 0.667 on their way to pixels, and
    // pixel positions by 1.5 on their way to the record.
    brushScalingFactor = static_cast<float>(texWidth) / static_cast<float>(PadSize);
    pointScalingFactor = static_cast<float>(PadSize) / static_cast<float>(texWidth) * backwardCompatScalingFactor;
    paintAreaCache.clear();

    auto* image = GetComponent<engine::RawImage>();
    if (!image)
        Utils::LogError("Fatal error: Current shader doesn't have a property: '_MainTex'");
    tex = std::make_shared<engine::Texture>(texWidth, texHeight);
    if (image)
        image->texture = tex;

    // The new texture has to be whitened before the history starts from it below. On the first run
    // the history is still empty, so the clear leaves it alone; the Reset after it supplies the
    // starting picture that undo goes back to.
    OnClearButtonClicked();
    tex->filterMode = engine::FilterMode::Point;
    undoPixels.Reset(*tex);
}

void DrawingPadV2::SetBackwardCompatScalingFactor(float factor)
{
    backwardCompatScalingFactor = factor;
    // Same formula as in InitializeEverything, so a change to one has to be made in both. Before
    // set-up texWidth is 0 and the quotient is infinite, but set-up computes it again from the
    // factor kept here.
    pointScalingFactor = static_cast<float>(PadSize) / static_cast<float>(texWidth) * factor;
}

// ---------------------------------------------------------------- tool selection

void DrawingPadV2::SetPaintBrush()
{
    // The mode is set first because ApplyBrushSize sizes stickers differently. Applying the
    // thickness again replaces a sticker size left by the previous tool, and also drops any
    // modifier that was in force.
    drawMode = DrawMode::Pencil;
    SetBrushSizeOnThickness(lineThickness);
}

void DrawingPadV2::SetPaintBucket()
{
    drawMode = DrawMode::PaintBucket;
    SetBrushSizeOnThickness(lineThickness);
}

void DrawingPadV2::SetMagicBrush()
{
    drawMode = DrawMode::Magic;
    SetBrushSizeOnThickness(lineThickness);
}

void DrawingPadV2::SetSprayPaint()
{
    drawMode = DrawMode::Spray;
    SetBrushSizeOnThickness(lineThickness);
}

void DrawingPadV2::SetStickerBrush(int stickerIndex)
{
    drawMode = DrawMode::Sticker;
    // The index has to be in place before the size is applied, because ApplyBrushSize prepares the
    // bitmap of selectedSticker.
    selectedSticker = stickerIndex;
    SetBrushSizeOnThickness(lineThickness);
    OnStickerButtonSelected(stickerIndex);
}

void DrawingPadV2::SetBrushSizeOnThickness(float thickness) { ApplyBrushSize(thickness, 1); }

void DrawingPadV2::SetBrushSizeOnThicknessWithModifier(float thickness, float modifier)
{
    ApplyBrushSize(thickness, modifier);
}

// Turns a thickness into a brush size in canvas pixels: the base size is looked up, mapped once
// more for stickers, then scaled and rounded. Halves go to the even number, so a base of 25 at a
// factor of 0.5 gives 12, while 27 gives 14.
void DrawingPadV2::ApplyBrushSize(float thickness, float modifier)
{
    lineThickness = prevBrushThickness = thickness;
    int base = BrushSizes::GetBrushSize(thickness);
    if (drawMode == DrawMode::Sticker)
        base = BrushSizes::GetStickerBrushSize(base);
    brushSize = CanvasMath::RoundHalfEvenToInt(brushScalingFactor * static_cast<float>(base) * modifier);
    // Sticker bitmaps are prepared for one exact size, so a new brushSize needs the matching
    // bitmap before the next stamp.
    if (drawMode == DrawMode::Sticker)
        OnStickerButtonSelected(selectedSticker);
}

void DrawingPadV2::SetLineColor(const std::string& colorCode)
{
    paintColor = ParseColor(colorCode);
    lineColorCode = prevBrushColor = colorCode;
}

void DrawingPadV2::SetEraserActive()
{
    // Erasing is pencil drawing in the canvas colour. prevBrushColor is left as it was, unlike in
    // SetLineColor, so the colour used before the eraser can still be read and restored.
    drawMode = DrawMode::Pencil;
    lineColorCode = canvasColorCode;
    paintColor = ParseColor(canvasColorCode);
    SetBrushSizeOnThickness(lineThickness);
}

// Changes the mode alone and leaves brushSize as it was. A caller that switches to or from
// stickers has to apply the thickness afterwards, since the two kinds of size differ.
void DrawingPadV2::SetDrawMode(std::string_view strokeType)
{
    if (strokeType == "pencil")
        drawMode = DrawMode::Pencil;
    else if (strokeType == "paintBucket" || strokeType == PaintBucketV2StrokeType)
        drawMode = DrawMode::PaintBucket;
    else if (strokeType == "magic")
        drawMode = DrawMode::Magic;
    else if (strokeType == "sticker")
        drawMode = DrawMode::Sticker;
    else if (strokeType == "spray")
        drawMode = DrawMode::Spray;
    else {
        Utils::LogProd("no mapping for " + std::string(strokeType) + " found so setting to default pencil");
        drawMode = DrawMode::Pencil;
    }
}

void DrawingPadV2::SetSticker(int stickerIndex)
{
    if (stickerIndex < 0 || static_cast<size_t>(stickerIndex) >= stickers.size())
        return;
    OnStickerButtonSelected(stickerIndex);
}

// ---------------------------------------------------------------- per frame, recording

void DrawingPadV2::Update()
{
    // A viewer canvas with drawing disabled leaves here, so its uploads come from the replay calls
    // instead of from this method.
    if (!IsUserDrawEnabled || !tex)
        return;
    if (drawMode == DrawMode::Magic && engine::Time::time() - magicColorLastUpdatedTime > 0.1f)
        ChangeMagicColor();
    // The upload follows the pointer step so that pixels painted in this frame are also shown in
    // it.
    PointerStep();
    UpdateTexture();
}

void DrawingPadV2::ChangeMagicColor()
{
    magicColor = magicPenColors[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(magicPenColors.size())))];
    magicColorLastUpdatedTime = engine::Time::time();
}

void DrawingPadV2::PointerStep()
{
    const engine::PointerState& pointer = engine::Input::Pointer();
    const bool down = pointer.pressedThisFrame || pointer.held;

    // Whatever is in front of the canvas takes the touch, whatever its name.
    if (down) {
        auto first = engine::Physics::Raycast(pointer.position);
        engine::GameObject* target = first ? first->object.get() : engine::Physics::OverlapPoint(pointer.position);
        if (target != &gameObject())
            return;
    }

    // A finger that is no longer down skips the check above, so a release over a panel or outside
    // the canvas still closes the open stroke.
    if (pointer.releasedThisFrame) {
        FinishStroke();
        if (!engine::Physics::Raycast(pointer.position, kDefaultLayerMask))
            return;
    }
    if (!down)
        return;

    auto hit = engine::Physics::Raycast(pointer.position, kDefaultLayerMask);
    if (!hit)
        return;
    // The previous point has to be kept before the new one overwrites it; RecordPoint and the
    // joining line below both work on the pair.
    pixelUVOld = pixelUV;
    // The hit gives fractions of the rect: 0.5 on a canvas of 720 is pixel 360. A fraction of
    // exactly 1 gives 720, one past the last column, which is why the fill below clamps its start.
    pixelUV = {hit->uv.x * static_cast<float>(texWidth), hit->uv.y * static_cast<float>(texHeight)};
    const int x = CanvasMath::TruncateToInt(pixelUV.x), y = CanvasMath::TruncateToInt(pixelUV.y);

    switch (drawMode) {
    case DrawMode::Pencil:
    case DrawMode::Magic:
        RecordPoint(pointer.pressedThisFrame);
        if (drawMode == DrawMode::Pencil)
            DrawCircle(x, y);
        else
            DrawMagicCircle(x, y);
        // The first point after a finished stroke or a fresh canvas has no partner. Making both
        // points equal gives a distance of 0, so the joining step further down draws nothing.
        if (skipLineDraw) {
            pixelUVOld = pixelUV;
            skipLineDraw = false;
        }
        break;
    case DrawMode::PaintBucket:
        if (pointer.pressedThisFrame) {
            // The fill has to run before it is saved, because SavePointForPaint reads the area and
            // the old colour out of floodFill.
            FloodFillWithTreshold(std::clamp(x, 0, texWidth - 1), std::clamp(y, 0, texHeight - 1));
            SavePointForPaint();
        }
        break;
    case DrawMode::Sticker:
        if (pointer.pressedThisFrame) {
            SavePointForClipArt();
            DrawSticker(x, y);
        }
        break;
    case DrawMode::Spray:
        if (pointer.pressedThisFrame) {
            RecordPoint(true);
            lastPaintedSprayModePos = pointer.position;
            DrawSprayBrush(x, y, true);
        }
        // The distance is taken between pointer positions here, while the replay stores canvas
        // pixels in the same field. The limit follows the width of the spray bitmap, so a larger
        // brush stamps at wider steps.
        if (Vec2::Distance(lastPaintedSprayModePos, pointer.position) >=
            StampPainter::SprayRestampDistance(spray.width)) {
            RecordPoint(pointer.pressedThisFrame);
            lastPaintedSprayModePos = pointer.position;
            DrawSprayBrush(x, y, false);
        }
        break;
    }
    textureNeedsUpdate = true;

    // A new stroke never joins the previous one.
    if (pointer.pressedThisFrame && engine::Physics::Raycast(pointer.position, kDefaultLayerMask))
        pixelUVOld = pixelUV;

    // The disc at the new point is already painted, so a line is needed only when the finger moved
    // farther than the brush reaches. With a brushSize of 16, a move of 10 pixels leaves
    // overlapping discs and draws no line; a move of 40 has its gap filled.
    if (Vec2::Distance(pixelUVOld, pixelUV) > static_cast<float>(brushSize)) {
        if (drawMode == DrawMode::Pencil)
            DrawLine(pixelUVOld, pixelUV);
        else if (drawMode == DrawMode::Magic)
            DrawMagicLine(pixelUVOld, pixelUV);
        textureNeedsUpdate = true;
        pixelUVOld = pixelUV;
    }
}

void DrawingPadV2::RecordPoint(bool pressedThisFrame)
{
    if (pressedThisFrame || !recorder.IsOpen()) {
        // A press, or a held finger that has just come onto the canvas.
        OpenStroke();
        return;
    }
    // Squared lengths are compared, so moves shorter than 0.00001 pixel are dropped and a finger
    // held still does not fill the stroke with equal points.
    const Vec2 moved = pixelUV - pixelUVOld;
    if (moved.x * moved.x + moved.y * moved.y < 1e-10f)
        return;
    recorder.Append(pixelUV);
}

StrokeRecorder::Tool DrawingPadV2::CurrentTool() const
{
    return {.mode = drawMode,
            .colorCode = lineColorCode,
            .canvasColorCode = canvasColorCode,
            .thickness = lineThickness,
            .backwardCompatScalingFactor = backwardCompatScalingFactor,
            .pointScalingFactor = pointScalingFactor,
            .sticker = selectedSticker,
            .partyMode = IsPartyMode};
}

void DrawingPadV2::OpenStroke() { recorder.Open(CurrentTool(), pixelUV, Utils::GetTimestamp()); }

void DrawingPadV2::SavePointForClipArt() { OpenStroke(); }

void DrawingPadV2::FinishStroke()
{
    // An empty result means there is no stroke to hand over, and then no snapshot is taken either.
    // Strokes and snapshots have to grow together, since UndoLastDraw removes one of both.
    auto finished = recorder.Finish(drawMode, pixelUV, pointScalingFactor, Utils::GetTimestamp());
    if (!finished)
        return;
    // A fill can reach the border. The border colour is worked out before the events are raised,
    // so a listener that reads it gets the value after this fill.
    if (drawMode == DrawMode::PaintBucket)
        SetCanvasColorBasedOnPadBoundary();
    if (IsPartyMode)
        LineDataForPartyDrawingPad.Raise(finished->stroke);
    else
        LineDataForDrawingPad.Raise(finished->stroke, finished->startMillis);
    UpdateUndoPixels();
    skipLineDraw = true;
}

// ---------------------------------------------------------------- undo, clear, canvas colour, document

void DrawingPadV2::UpdateUndoPixels()
{
    // Discs still waiting in the batch would otherwise be absent from the snapshot and vanish on a
    // later undo.
    FlushPencilBatch();
    if (tex)
        undoPixels.Push(*tex);
}

bool DrawingPadV2::UndoLastDraw()
{
    FlushPencilBatch();
    const size_t count = undoPixels.Count();
    // The newest snapshot is the picture now on the canvas, so the one before it is the target:
    // with 3 snapshots, index 1 is restored and 2 remain. With fewer than 2 there is nothing
    // earlier to go back to.
    if (count < 2 || !tex)
        return false;
    undoPixels.Restore(count - 2, *tex);
    tex->Apply();
    textureNeedsUpdate = false;
    recorder.RemoveNewest();
    Utils::LogDev(std::to_string(count) + " " + std::to_string(count) + " count of undo");
    undoPixels.PopNewest();
    // The undone stroke may have changed the border, so its colour is read again from the restored
    // pixels.
    SetCanvasColorBasedOnPadBoundary();
    return true;
}

void DrawingPadV2::OnClearButtonClicked()
{
    // Waiting discs are dropped and not painted, since the white fill would cover them anyway and
    // a later flush would bring them back.
    pencilBatch.Clear();
    recorder.Clear();
    if (tex) {
        tex->Fill(kWhite);
        tex->Apply();
        textureNeedsUpdate = false;
    }
    canvasColorCode = "#ffffff";
    canvasColorCodeImage = "#FFFFFF";
    if (IsPartyMode)
        SetCanvasImage("#FFFFFF");
    // Restarting the history means a clear cannot be undone. During the first set-up the history
    // is empty and InitializeEverything starts it itself.
    if (tex && undoPixels.Count() > 0)
        undoPixels.Reset(*tex);
}

void DrawingPadV2::SetCanvasColorBasedOnPadBoundary()
{
    if (!tex)
        return;
    // Only the image colour follows the border; canvasColorCode, which the eraser paints with,
    // stays. Without a dominant colour the last one is kept.
    if (auto dominant = BorderColor::Dominant(*tex)) {
        canvasColorCodeImage = *dominant;
        SetCanvasImage(*dominant);
    }
}

// Tints the image two levels above the canvas. The drawer's own canvas outside party mode is left
// out, and a missing ancestor or image makes the call do nothing.
void DrawingPadV2::SetCanvasImage(const std::string& colorCode)
{
    if (IsUserDrawEnabled && !IsPartyMode)
        return;
    engine::GameObject* parent = gameObject().parent();
    engine::GameObject* frame = parent ? parent->parent() : nullptr;
    if (auto* image = frame ? frame->GetComponent<engine::Image>() : nullptr)
        image->color = engine::Color::FromColor32(ParseColor(colorCode));
}

void DrawingPadV2::DrawCanvasColor(const std::string& colorCode)
{
    // Waiting discs may hold the old canvas colour, so they have to be in the buffer before the
    // colour is replaced.
    FlushPencilBatch();
    // The old colour has to be read before canvasColorCode is overwritten at the end.
    const Color32 next = ParseColor(colorCode), previous = ParseColor(canvasColorCode);
    SetCanvasImage(colorCode);
    if (tex) {
        PixelOps::ReplaceColor(tex->Pixels(), previous, next);
        tex->Apply();
        textureNeedsUpdate = false;
    }
    // The snapshots are recoloured along with the buffer; otherwise an undo would bring the old
    // background back.
    undoPixels.Replace(previous, next);

    // Recorded eraser strokes carry the old canvas colour as their line colour, so a replay would
    // draw them visibly on the new one without this.
    recorder.RecolorEraserStrokes(colorCode);
    canvasColorCode = colorCode;
}

void DrawingPadV2::UpdateTexture()
{
    FlushPencilBatch();
    if (!textureNeedsUpdate || !tex)
        return;
    tex->Apply();
    textureNeedsUpdate = false;
}

// ---------------------------------------------------------------- tools

// Every write to the buffer goes through the tools below, and each tells the undo history where it wrote. Discs
// gathered by a fast-forward replay are painted before anything else touches the buffer.

void DrawingPadV2::FlushPencilBatch()
{
    if (pencilBatch.Empty() || !tex)
        return;
    if (auto bounds = pencilBatch.Paint(*tex))
        undoPixels.MarkChanged(bounds->x0, bounds->y0, bounds->x1, bounds->y1);
}

// The box spans the brush reach on both sides of the centre. The next snapshot shares tiles that
// were not marked, so a box that is too small would leave old pixels in the history, while one
// that is too large only costs memory.
void DrawingPadV2::MarkDiscChanged(int x, int y)
{
    undoPixels.MarkChanged(x - brushSize, y - brushSize, x + brushSize, y + brushSize);
}

// Covers both ends plus the brush reach, whichever way the line runs: from (100, 50) to (40, 80)
// with a brushSize of 16 the box is (24, 34) to (116, 96).
void DrawingPadV2::MarkLineChanged(Vec2 start, Vec2 end)
{
    const int x0 = CanvasMath::TruncateToInt(start.x), y0 = CanvasMath::TruncateToInt(start.y);
    const int x1 = CanvasMath::TruncateToInt(end.x), y1 = CanvasMath::TruncateToInt(end.y);
    undoPixels.MarkChanged(std::min(x0, x1) - brushSize, std::min(y0, y1) - brushSize, std::max(x0, x1) + brushSize,
                           std::max(y0, y1) + brushSize);
}

void DrawingPadV2::DrawCircle(int x, int y)
{
    FlushPencilBatch();
    DiscPainter::DrawCircle(Canvas(), x, y, brushSize, paintColor);
    MarkDiscChanged(x, y);
}

void DrawingPadV2::DrawMagicCircle(int x, int y)
{
    FlushPencilBatch();
    DiscPainter::DrawMagicCircle(Canvas(), x, y, brushSize, magicColor, engine::Random::Global());
    MarkDiscChanged(x, y);
}

void DrawingPadV2::DrawLine(Vec2 start, Vec2 end)
{
    FlushPencilBatch();
    DiscPainter::DrawLine(Canvas(), start, end, brushSize, paintColor);
    MarkLineChanged(start, end);
}

void DrawingPadV2::DrawMagicLine(Vec2 start, Vec2 end)
{
    FlushPencilBatch();
    DiscPainter::DrawMagicLine(Canvas(), start, end, brushSize, magicColor, engine::Random::Global());
    MarkLineChanged(start, end);
}

void DrawingPadV2::FloodFillWithTreshold(int x, int y)
{
    FlushPencilBatch();
    if (!floodFill.Fill(Canvas(), x, y, paintColor))
        return;
    // Marking row by row keeps a slanted or winding area from marking its whole bounding box.
    // Unpainted gaps inside a row are marked too, which does no harm.
    for (int row = floodFill.PaintedRowMin(); row <= floodFill.PaintedRowMax(); ++row)
        undoPixels.MarkChanged(floodFill.PaintedColumnMin(row), row, floodFill.PaintedColumnMax(row), row);
}

// Looks up the bitmap for this index and size, such as key "3_40", and scales it on first use. An
// index without a sticker gets an empty stamp, which is cached as well. Entries are not renewed,
// so a sticker replaced in the list after its first use still shows the earlier bitmap at that
// size.
void DrawingPadV2::OnStickerButtonSelected(int stickerIndex)
{
    selectedSticker = stickerIndex;
    const std::string key = std::to_string(stickerIndex) + "_" + std::to_string(brushSize);
    auto cached = stickerTextureByteCache.find(key);
    if (cached == stickerTextureByteCache.end()) {
        PreparedStamp prepared;
        if (stickerIndex >= 0 && static_cast<size_t>(stickerIndex) < stickers.size() && brushSize > 0) {
            const engine::Picture scaled = StampBitmaps::ResizeTexture(
                StampBitmaps::DuplicateTexture(stickers[static_cast<size_t>(stickerIndex)]), brushSize, brushSize);
            prepared.bytes = StampBitmaps::ReadPixels(scaled);
            prepared.width = scaled.width;
            prepared.height = scaled.height;
        }
        cached = stickerTextureByteCache.emplace(key, std::move(prepared)).first;
    }
    sticker = cached->second;
}

// The bitmap is twice brushSize on a side before it is turned, 32 for a brushSize of 16. The
// random flip and angle are drawn when a size is first used and then stay with its cache entry.
// The colour is not part of the entry, as DrawSprayBrush passes it for every stamp.
void DrawingPadV2::ReadSprayModeTexture()
{
    auto cached = sprayBrushTextureByteCache.find(brushSize);
    if (cached == sprayBrushTextureByteCache.end()) {
        PreparedStamp prepared;
        if (sprayModeBrush && brushSize > 0) {
            engine::Picture bitmap =
                StampBitmaps::ResizeTexture(StampBitmaps::DuplicateTexture(*sprayModeBrush), 2 * brushSize, 2 * brushSize);
            if (engine::Random::Range(0, 2) == 1)
                bitmap = StampBitmaps::FlipTexture(bitmap);
            bitmap = StampBitmaps::RotateTexture(bitmap, static_cast<float>(engine::Random::Range(-40, 40)));
            prepared.bytes = StampBitmaps::ReadPixels(bitmap);
            prepared.width = bitmap.width;
            prepared.height = bitmap.height;
        }
        cached = sprayBrushTextureByteCache.emplace(brushSize, std::move(prepared)).first;
    }
    spray = cached->second;
}

void DrawingPadV2::MarkStampChanged(int x, int y, int width, int height)
{
    // The bounds include their last pixel, hence the minus 1: a stamp 32 wide placed at left 100
    // ends at 131.
    const auto at = StampPainter::Place(texWidth, texHeight, width, height, x, y);
    undoPixels.MarkChanged(at.left, at.bottom, at.left + width - 1, at.bottom + height - 1);
}

void DrawingPadV2::DrawSticker(int x, int y)
{
    FlushPencilBatch();
    StampPainter::DrawSticker(Canvas(), View(sticker.bytes, sticker.width, sticker.height), x, y);
    MarkStampChanged(x, y, sticker.width, sticker.height);
}

void DrawingPadV2::DrawSprayBrush(int x, int y, bool newStroke)
{
    FlushPencilBatch();
    // The bitmap is chosen at the start of a stroke, so a brush size changed midway takes effect
    // with the next stroke.
    if (newStroke)
        ReadSprayModeTexture();
    StampPainter::DrawSpray(Canvas(), View(spray.bytes, spray.width, spray.height), x, y, paintColor,
                            engine::Random::Global());
    MarkStampChanged(x, y, spray.width, spray.height);
}

// ---------------------------------------------------------------- paint fills

bool DrawingPadV2::IsPaintBucketV2Enabled() const
{
    // The switches turn the feature off, so missing metadata or a missing key leaves it on. Party
    // and solo mode have separate keys, and setting one to true does not affect the other.
    const std::string_view key = IsPartyMode ? "partyPaintBucketV2Disabled" : "soloPaintBucketV2Disabled";
    if (!Globals::Metadata)
        return true;
    const engine::JsonView switches = engine::JsonView(Globals::Metadata)["featureControl"];
    if (!switches.Has(key))
        return true;
    return !switches[key].AsBool();
}

// Describes the latest fill held in floodFill, so it has to be called before another fill replaces
// that area.
FillRunEncoder::RowSpans DrawingPadV2::GetFilledPoints() const
{
    return FillRunEncoder::GetFilledPoints(tex->Pixels(), floodFill, texWidth, texHeight);
}

bool DrawingPadV2::IsSameFilledPoints(const Json& a, const Json& b) { return FillRunEncoder::IsSameFilledPoints(a, b); }

void DrawingPadV2::SavePointForPaint()
{
    // The time is taken before the runs are encoded, so the work on a large area does not delay
    // the recorded start.
    const int64_t now = Utils::GetTimestamp();
    std::optional<Json> runs;
    if (IsPaintBucketV2Enabled())
        runs = FillRunEncoder::Encode(GetFilledPoints(), pointScalingFactor);
    recorder.OpenFill(CurrentTool(), pixelUV, now, runs ? &*runs : nullptr, floodFill.OldColorHex());
}

// Repaints a recorded fill from its runs instead of flooding again. Runs passed in are used and
// then remembered under the area id; a null pointer asks for the runs remembered earlier, and an
// unknown id is skipped.
void DrawingPadV2::FillPixelsForView(const std::string& oldColorCode, const Json* filledPoints, int fillAreaId,
                                     float scale)
{
    if (!tex)
        return;
    FlushPencilBatch();
    Color32 old = ParseColor(oldColorCode);
    // An old colour that cannot be parsed counts as opaque black here, not as the transparent
    // black ParseColor returns.
    if (!engine::Color::TryParseHtml(oldColorCode))
        old = Color32(0, 0, 0, 255);
    const Json* runs = filledPoints;
    if (!runs) {
        auto cached = paintAreaCache.find(fillAreaId);
        if (cached == paintAreaCache.end()) {
            Utils::LogDev(std::to_string(fillAreaId) + " not found so ignoring");
            return;
        }
        runs = &cached->second;
    }
    // Takes stored run coordinates to canvas pixels: 720 pixels for a pad of 1080 at a scale of
    // 1.5 gives a factor of 1.
    const float k = static_cast<float>(texWidth) / static_cast<float>(PadSize) * scale;
    auto painted = FillRunPainter::Paint(*tex, *runs, old, paintColor, k);
    if (!painted) {
        Utils::LogError("Skipping a fill that cannot be replayed (area " + std::to_string(fillAreaId) +
                        "): " + painted.error());
        return;
    }
    // Runs are remembered only after they were painted, so a fill that failed is not reused by a
    // later stroke naming the same area.
    if (filledPoints)
        paintAreaCache[fillAreaId] = *filledPoints;
    undoPixels.MarkAllChanged();
    textureNeedsUpdate = true;
}

// ---------------------------------------------------------------- replay

void DrawingPadV2::DrawPointForView(float x, float y, bool newStroke, const std::optional<std::string>& oldPaintColor,
                                    const Json* filledPoints, int fillAreaId, float scale)
{
    DispatchViewPoint(x, y, newStroke, oldPaintColor, filledPoints, fillAreaId, scale, false);
    UpdateTexture();
}

void DrawingPadV2::DrawPointForViewFastForward(float x, float y, bool newStroke,
                                               const std::optional<std::string>& oldPaintColor,
                                               const Json* filledPoints, int fillAreaId, float scale)
{
    DispatchViewPoint(x, y, newStroke, oldPaintColor, filledPoints, fillAreaId, scale, true);
}

void DrawingPadV2::DrawPointForView(float x, float y, bool newStroke)
{
    DrawPointForViewAt(x, y, newStroke, false);
    UpdateTexture();
}

void DrawingPadV2::DrawPointForViewFastForward(float x, float y, bool newStroke)
{
    DrawPointForViewAt(x, y, newStroke, true);
}

void DrawingPadV2::DispatchViewPoint(float x, float y, bool newStroke, const std::optional<std::string>& oldPaintColor,
                                     const Json* filledPoints, int fillAreaId, float scale, bool fastForward)
{
    // Bucket strokes with an area id or runs are painted from the record, and x and y are ignored.
    // With an id of -1 and no runs the call goes on to a flood fill at the point.
    if (drawMode == DrawMode::PaintBucket && (fillAreaId != -1 || filledPoints)) {
        FlushPencilBatch();
        FillPixelsForView(oldPaintColor.value_or(""), filledPoints, fillAreaId, scale);
        SetCanvasColorBasedOnPadBoundary();
        return;
    }
    DrawPointForViewAt(x, y, newStroke, fastForward);
}

void DrawingPadV2::DrawPointForViewAt(float x, float y, bool newStroke, bool fastForward)
{
    if (!tex)
        return;
    // The replayer's scale is already in x and y, so only the step from pad units to pixels is
    // left: 540 becomes 360 on a canvas of 720 for a pad of 1080.
    const float k = static_cast<float>(texWidth) / static_cast<float>(PadSize);
    const int px = CanvasMath::RoundHalfEvenToInt(k * x), py = CanvasMath::RoundHalfEvenToInt(k * y);
    const Vec2 position{static_cast<float>(px), static_cast<float>(py)};
    if (drawMode == DrawMode::Pencil && fastForward) {
        // Gathered and painted as one union when anything else comes: the same pixels, each written once.
        if (!pencilBatch.Empty() && pencilBatch.Colour() != paintColor)
            FlushPencilBatch();
        // A batch holds one colour. Discs of another colour were painted just above, which keeps
        // the later colour on top where strokes cross.
        pencilBatch.Add(*tex, px, py, brushSize, paintColor);
        pixelUV = position;
        if (!newStroke)
            DiscPainter::ForEachDiscCentre(texWidth, texHeight, pixelUVOld, pixelUV, brushSize, [&](int cx, int cy) {
                pencilBatch.Add(*tex, cx, cy, brushSize, paintColor);
            });
        textureNeedsUpdate = true;
        pixelUVOld = pixelUV;
        return;
    }
    FlushPencilBatch();
    switch (drawMode) {
    case DrawMode::Pencil:
        DrawCircle(px, py);
        pixelUV = position;
        // Unlike the pointer path, this joins the points whatever their distance.
        if (!newStroke)
            DrawLine(pixelUVOld, pixelUV);
        break;
    case DrawMode::PaintBucket:
        FloodFillWithTreshold(px, py);
        // The pointer path waits for the end of the stroke to do this; a replayed fill has no such
        // step.
        SetCanvasColorBasedOnPadBoundary();
        break;
    case DrawMode::Magic:
        if (fastForward) {
            // Many points can be replayed within one frame, so the clock cannot pace the colours
            // here and points are counted instead. The random limit varies how many points share a
            // colour.
            ++pointsForMagicPen;
            if (engine::Random::Range(5, 9) < pointsForMagicPen) {
                ChangeMagicColor();
                pointsForMagicPen = 0;
            }
        } else if (engine::Time::time() - magicColorLastUpdatedTime > 0.1f) {
            ChangeMagicColor();
        }
        DrawMagicCircle(px, py);
        pixelUV = position;
        if (newStroke)
            pointsForMagicPen = 0;
        else
            DrawMagicLine(pixelUVOld, pixelUV);
        break;
    case DrawMode::Sticker:
        DrawSticker(px, py);
        break;
    case DrawMode::Spray:
        pixelUV = position;
        // The first point has to stamp regardless of distance, since lastPaintedSprayModePos still
        // belongs to an earlier stroke; it also selects the bitmap whose width sets the spacing.
        if (newStroke) {
            lastPaintedSprayModePos = position;
            DrawSprayBrush(px, py, true);
        } else if (Vec2::Distance(lastPaintedSprayModePos, position) >=
                   StampPainter::SprayRestampDistance(spray.width)) {
            DrawSprayBrush(px, py, false);
            lastPaintedSprayModePos = position;
        }
        break;
    }
    textureNeedsUpdate = true;
    // The next point of the stroke is joined to this one, so the pair has to move on even when no
    // line was drawn.
    pixelUVOld = pixelUV;
}

} // namespace quillora
