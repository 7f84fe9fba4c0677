#pragma once

#include "game/drawing/LineData.h"

#include <string>
#include <vector>

namespace quillora {

// A parsed drawing: its strokes in document order, the canvas colours and the replay cursor. Plain data.
struct DrawingData {
    int TotalLines = 0;
    // Strokes already replayed; owned by the replayer.
    int NumLinesDrawnOnUi = 0;
    // Sum of the strokes' Duration, seconds.
    float TotalDrawingTime = 0;
    // "_canvas" of the last canvas entry.
    std::string CanvasColorCode = "#ffffff";
    // "_canvasImage" of the last canvas entry that has one.
    std::string CanvasColorCodeImage = "#ffffff";
    // Set by the solo reader for a bot's drawing; replayers then take thicknesses as stored.
    bool IsBotDrawing = false;
    std::vector<LineData> Lines;

    bool operator==(const DrawingData&) const = default;
};

} // namespace quillora
