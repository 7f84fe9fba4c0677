#pragma once

#include "engine/gfx/Color32.h"
#include "engine/gfx/Texture.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace quillora {

// Discs of one colour gathered to be painted together. A pencil stroke replayed at once lays a disc on every point
// and along every segment, each mostly over the one before. The batch keeps, per canvas row, the stretch its discs
// cover so far; a piece that does not touch the stretch has the stretch painted and starts the next one. As every
// piece is the same colour, the result is that of painting the discs one by one, with each pixel written about
// once.
class DiscBatch {
public:
    bool Empty() const { return touched_.empty(); }
    engine::Color32 Colour() const { return colour_; }

    // The disc of DiscPainter::DrawCircle, in this colour; a batch holds one colour, so a caller paints it first
    // when the colour changes. The canvas is where stretches are painted when they are cut off.
    void Add(engine::Texture& canvas, int x, int y, int radius, engine::Color32 colour);

    struct Bounds {
        int x0, y0, x1, y1;
    };
    // Paints what is held, empties the batch and tells where it painted since it was last empty (none when it
    // held nothing).
    std::optional<Bounds> Paint(engine::Texture& canvas);
    void Clear();

private:
    struct Stretch {
        int from = 0, to = -1;
    };
    void PaintStretch(engine::Texture& canvas, int row, Stretch stretch);

    std::vector<Stretch> rows_;
    std::vector<int> touched_;
    engine::Color32 colour_{};
    uint32_t word_ = 0;
    Bounds bounds_{0, 0, -1, -1};
};

} // namespace quillora
