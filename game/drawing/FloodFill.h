#pragma once

#include "engine/gfx/Color32.h"
#include "engine/gfx/Texture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillora {

// The paint bucket: fills the 4-connected region around a seed pixel whose pixels are within 25 of the seed in
// every channel (alpha included). Magic-pen pixels (alpha 254) stop a fill unless it starts on one. The seed itself
// is painted only when a neighbour qualifies, so a lone pixel stays as it was. Iterative, so a full-canvas fill
// needs no deep stack.
class FloodFill {
public:
    static constexpr int kThreshold = 25;

    // Whether the two channel values differ by at most the threshold.
    static bool CompareThreshold(uint8_t a, uint8_t b) { return (a > b ? a - b : b - a) <= kThreshold; }

    // Fills from (x, y) with paint. Before filling it keeps a copy of the canvas and the seed's RGB as six
    // upper-case hex digits; a seed that already has exactly the paint colour paints nothing. Returns whether
    // any pixel was painted.
    bool Fill(engine::Texture& canvas, int x, int y, engine::Color32 paint);
    // The fill itself, without the copy and the seed colour: what Fill does after taking them.
    bool FillRegion(engine::Texture& canvas, int x, int y, engine::Color32 paint);

    // Taken by the last Fill.
    const std::vector<engine::Color32>& OldPixels() const { return oldPixels_; }
    const std::string& OldColorHex() const { return oldColorHex_; }
    // Rows of the last fill that hold painted pixels: the lowest and highest row, and per row the columns
    // between the leftmost and rightmost painted pixel (xMin > xMax for a row without any).
    int PaintedRowMin() const { return rowMin_; }
    int PaintedRowMax() const { return rowMax_; }
    int PaintedColumnMin(int row) const { return columnMin_[static_cast<size_t>(row)]; }
    int PaintedColumnMax(int row) const { return columnMax_[static_cast<size_t>(row)]; }

private:
    struct Seed {
        int x, y;
    };

    std::vector<engine::Color32> oldPixels_;
    std::string oldColorHex_;
    std::vector<uint8_t> visited_;
    std::vector<Seed> stack_;
    struct SpanEntry {
        int y, left, right, dy;
    };
    std::vector<SpanEntry> entries_;
    std::vector<int> columnMin_, columnMax_;
    int rowMin_ = 0, rowMax_ = -1;
};

} // namespace quillora
