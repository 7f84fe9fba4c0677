/*
 * Keeps a history of canvas images as grids of tiles, where neighbouring snapshots share the tiles
 * that did not change. Reset lays out the grid and copies the whole canvas; after that, drawing
 * code reports touched areas through MarkChanged, and Push copies just the marked tiles whose
 * pixels really differ. The marks describe the canvas against the newest snapshot, so pushing
 * clears them and popping sets them all. Restore writes one snapshot back, and Replace recolours
 * the history in place.
 */
#include "game/drawing/SnapshotStore.h"

#include "game/drawing/PixelOps.h"

#include <algorithm>
#include <cstring>

namespace quillora {

using engine::Color32;

void SnapshotStore::Layout(const engine::Texture& canvas)
{
    width_ = canvas.width();
    height_ = canvas.height();
    // Rounded up so a partial tile covers the remainder: with a side of 64, a width of 130 would
    // give (130 + 63) / 64 = 3 columns, the last 2 pixels wide.
    tilesX_ = (width_ + kTileSide - 1) / kTileSide;
    tilesY_ = (height_ + kTileSide - 1) / kTileSide;
    changed_.assign(static_cast<size_t>(tilesX_) * static_cast<size_t>(tilesY_), 0);
}

// Both corners are inclusive. The rectangle may reach past the canvas, and one wholly outside
// marks nothing.
void SnapshotStore::MarkChanged(int x0, int y0, int x1, int y1)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_ - 1);
    y1 = std::min(y1, height_ - 1);
    if (x0 > x1 || y0 > y1)
        return;
    // Whole tiles are marked, a run per tile row: with a side of 64, x from 60 to 70 would touch
    // columns 0 and 1, so 1 - 0 + 1 = 2 flags.
    for (int ty = y0 / kTileSide; ty <= y1 / kTileSide; ++ty)
        std::memset(&changed_[static_cast<size_t>(ty) * static_cast<size_t>(tilesX_) + static_cast<size_t>(x0 / kTileSide)],
                    1, static_cast<size_t>(x1 / kTileSide - x0 / kTileSide + 1));
}

void SnapshotStore::MarkAllChanged() { std::fill(changed_.begin(), changed_.end(), uint8_t{1}); }

std::shared_ptr<SnapshotStore::Tile> SnapshotStore::CopyTile(const engine::Texture& canvas, int tx, int ty) const
{
    const int x0 = tx * kTileSide, y0 = ty * kTileSide;
    const int w = std::min(kTileSide, width_ - x0), h = std::min(kTileSide, height_ - y0);
    constexpr size_t kFullTile = static_cast<size_t>(kTileSide) * kTileSide;
    constexpr size_t kMaxSpare = 4096;
    // When the last snapshot holding a tile lets go, its pixel buffer goes to the spare list for
    // the next copy, or is freed once the list is full.
    std::shared_ptr<Tile> tile(new Tile, [spare = spare_](Tile* dropped) {
        if (spare->size() < kMaxSpare)
            spare->push_back(std::move(dropped->pixels));
        delete dropped;
    });
    // The buffer may be larger than an edge tile needs, so the count records how many pixels are
    // in use.
    tile->count = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (!spare_->empty()) {
        tile->pixels = std::move(spare_->back());
        spare_->pop_back();
    } else {
        tile->pixels = std::make_unique_for_overwrite<Color32[]>(kFullTile);  // any tile fits
    }
    // Rows are packed at the tile's own width, not the full side; TileEquals and Restore rely on
    // the same packing.
    for (int r = 0; r < h; ++r)
        std::memcpy(tile->pixels.get() + static_cast<size_t>(r) * static_cast<size_t>(w), canvas.Row(y0 + r) + x0,
                    static_cast<size_t>(w) * sizeof(Color32));
    return tile;
}

bool SnapshotStore::TileEquals(const Tile& tile, const engine::Texture& canvas, int tx, int ty) const
{
    const int x0 = tx * kTileSide, y0 = ty * kTileSide;
    const int w = std::min(kTileSide, width_ - x0), h = std::min(kTileSide, height_ - y0);
    for (int r = 0; r < h; ++r)
        if (std::memcmp(tile.pixels.get() + static_cast<size_t>(r) * static_cast<size_t>(w), canvas.Row(y0 + r) + x0,
                        static_cast<size_t>(w) * sizeof(Color32)) != 0)
            return false;
    return true;
}

void SnapshotStore::Reset(const engine::Texture& canvas)
{
    snapshots_.clear();
    Layout(canvas);
    Snapshot snapshot;
    snapshot.reserve(static_cast<size_t>(tilesX_) * static_cast<size_t>(tilesY_));
    for (int ty = 0; ty < tilesY_; ++ty)
        for (int tx = 0; tx < tilesX_; ++tx)
            snapshot.push_back(CopyTile(canvas, tx, ty));
    snapshots_.push_back(std::move(snapshot));
}

void SnapshotStore::Push(const engine::Texture& canvas)
{
    // A first push or a resized canvas starts the history over, since older tiles would not match
    // the new grid.
    if (snapshots_.empty() || canvas.width() != width_ || canvas.height() != height_) {
        Reset(canvas);
        return;
    }
    if (snapshots_.size() >= kMaxSnapshots)
        snapshots_.pop_front();
    const Snapshot& newest = snapshots_.back();
    Snapshot snapshot;
    snapshot.reserve(newest.size());
    for (int ty = 0; ty < tilesY_; ++ty)
        for (int tx = 0; tx < tilesX_; ++tx) {
            const size_t i = static_cast<size_t>(ty) * static_cast<size_t>(tilesX_) + static_cast<size_t>(tx);
            const auto& tile = newest[i];
            // An unmarked tile is shared without looking at its pixels, so a change that was never
            // marked would be missing from the snapshot. A marked tile that still compares equal
            // is shared too.
            snapshot.push_back(!changed_[i] || TileEquals(*tile, canvas, tx, ty) ? tile : CopyTile(canvas, tx, ty));
        }
    snapshots_.push_back(std::move(snapshot));
    std::fill(changed_.begin(), changed_.end(), uint8_t{0});
}

void SnapshotStore::PopNewest()
{
    if (!snapshots_.empty())
        snapshots_.pop_back();
    // The marks were relative to the snapshot just removed, so every tile must be compared at the
    // next push.
    MarkAllChanged();
}

// Index 0 is the oldest snapshot. An index out of range or a canvas of another size leaves the
// canvas untouched, and the change marks are not updated here.
void SnapshotStore::Restore(size_t index, engine::Texture& canvas) const
{
    if (index >= snapshots_.size() || canvas.width() != width_ || canvas.height() != height_)
        return;
    const Snapshot& snapshot = snapshots_[index];
    for (int ty = 0; ty < tilesY_; ++ty)
        for (int tx = 0; tx < tilesX_; ++tx) {
            const Tile& tile = *snapshot[static_cast<size_t>(ty) * static_cast<size_t>(tilesX_) + static_cast<size_t>(tx)];
            const int x0 = tx * kTileSide, y0 = ty * kTileSide;
            const int w = std::min(kTileSide, width_ - x0), h = std::min(kTileSide, height_ - y0);
            for (int r = 0; r < h; ++r)
                std::memcpy(canvas.Row(y0 + r) + x0, tile.pixels.get() + static_cast<size_t>(r) * static_cast<size_t>(w),
                            static_cast<size_t>(w) * sizeof(Color32));
        }
}

// Leaves the canvas alone, so the caller has to recolour it likewise or mark it changed, or the
// next push may share tiles that no longer match. A fresh epoch makes all earlier marks stale
// without a clearing pass.
void SnapshotStore::Replace(Color32 from, Color32 to)
{
    // A tile shared by several snapshots is one tile: it is recoloured once, and stays shared.
    const uint64_t epoch = ++markEpoch_;
    for (const Snapshot& snapshot : snapshots_)
        for (const auto& tile : snapshot) {
            if (tile->mark == epoch)
                continue;
            tile->mark = epoch;
            PixelOps::ReplaceColor(tile->Pixels(), from, to);
        }
}

// Counts a shared tile once, by its used pixels; spare buffers and the unused part of edge buffers
// are left out.
size_t SnapshotStore::Bytes() const
{
    const uint64_t epoch = ++markEpoch_;
    size_t bytes = 0;
    for (const Snapshot& snapshot : snapshots_)
        for (const auto& tile : snapshot)
            if (tile->mark != epoch) {
                tile->mark = epoch;
                bytes += tile->count * sizeof(Color32);
            }
    return bytes;
}

} // namespace quillora
