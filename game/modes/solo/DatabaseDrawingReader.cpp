/*
 * Turns a database node into a drawing in two passes. The first sorts the keys into canvas values,
 * strokes and keys to skip, since the node's order says nothing about the stroke order. The second
 * decodes the strokes in number order and adds up their count and duration. Stroke and point
 * limits are enforced along the way, and a breach fails the whole read.
 */
#include "game/modes/solo/DatabaseDrawingReader.h"

#include "game/drawing/DrawingDocumentLimits.h"
#include "game/drawing/StrokeReader.h"
#include "game/foundation/UtilsLog.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillora {

namespace {

using engine::JsonView;
using Limits = DrawingDocumentLimits;

constexpr std::string_view kCanvas = "_canvas";
constexpr std::string_view kCanvasImage = "_canvasImage";
constexpr std::string_view kExtras = "extras";

// Pairs a stroke with the number from its key, so that "_10" sorts after "_9", which text order
// would not do.
struct NumberedStroke {
    int64_t number = 0;
    JsonView stroke;
};

// The whole text as a 64-bit decimal number (an optional minus sign, then digits only).
std::optional<int64_t> ParseNumber(std::string_view text)
{
    if (text.empty() || text == "-")
        return std::nullopt;
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is not a digit, so without the end test "12ab"
    // would pass as 12. A value beyond 64 bits is reported as an error.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

DrawingDataResult DatabaseDrawingReader::Read(JsonView drawing)
{
    // Arrays are accepted because Firebase may hand back a node with the keys 0, 1, 2 as an array.
    if (!drawing.IsObject() && !drawing.IsArray())
        return engine::Fail("Database drawing: not a JSON object");

    DrawingData record;
    std::vector<NumberedStroke> strokes;
    strokes.reserve(drawing.Count());
    for (const auto& [key, value] : drawing.Items()) {
        if (key == kExtras || key == kCanvasImage)
            continue;
        if (key == kCanvas) {
            record.CanvasColorCode = value.Text();
            // The image colour is looked up here, whatever its place in the node, and is ignored
            // when "_canvas" is missing.
            if (drawing.Has(kCanvasImage))
                record.CanvasColorCodeImage = drawing[kCanvasImage].Text();
            continue;
        }
        const bool plain = !key.starts_with('_');
        // "_12" and "12" both give 12; a lone "_" leaves empty text and is skipped.
        std::optional<int64_t> number = ParseNumber(plain ? std::string_view(key) : std::string_view(key).substr(1));
        if (!number) {
            Utils::LogProd("Skipping drawing key that is not a stroke number: " + key);
            continue;
        }
        // One plain stroke key is enough to mark the whole drawing.
        if (plain)
            record.IsBotDrawing = true;
        // Tested before adding, so exactly MaxStrokes strokes are still accepted. Skipped keys do
        // not count.
        if (strokes.size() >= Limits::MaxStrokes)
            return engine::Fail("Database drawing: more than " + std::to_string(Limits::MaxStrokes) + " strokes");
        strokes.push_back({*number, value});
    }
    // Equal numbers (a "_3" beside a "3") keep the node's order.
    std::stable_sort(strokes.begin(), strokes.end(),
                     [](const NumberedStroke& a, const NumberedStroke& b) { return a.number < b.number; });

    // One budget for the whole drawing: after a stroke of 40 points the next may use 40 fewer. The
    // unsigned subtraction below relies on ReadElement keeping within it.
    size_t pointsLeft = Limits::MaxPoints;
    record.Lines.reserve(strokes.size());
    for (const NumberedStroke& entry : strokes) {
        engine::Result<LineData> line = StrokeReader::ReadElement(entry.stroke, pointsLeft);
        if (!line)
            return engine::Fail("Database drawing stroke " + std::to_string(entry.number) + ": " + line.error());
        pointsLeft -= line->Points.size();
        record.TotalLines += 1;
        record.TotalDrawingTime += line->Duration;
        // The move comes last because the point count and duration are read from the line above.
        record.Lines.push_back(std::move(*line));
    }
    if (record.Lines.empty())
        return DrawingDataResult::NoDrawing();
    return record;
}

} // namespace quillora
