#pragma once

#include "game/drawing/LineData.h"

#include "engine/core/Result.h"
#include "engine/json/JsonView.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace quillora {

// Turns one stroke object into a LineData by the reading rules of the drawing format:
//   - "points": each element gives (first item, second item) read as integers; absent gives no points;
//   - "totalSeconds" as a number (0 when absent), "thickness" as a number (0 when absent or unparsable);
//   - "color" and "type" as texts when present ("#000000" and "pencil" otherwise), "sticker" as an integer;
//   - only for the type "paintBucketV2": "filledPoints" as it is, "oldPaintColor" ("" when absent), "areaId".
// An integer is a number's integer part (towards zero, clamped to int) or a numeric text; anything else is 0.
// Keys not listed are ignored. JSON null counts as absent.
//
// A stroke may not take more than `pointsLeft` points: the document's ceiling is shared by all its strokes.
class StrokeReader {
public:
    // The text of a stroke object, as a document's string element holds it. Fails when the text is not JSON or not
    // an object, or is beyond the document ceilings.
    static engine::Result<LineData> ReadText(std::string_view text, size_t pointsLeft);
    // A stroke object that is already a tree (a document element that is an object but not a canvas entry).
    static engine::Result<LineData> ReadObject(engine::JsonView stroke, size_t pointsLeft);
    // A stroke as a document element or a database node holds it: the text of a stroke object (ReadText) or the
    // object itself (ReadObject). Anything else fails.
    static engine::Result<LineData> ReadElement(engine::JsonView element, size_t pointsLeft);

    // ReadText works in two ways, public so that a fuzzer can hold one against the other.
    //
    // The scanner reads the form the writers produce (compact or spaced JSON, ASCII texts without escapes, points
    // as pairs, fill runs as texts, no repeated keys) straight into a LineData, without building a tree. For any
    // other text, including every malformed one, it gives nullopt and reads nothing; when it gives a LineData, it
    // is the one ReadThroughTree gives.
    static std::optional<LineData> ScanWrittenForm(std::string_view text, size_t pointsLeft);
    // Any JSON: a bounded parse into a tree, then ReadObject.
    static engine::Result<LineData> ReadThroughTree(std::string_view text, size_t pointsLeft);
};

} // namespace quillora
