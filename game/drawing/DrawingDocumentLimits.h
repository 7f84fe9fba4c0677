#pragma once

#include <cstddef>

namespace quillora {

// Ceilings on what a drawing document may cost to read. Documents come from other players' clients, so a hostile
// or broken one must end as an error rather than take the memory or the time of the app. Each ceiling is far
// above what a player can draw: the canvas samples a point per frame, so 500,000 points are over two hours of
// unbroken drawing, and the fill runs of a stroke name at most one key per pad row.
struct DrawingDocumentLimits {
    // Text of one document (a file or a download).
    static constexpr size_t MaxDocumentBytes = 32u << 20;
    static constexpr size_t MaxStrokes = 50'000;
    // All strokes of a document together.
    static constexpr size_t MaxPoints = 500'000;
    // Values of one parsed tree (the document, or one stroke text that is not in the written form).
    static constexpr size_t MaxJsonValues = 2'000'000;
    // A stroke nests three levels (stroke, points, point) inside the document's one.
    static constexpr size_t MaxDepth = 64;
};

} // namespace quillora
