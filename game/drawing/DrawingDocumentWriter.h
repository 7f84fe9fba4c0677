#pragma once

#include "game/drawing/DrawMode.h"
#include "game/drawing/LineData.h"

#include "engine/core/Vec.h"
#include "engine/json/Json.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quillora {

// The written side of the drawing format: stored coordinates and thickness texts, the completion of a stroke
// object when the finger lifts, stroke objects in their written key order, and the document with its canvas
// entry. Texts are compact JSON (engine::Dump).
class DrawingDocumentWriter {
public:
    // A stored coordinate in pad units: pixel × pointScalingFactor in single precision, rounded to the nearest
    // integer with halves to even (clamped to the int range; NaN gives 0). pointScalingFactor is PadSize / canvas
    // width × the backward-compatibility factor.
    static int ToPadUnits(float pixel, float pointScalingFactor);

    // The "thickness" text: thickness × backwardCompatScalingFactor in single precision, with at most three
    // decimals and no trailing zeros ("0.074", "0.1", "1"). As the invariant "0.###" pattern does, the float is
    // first taken to seven significant digits and then rounded half away from zero, so 0.0225f gives "0.023".
    static std::string FormatThickness(float thickness, float backwardCompatScalingFactor = 1.0f);

    // Completes a stroke object when the finger lifts: removes "startTimestamp" and "endTimestamp"; adds
    // "totalSeconds" = (end - start) / 1000 unless the tool is the paint bucket or the sticker; and gives a
    // pencil stroke that holds exactly one point the two points beside it, x - 1 and x + 1 at the same y, in pad
    // units of the truncated pixel position `pixel`. Other keys keep their places.
    static void CompleteStroke(engine::Json& stroke, DrawMode mode, int64_t endTimestampMillis, engine::Vec2 pixel,
                               float pointScalingFactor);

    // The stroke object of a finished stroke, with the keys of its type in the written order:
    //   pencil         points, type, thickness, [isEraser], color, totalSeconds
    //   magic          points, type, thickness, totalSeconds
    //   sticker        points, type, thickness, sticker
    //   spray          points, type, thickness, color, totalSeconds
    //   paintBucket    points, type, color
    //   paintBucketV2  points, type, color, oldPaintColor, areaId, [filledPoints]
    // "thickness" is FormatThickness(LineThickness): the stored thickness already carries the factor. A type that
    // names no tool is written with the pencil's keys, as it is replayed.
    static engine::Json StrokeObject(const LineData& line);
    // Compact text of a stroke object: what a document's string element holds.
    static std::string StrokeText(const engine::Json& stroke);

    // {"_canvas": canvasColorCode, "_canvasImage": canvasColorCodeImage}
    static engine::Json CanvasEntry(std::string_view canvasColorCode, std::string_view canvasColorCodeImage);
    // Appends the canvas entry to a stroke list unless canvasColorCode is exactly "#FFFFFF" (case-sensitive; the
    // fresh canvas's "#ffffff" is written). A null list becomes an array; a list that is neither stays untouched.
    // Whether an entry was appended.
    static bool AppendCanvasEntry(engine::Json& strokeList, std::string_view canvasColorCode,
                                  std::string_view canvasColorCodeImage);
    // Compact text of a stroke list: the drawing document.
    static std::string DocumentText(const engine::Json& strokeList);
};

} // namespace quillora
