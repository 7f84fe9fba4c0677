#pragma once

#include "engine/json/Json.h"

#include <optional>
#include <string>

namespace quillora {

// What a solo submission tells the server about the drawing ("extra" of "drawingDone"), and the drawing's copy in
// the database. Both read the canvas's stroke list (one JSON text per stroke) and the canvas entry that the drawing
// document ends with, when it has one.
struct SoloDrawingDetails {
    struct Canvas {
        // GetCanvasEntry of the canvas.
        std::optional<engine::Json> entry;
        std::string colorCode;
        std::string colorCodeImage;
    };

    // "numStrokes", "colors", "canvasColor", "isVip", ["strokeTypes"], "numColors", "duration", in this order.
    // withDatabaseCopy: no "strokeTypes", every stroke's colour counts (a stroke without one adds one null entry)
    // and a stroke without "totalSeconds" counts 0. Without it, a stroke lacking a key is left out of that key's
    // statistic.
    static engine::Json Build(const engine::Json& strokeTexts, const Canvas& canvas, bool isVip, bool withDatabaseCopy);

    // {"_0": stroke, "_1": stroke, ..., "_canvas", "_canvasImage"}: the canvas keys only with a canvas entry. A stroke
    // text that does not parse is logged and left out.
    static engine::Json DatabaseCopy(const engine::Json& strokeTexts, const Canvas& canvas);
};

} // namespace quillora
