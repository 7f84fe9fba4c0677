#pragma once

#include "game/drawing/DiscBatch.h"
#include "game/drawing/DrawMode.h"
#include "game/drawing/FillRunEncoder.h"
#include "game/drawing/FloodFill.h"
#include "game/drawing/SnapshotStore.h"
#include "game/drawing/StrokeRecorder.h"

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "engine/core/Vec.h"
#include "engine/gfx/Color32.h"
#include "engine/gfx/Picture.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"
#include "engine/json/Json.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillora {

// The drawing canvas of a scene: a square RGBA buffer shown through the RawImage of its object, with a Collider over
// the same rect so touches map to pixels. On the drawer's canvas it turns touches into pixels with the current tool
// and records every finished stroke as a stroke object (the record itself is its StrokeRecorder: the canvas feeds
// it the tool and the pointer and raises the hand-off events with what it returns); on a viewer canvas a replayer
// drives it point by point.
//
// The buffer is the texture's own pixel storage (rows bottom-up, R, G, B, A per pixel); "uploading" marks the
// texture changed, at most once a frame. Points drawn by the fast-forward replay calls are in the buffer once
// UpdateTexture (or any other operation of the canvas) has run. The undo history shares unchanged tiles between snapshots
// (SnapshotStore), which reads back exactly what full copies would.
class DrawingPadV2 : public engine::Singleton<DrawingPadV2> {
public:
    using DrawMode = quillora::DrawMode;

    // The pointer step runs after every other component's Update of the frame.
    static constexpr int kExecutionOrder = 1000;
    // The renderer layer of the canvas: far below the panels drawn over it.
    static constexpr int kSortingOrder = -99;
    // Sprite names of the bitmaps taken when the scene sets none: "Drawing/Stickers/0", "Drawing/Stickers/1", ...
    // and "Drawing/SprayBrush".
    static constexpr std::string_view kStickerSpritePrefix = "Drawing/Stickers/";
    static constexpr std::string_view kSpraySpriteName = "Drawing/SprayBrush";

    DrawingPadV2() { executionOrder = kExecutionOrder; }

    // ---- Set in the scene.
    int PadSize = 1080;
    float XLocalPosition = 540;
    float YLocalPosition = 960;
    bool IsUserDrawEnabled = true;
    bool IsPartyMode = false;
    std::vector<engine::Sprite> stickers;
    std::optional<engine::Sprite> sprayModeBrush;

    // ---- Hand-offs of finished strokes. Outside party mode the tool panel takes the stroke object and its start
    // time (Unix milliseconds); in party mode the party drawing pad takes the stroke object.
    static inline engine::Event<const engine::Json&, double> LineDataForDrawingPad;
    static inline engine::Event<const engine::Json&> LineDataForPartyDrawingPad;

private:
    // The wire record of the drawing; declared before the stroke list that reads it.
    StrokeRecorder recorder;

public:
    // ---- Read by other components.
    std::string canvasColorCode = "#ffffff";
    std::string canvasColorCodeImage = "#FFFFFF";
    // One JSON string per finished stroke, oldest first. Only strokes: the canvas entry of a document is not
    // added here (see GetDrawingDataLocally).
    const engine::Json& drawingDataLocalCopy = recorder.Strokes();
    std::string prevBrushColor;

    void Awake() override;
    void Update() override;

    // ---- Set-up and the panels' operations.
    void InitializeEverything();
    void SetBackwardCompatScalingFactor(float factor);
    void SetPaintBrush();
    void SetPaintBucket();
    void SetMagicBrush();
    void SetSprayPaint();
    void SetStickerBrush(int stickerIndex);
    void SetBrushSizeOnThickness(float thickness);
    void SetBrushSizeOnThicknessWithModifier(float thickness, float modifier);
    // An unparsable code paints (0, 0, 0, 0).
    void SetLineColor(const std::string& colorCode);
    void SetEraserActive();
    void SetDrawMode(std::string_view strokeType);
    // An index that names no sticker bitmap (-1, or one from another player's stroke beyond our stickers) keeps the
    // current sticker.
    void SetSticker(int stickerIndex);
    // Whether a stroke was undone: nothing is, once the history has run out (even with strokes left).
    bool UndoLastDraw();
    // True while the stroke list holds no stroke. Strokes older than the undo history stay on the canvas and in
    // the list after the history runs out, so the snapshots cannot tell.
    bool IsDrawingEmpty() const { return recorder.IsDrawingEmpty(); }
    void UpdateUndoPixels();
    void OnClearButtonClicked();
    void DrawCanvasColor(const std::string& colorCode);
    // The drawing document: the stroke texts, then the canvas entry unless the canvas colour code is exactly
    // "#FFFFFF". Built from a copy, so every call gives the same document and the stroke list keeps only strokes.
    std::string GetDrawingDataLocally() const
    {
        return recorder.GetDrawingDataLocally(canvasColorCode, canvasColorCodeImage);
    }
    // The canvas entry a document taken now ends with, or none when it has none; what the solo submission reads.
    std::optional<engine::Json> GetCanvasEntry() const
    {
        return StrokeRecorder::GetCanvasEntry(canvasColorCode, canvasColorCodeImage);
    }
    void UpdateTexture();
    void SetDrawingEnabled(bool enabled) { IsUserDrawEnabled = enabled; }
    void SavePointForClipArt();

    const std::string& GetPrevBrushColor() const { return prevBrushColor; }
    float GetPrevBrushThickness() const { return prevBrushThickness; }
    const std::string& GetCanvasColorCode() const { return canvasColorCode; }
    const std::string& GetCanvasColorCodeImage() const { return canvasColorCodeImage; }
    const engine::Json& GetDrawingDataLocalCopyJSONNode() const { return drawingDataLocalCopy; }

    // ---- Replay (viewer canvases). x, y are stored points times the replayer's scale; the long forms carry the
    // fill of a paint-bucket stroke. The plain forms upload the buffer when it changed, the fast-forward forms
    // leave that to UpdateTexture.
    void DrawPointForView(float x, float y, bool newStroke, const std::optional<std::string>& oldPaintColor,
                          const engine::Json* filledPoints, int areaId, float scale);
    void DrawPointForViewFastForward(float x, float y, bool newStroke, const std::optional<std::string>& oldPaintColor,
                                     const engine::Json* filledPoints, int areaId, float scale);
    void DrawPointForView(float x, float y, bool newStroke);
    void DrawPointForViewFastForward(float x, float y, bool newStroke);

    // ---- Tools.
    void OnStickerButtonSelected(int stickerIndex);
    void DrawCircle(int x, int y);
    void DrawMagicCircle(int x, int y);
    void DrawLine(engine::Vec2 start, engine::Vec2 end);
    void DrawMagicLine(engine::Vec2 start, engine::Vec2 end);
    void FloodFillWithTreshold(int x, int y);
    void DrawSticker(int x, int y);
    void DrawSprayBrush(int x, int y, bool newStroke);
    void ReadSprayModeTexture();

    // ---- Paint fills.
    bool IsPaintBucketV2Enabled() const;
    void SavePointForPaint();
    FillRunEncoder::RowSpans GetFilledPoints() const;
    static bool IsSameFilledPoints(const engine::Json& a, const engine::Json& b);
    void FillPixelsForView(const std::string& oldColorCode, const engine::Json* filledPoints, int areaId, float scale);

    // ---- State for the panels, the replayers and tests.
    DrawMode drawMode = DrawMode::Pencil;
    int brushSize = 16;
    float lineThickness = 0.05f;
    float prevBrushThickness = 0.05f;
    float backwardCompatScalingFactor = 1;
    float brushScalingFactor = 1;
    float pointScalingFactor = 1;
    engine::Color32 paintColor{255, 0, 0, 255};
    std::string lineColorCode;
    engine::Color32 magicColor{255, 0, 0, 255};
    int selectedSticker = 0;

    int TexWidth() const { return texWidth; }
    int TexHeight() const { return texHeight; }
    const std::shared_ptr<engine::Texture>& CanvasTexture() const { return tex; }
    const SnapshotStore& UndoPixels() const { return undoPixels; }
    bool IsDrawing() const { return recorder.IsOpen(); }
    // The id the next fill of a new area gets, and the runs a repeat fill is compared with.
    int AreaId() const { return recorder.AreaId(); }
    const std::optional<engine::Json>& LastArea() const { return recorder.LastArea(); }
    const std::map<int, engine::Json>& PaintAreaCache() const { return paintAreaCache; }

    static const std::array<engine::Color32, 7> magicPenColors;

private:
    struct PreparedStamp {
        std::vector<engine::Color32> bytes;
        int width = 0;
        int height = 0;
    };

    void PointerStep();
    void RecordPoint(bool pressedThisFrame);
    StrokeRecorder::Tool CurrentTool() const;
    void OpenStroke();
    void FinishStroke();
    void ApplyBrushSize(float thickness, float modifier);
    void SetCanvasColorBasedOnPadBoundary();
    void SetCanvasImage(const std::string& colorCode);
    void ChangeMagicColor();
    void DrawPointForViewAt(float x, float y, bool newStroke, bool fastForward);
    void DispatchViewPoint(float x, float y, bool newStroke, const std::optional<std::string>& oldPaintColor,
                           const engine::Json* filledPoints, int areaId, float scale, bool fastForward);
    void LoadDefaultBitmaps();
    void FlushPencilBatch();
    void MarkDiscChanged(int x, int y);
    void MarkLineChanged(engine::Vec2 start, engine::Vec2 end);
    void MarkStampChanged(int x, int y, int width, int height);
    engine::Texture& Canvas() { return *tex; }

    int texWidth = 0;
    int texHeight = 0;
    std::shared_ptr<engine::Texture> tex;
    bool textureNeedsUpdate = false;
    SnapshotStore undoPixels;

    engine::Vec2 pixelUV;
    engine::Vec2 pixelUVOld;
    bool skipLineDraw = false;

    float magicColorLastUpdatedTime = 0;
    int pointsForMagicPen = 0;

    std::map<int, engine::Json> paintAreaCache;
    FloodFill floodFill;
    DiscBatch pencilBatch;

    PreparedStamp sticker;
    std::unordered_map<std::string, PreparedStamp> stickerTextureByteCache;
    PreparedStamp spray;
    std::unordered_map<int, PreparedStamp> sprayBrushTextureByteCache;
    engine::Vec2 lastPaintedSprayModePos;
};

} // namespace quillora
