#pragma once

#include "engine/gfx/Color32.h"
#include "engine/json/Json.h"

#include <span>
#include <utility>
#include <vector>

namespace quillora {

class FloodFill;

// The recording side of fill runs: which pixels a fill changed, and how they are written in pad units.
class FillRunEncoder {
public:
    // [first column, last column] in texture pixels.
    using Span = std::pair<int, int>;
    // One entry per texture row, bottom row first.
    using RowSpans = std::vector<std::vector<Span>>;

    // A span starts at a pixel whose RGB differs from the same pixel before the fill (alpha is not compared) and
    // runs right while the next pixel's RGB equals the span's first pixel's, changed or not.
    static RowSpans GetFilledPoints(std::span<const engine::Color32> current, std::span<const engine::Color32> before,
                                    int width, int height);
    // The same, scanning only where the fill painted: every changed pixel is a painted one, and a span that starts
    // there may still run on beyond the painted columns.
    static RowSpans GetFilledPoints(std::span<const engine::Color32> current, const FloodFill& fill, int width,
                                    int height);

    // The fill runs object: keys "_r" (one pad row) or "a_b" (rows a to b) in ascending row order, values the
    // spans in pad units ("0_12,60_79"). Of several texture rows on one pad row only the lowest is kept; equal
    // neighbouring rows are grouped. Empty when no row has a span.
    static engine::Json Encode(const RowSpans& rows, float pointScalingFactor);

    // Same number of keys, and every key of a is in b with the same value text.
    static bool IsSameFilledPoints(const engine::Json& a, const engine::Json& b);
};

} // namespace quillora
