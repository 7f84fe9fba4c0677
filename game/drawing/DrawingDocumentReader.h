#pragma once

#include "game/drawing/DrawingDataResult.h"

#include "engine/json/JsonView.h"

#include <string_view>

namespace quillora {

// Reads a drawing document: a JSON array whose elements are stroke texts (strings holding a stroke object) and
// canvas entries (objects with "_canvas"), in any order. Strokes keep their document order; the last canvas
// entry sets "_canvas", the last one that has it "_canvasImage". An element that is an object without "_canvas"
// is read as a stroke object in place. Anything else (an element of another kind, a text that is not a JSON
// object, a document that is not an array) makes the whole document malformed. A document without strokes is no
// drawing. See StrokeReader for the reading rules of one stroke and DrawingDocumentLimits for the ceilings.
class DrawingDocumentReader {
public:
    // A document that is already a tree (from the database or the app's resources).
    static DrawingDataResult Read(engine::JsonView document);
    // A document as text (a file or a download): parsed under the ceilings, then read as above.
    static DrawingDataResult ReadText(std::string_view text);
};

} // namespace quillora
