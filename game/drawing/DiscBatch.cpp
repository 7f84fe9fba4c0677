/*
 * Holds back same-coloured discs as one pending column stretch per canvas row and writes pixels
 * when a stretch is cut off or the batch is painted. touched_ lists the rows holding a stretch, so
 * Paint and Clear reset just those rows instead of the whole canvas height.
 */
#include "game/drawing/DiscBatch.h"

#include "game/drawing/DiscPainter.h"

#include <algorithm>
#include <cstring>

namespace quillora {

void DiscBatch::PaintStretch(engine::Texture& canvas, int row, Stretch stretch)
{
    auto* line = reinterpret_cast<uint32_t*>(canvas.Row(row));
    // Both ends are inclusive, hence the + 1: 3 to 5 writes three pixels.
    std::fill(line + stretch.from, line + stretch.to + 1, word_);
}

void DiscBatch::Add(engine::Texture& canvas, int x, int y, int radius, engine::Color32 colour)
{
    if (rows_.size() != static_cast<size_t>(canvas.height()))
        rows_.assign(static_cast<size_t>(std::max(canvas.height(), 0)), Stretch{});
    if (touched_.empty()) {
        colour_ = colour;
        std::memcpy(&word_, &colour, sizeof word_);
        // Starts inverted, so the first piece sets all four sides.
        bounds_ = {canvas.width(), canvas.height(), -1, -1};
    }
    DiscPainter::ForEachDiscRow(canvas.width(), canvas.height(), x, y, radius, [&](int row, int from, int to) {
        Stretch& held = rows_[static_cast<size_t>(row)];
        if (held.from > held.to) {
            touched_.push_back(row);
            // Adjacent counts as touching: with 3..7 held, 8..10 extends it to 3..10, but 9..10
            // would leave a gap at 8, so 3..7 is painted and 9..10 held.
            held = {from, to};
        } else if (from <= held.to + 1 && to >= held.from - 1) {
            held.from = std::min(held.from, from);
            held.to = std::max(held.to, to);
        } else {
            PaintStretch(canvas, row, held);
            held = {from, to};
        }
        bounds_.x0 = std::min(bounds_.x0, from);
        bounds_.x1 = std::max(bounds_.x1, to);
        bounds_.y0 = std::min(bounds_.y0, row);
        bounds_.y1 = std::max(bounds_.y1, row);
    });
}

std::optional<DiscBatch::Bounds> DiscBatch::Paint(engine::Texture& canvas)
{
    if (touched_.empty())
        return std::nullopt;
    for (int row : touched_) {
        PaintStretch(canvas, row, rows_[static_cast<size_t>(row)]);
        rows_[static_cast<size_t>(row)] = Stretch{};
    }
    touched_.clear();
    return bounds_;
}

void DiscBatch::Clear()
{
    for (int row : touched_)
        rows_[static_cast<size_t>(row)] = Stretch{};
    touched_.clear();
}

} // namespace quillora
