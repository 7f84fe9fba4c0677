#pragma once

#include "game/drawing/DrawMode.h"

#include "engine/core/Vec.h"
#include "engine/json/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillora {

// The wire record of what the drawer's canvas draws: the stroke being drawn, the texts of the finished strokes
// (oldest first), which of them were drawn in the canvas colour (the eraser), and the ids of the filled areas.
// It knows no pixels and no scene: the canvas passes the tool of the moment and the pointer in canvas pixels, and
// hands the finished strokes it gets back to whoever listens.
class StrokeRecorder {
public:
    // The tool a stroke is opened with.
    struct Tool {
        DrawMode mode = DrawMode::Pencil;
        std::string colorCode;        // the panel's colour code, written as "color"
        std::string canvasColorCode;  // a pencil in exactly this code is the eraser
        float thickness = 0.05f;
        float backwardCompatScalingFactor = 1;
        // Canvas pixels to pad units.
        float pointScalingFactor = 1;
        int sticker = 0;
        // Party strokes carry "isEraser"; other modes only remember it.
        bool partyMode = false;
    };

    struct Finished {
        engine::Json stroke;  // as written, time stamps removed
        double startMillis = 0;
    };

    // Opens a new stroke with its first point, in place of one still open. nowMillis is its start stamp.
    void Open(const Tool& tool, engine::Vec2 pixel, int64_t nowMillis);
    // A paint-bucket stroke at the tapped pixel. Without runs (fill runs switched off for the mode) it stays a
    // "paintBucket" stroke; with them it is a "paintBucketV2" stroke of a new area, or of the last area when the
    // runs repeat that area's while its stroke is still listed.
    void OpenFill(const Tool& tool, engine::Vec2 pixel, int64_t nowMillis, const engine::Json* runs,
                  std::string_view oldPaintColorHex);
    // Adds a point to the open stroke; nothing when none is open.
    void Append(engine::Vec2 pixel);
    bool IsOpen() const { return currentLine_.has_value(); }

    // Completes the open stroke (time stamps out, the duration in, a one-point pencil widened to three points; the
    // tool and scale as the canvas has them now), lists its text and closes it. None when no stroke was open. A
    // stroke of any tool but the paint bucket forgets the last area.
    std::optional<Finished> Finish(DrawMode mode, engine::Vec2 pixel, float pointScalingFactor, int64_t nowMillis);

    // Drops the newest stroke text.
    void RemoveNewest();
    // No strokes and no last area; an open stroke stays open and the area ids go on counting.
    void Clear();
    // A fresh canvas: Clear, and area ids from 0 again.
    void Reset();
    // Eraser strokes carry the background colour; a viewer paints the new background first, so they follow it.
    void RecolorEraserStrokes(const std::string& colorCode);

    // True while the list holds no stroke text.
    bool IsDrawingEmpty() const;
    // The drawing document: the stroke texts, then the canvas entry unless canvasColorCode is exactly "#FFFFFF".
    std::string GetDrawingDataLocally(std::string_view canvasColorCode, std::string_view canvasColorCodeImage) const;
    // The canvas entry such a document ends with, or none.
    static std::optional<engine::Json> GetCanvasEntry(std::string_view canvasColorCode,
                                                      std::string_view canvasColorCodeImage);

    // One JSON string per finished stroke, oldest first.
    const engine::Json& Strokes() const { return strokes_; }
    int AreaId() const { return areaId_; }
    const std::optional<engine::Json>& LastArea() const { return lastArea_; }
    void ForgetLastArea() { lastArea_.reset(); }

private:
    bool IsAreaListed(int id) const;

    std::optional<engine::Json> currentLine_;
    bool currentLineIsEraser_ = false;
    float currentPointScalingFactor_ = 1;
    engine::Json strokes_ = engine::Json::array();
    std::vector<bool> eraserStrokes_;
    int areaId_ = 0;
    std::optional<engine::Json> lastArea_;
};

} // namespace quillora
