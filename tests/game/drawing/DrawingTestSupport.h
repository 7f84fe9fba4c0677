/*
 * Helps tests print drawing records and write the documents they feed to the readers. The printers
 * sit in the namespace of the types they print, because GoogleTest finds them by argument lookup;
 * elsewhere they would be passed over silently. Document and Canvas work together: canvas entries
 * go into the document's tail, after the strokes.
 */
#pragma once

#include "game/drawing/DrawingData.h"
#include "game/drawing/DrawingDataResult.h"
#include "game/drawing/LineData.h"

#include "engine/json/Json.h"

#include <ostream>
#include <string>
#include <vector>

namespace quillora {

// Readable failures: every field, in declaration order.
inline void PrintTo(const LineData& line, std::ostream* out)
{
    *out << "{Points [";
    // Optional fields further down print none when unset and quotes when empty, so the two can be
    // told apart.
    for (size_t i = 0; i < line.Points.size(); ++i)
        *out << (i ? ", " : "") << "(" << line.Points[i].x << ", " << line.Points[i].y << ")";
    *out << "], Duration " << line.Duration << ", ColorCode \"" << line.ColorCode << "\", Type \"" << line.Type
         << "\", Sticker " << line.Sticker << ", LineThickness " << line.LineThickness << ", LineGameObjectName "
         << (line.LineGameObjectName ? "\"" + *line.LineGameObjectName + "\"" : "none") << ", AreaId " << line.AreaId
         << ", IsEraser " << line.IsEraser << ", FilledPoints "
         << (line.FilledPoints ? engine::Dump(*line.FilledPoints) : "none") << ", OldPaintColor "
         << (line.OldPaintColor ? "\"" + *line.OldPaintColor + "\"" : "none") << "}";
}

inline void PrintTo(const DrawingDataResult& result, std::ostream* out)
{
    // A result has three states, and its drawing is read only once error and absence are ruled
    // out.
    if (result.IsError()) {
        *out << "error: " << result.error();
        return;
    }
    if (!result) {
        *out << "no drawing";
        return;
    }
    *out << "drawing of " << result->TotalLines << " lines, " << result->TotalDrawingTime << " s, canvas \""
         << result->CanvasColorCode << "\" / \"" << result->CanvasColorCodeImage << "\"";
}

} // namespace quillora

namespace drawingtest {

// A drawing document as the canvas writes it: each stroke text as a JSON string, then the given entries.
inline std::string Document(const std::vector<std::string>& strokeTexts, const std::vector<engine::Json>& tail = {})
{
    engine::Json list = engine::Json::array();
    // Pushed as a string, {"a":1} appears in the document as "{\"a\":1}".
    for (const std::string& text : strokeTexts)
        list.push_back(text);
    // These entries keep their JSON kind, so an object stays an object.
    for (const engine::Json& entry : tail)
        list.push_back(entry);
    return engine::Dump(list);
}

inline engine::Json Canvas(const std::string& canvas, const std::string& image)
{
    engine::Json entry = engine::Json::object();
    entry["_canvas"] = canvas;
    entry["_canvasImage"] = image;
    return entry;
}

} // namespace drawingtest
