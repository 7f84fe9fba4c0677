#pragma once

#include "engine/gfx/Color32.h"
#include "engine/gfx/Texture.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

namespace quillora {

// The undo history of a canvas: up to kMaxSnapshots whole-canvas snapshots, oldest first. Each snapshot is a grid
// of tiles, and a tile equal to the same tile of the snapshot before it is shared rather than copied, so a stroke
// costs only the tiles it touched. A snapshot reads back exactly as the canvas was when it was pushed.
//
// The canvas's owner reports where it wrote (MarkChanged) between pushes: Push compares and copies only the tiles
// marked since the newest snapshot and shares every other one as it is. A write that is not reported would be
// lost from the history, so an owner that cannot tell where it wrote calls MarkAllChanged.
class SnapshotStore {
public:
    static constexpr int kTileSide = 32;
    static constexpr size_t kMaxSnapshots = 51;

    // The history becomes one snapshot of the canvas.
    void Reset(const engine::Texture& canvas);
    // Appends a snapshot of the canvas, dropping the oldest first while kMaxSnapshots are held. A canvas of
    // another size than the history's starts the history again with this snapshot.
    void Push(const engine::Texture& canvas);
    // Forgets the newest snapshot. The canvas is then taken to differ anywhere from the new newest one.
    void PopNewest();

    // The canvas's pixels in columns x0..x1 and rows y0..y1 (inclusive, cut to the canvas) may have changed since
    // the newest snapshot.
    void MarkChanged(int x0, int y0, int x1, int y1);
    void MarkAllChanged();

    size_t Count() const { return snapshots_.size(); }
    // Copies snapshot index (0 = oldest) into the canvas, which has the history's size.
    void Restore(size_t index, engine::Texture& canvas) const;
    // Replaces every pixel equal to from (all four bytes) by to, in every snapshot.
    void Replace(engine::Color32 from, engine::Color32 to);

    // Bytes of pixels held, each shared tile counted once.
    size_t Bytes() const;

private:
    struct Tile {
        std::unique_ptr<engine::Color32[]> pixels;  // left uninitialised until copied into
        size_t count = 0;
        mutable uint64_t mark = 0;
        std::span<engine::Color32> Pixels() const { return {pixels.get(), count}; }
    };
    using Snapshot = std::vector<std::shared_ptr<Tile>>;

    std::shared_ptr<Tile> CopyTile(const engine::Texture& canvas, int tx, int ty) const;
    bool TileEquals(const Tile& tile, const engine::Texture& canvas, int tx, int ty) const;
    void Layout(const engine::Texture& canvas);

    // Pixel buffers of dropped tiles, kept for the next copies: the history turns over a snapshot per stroke once
    // full, and fresh memory for every copy would cost a page fault per tile. Declared before the snapshots so it
    // outlives them.
    std::shared_ptr<std::vector<std::unique_ptr<engine::Color32[]>>> spare_ =
        std::make_shared<std::vector<std::unique_ptr<engine::Color32[]>>>();
    std::deque<Snapshot> snapshots_;
    std::vector<uint8_t> changed_;  // per tile, since the newest snapshot
    int width_ = 0, height_ = 0, tilesX_ = 0, tilesY_ = 0;
    mutable uint64_t markEpoch_ = 0;
};

} // namespace quillora
