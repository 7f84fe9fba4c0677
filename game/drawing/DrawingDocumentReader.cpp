/*
 * Turns a drawing document into a DrawingData in one pass over its array, ending with an error at
 * the first bad element. ReadText limits size, value count and depth while getting from text to
 * tree, then hands over to Read, which applies the stroke and point ceilings to trees from either
 * source.
 */
#include "game/drawing/DrawingDocumentReader.h"

#include "game/drawing/BoundedJson.h"
#include "game/drawing/DrawingDocumentLimits.h"
#include "game/drawing/StrokeReader.h"

#include <string>
#include <utility>

namespace quillora {

namespace {

using engine::JsonView;
using Limits = DrawingDocumentLimits;

engine::Error ElementError(size_t index, const std::string& reason)
{
    return engine::Fail("Drawing document element " + std::to_string(index) + ": " + reason);
}

} // namespace

DrawingDataResult DrawingDocumentReader::Read(JsonView document)
{
    if (!document.IsArray())
        return engine::Fail("Drawing document: not a JSON array");

    DrawingData drawing;
    // One budget for the whole document: after a stroke of 200,000 points the next may have at
    // most 300,000.
    size_t pointsLeft = Limits::MaxPoints;
    size_t count = document.Count();
    for (size_t i = 0; i < count; ++i) {
        JsonView element = document.At(i);
        if (element.IsObject() && element.Has("_canvas")) {
            drawing.CanvasColorCode = element["_canvas"].Text();
            if (element.Has("_canvasImage"))
                drawing.CanvasColorCodeImage = element["_canvasImage"].Text();
            continue;
        }

        // Checked before parsing, so the 50,000th stroke is accepted and the next one fails
        // without being read.
        if (drawing.Lines.size() >= Limits::MaxStrokes)
            return engine::Fail("Drawing document: more than " + std::to_string(Limits::MaxStrokes) + " strokes");
        // Strokes travel as texts; an object that is no canvas entry is a broken document, not a stroke.
        engine::Result<LineData> line = engine::Fail("neither a canvas entry nor the text of a stroke object");
        if (element.IsString())
            line = StrokeReader::ReadText(element.Raw()->get_ref<const std::string&>(), pointsLeft);
        if (!line)
            return ElementError(i, line.error());

        // Relies on StrokeReader returning no more points than it was offered; the unsigned budget
        // would wrap otherwise.
        pointsLeft -= line->Points.size();
        drawing.TotalLines += 1;
        drawing.TotalDrawingTime += line->Duration;
        drawing.Lines.push_back(std::move(*line));
    }
    // Canvas entries alone are no drawing, so their colours are dropped here.
    if (drawing.Lines.empty())
        return DrawingDataResult::NoDrawing();
    return drawing;
}

DrawingDataResult DrawingDocumentReader::ReadText(std::string_view text)
{
    // Tested first, so an oversized text never costs a parse.
    if (text.size() > Limits::MaxDocumentBytes)
        return engine::Fail("Drawing document: larger than " + std::to_string(Limits::MaxDocumentBytes) + " bytes");
    auto tree = BoundedJson::Parse(text, Limits::MaxJsonValues, Limits::MaxDepth);
    if (!tree)
        return engine::Fail("Drawing document: " + tree.error());
    return Read(JsonView(*tree));
}

} // namespace quillora
