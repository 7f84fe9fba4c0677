#pragma once

#include "game/drawing/DrawingDataResult.h"

#include "engine/json/JsonView.h"

namespace quillora {

// Reads the "drawing" node of a solo hand-over (/asyncPlay/rooms/{room}/lastDrawingData/{uid}/drawing), the copy of
// a drawing that the drawer's client writes to the database:
//   - "_0", "_1", ... hold one stroke object each, taken in the order of their numbers (64-bit), not of the keys;
//   - plain keys "0", "1", ... are a bot's drawing (IsBotDrawing), read the same way;
//   - "_canvas" and "_canvasImage" are the canvas colours, "extras" is not the client's to read.
// The node is written by another player's client, so a key that is none of these is skipped (and logged) rather
// than allowed to end the read; a stroke that cannot be read makes the whole drawing malformed, as in a document.
// Strokes follow StrokeReader's rules and the document ceilings. No stroke at all is no drawing.
class DatabaseDrawingReader {
public:
    static DrawingDataResult Read(engine::JsonView drawing);
};

} // namespace quillora
