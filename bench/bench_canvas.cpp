// The canvas's hot paths at the phone size (1080 x 1080 RGBA, 4.67 MB), each to be read against BM_Memcpy, a plain
// copy of that buffer measured in the same run:
//   BM_PaintBucketPress   a full-canvas paint-bucket press: the copy of the buffer, the fill and its fill runs
//   BM_FloodFillOnly      the fill alone
//   BM_UndoSnapshot*      one undo snapshot after a stroke, and after a change of every pixel
//   BM_DrawCanvasColor    a new background with 50 snapshots held; BM_MemcpyTouched copies as many bytes as it
//                         must touch (the buffer and the history's pixels)
//   BM_FastForwardReplay  a 2,000-stroke, 200,000-point solo drawing replayed at once, against BM_ParseDrawing
//   BM_RewardPadReplay    the same drawing in the one frame of the solo reward pad (its replay player's Update)
//   BM_UndoHistoryMemory  the history's pixel bytes after 60 pencil strokes (counter "MB"; full copies: 238 MB)

#include "game/drawing/DiscPainter.h"
#include "game/drawing/DrawingDocumentWriter.h"
#include "game/drawing/DrawingPadV2.h"
#include "game/drawing/FillRunEncoder.h"
#include "game/drawing/FloodFill.h"
#include "game/drawing/LineData.h"
#include "game/drawing/PixelOps.h"
#include "game/drawing/SnapshotStore.h"
#include "game/drawing/UtilsDrawing.h"
#include "game/modes/solo/SoloDrawOpponentDrawing.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/gfx/Texture.h"
#include "engine/ui/RawImage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace quillora;
using engine::Color32;
using engine::Texture;

namespace {

constexpr int kSide = 1080;
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
// 1080 * 1080 * 4 = 4,665,600 bytes, the unit in which the throughput figures below are counted.
constexpr size_t kBufferBytes = size_t{kSide} * kSide * 4;

void BM_Memcpy(benchmark::State& state)
{
    // Both vectors are filled here, so their memory has been touched before timing starts and the
    // loop measures the copy alone.
    std::vector<uint8_t> from(kBufferBytes, 7), to(kBufferBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kBufferBytes);
        // Nothing reads the copy, so these two calls keep the compiler from dropping it as dead
        // work.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBufferBytes));
}
BENCHMARK(BM_Memcpy);

// A pencil stroke wandering over the canvas, as a player draws one: 100 samples a few pixels apart, discs on
// each and disc lines between those more than a radius apart. The history is told where it wrote, as the canvas
// tells it.
void WanderingStroke(Texture& canvas, std::mt19937& rng, Color32 colour, int radius, SnapshotStore& history)
{
    // Starts lie at least 60 pixels from the edges, and a step moves up to 14 pixels on each axis,
    // so at most about 19.8 pixels in all. With radius 6 some steps need a joining line and others
    // do not.
    std::uniform_real_distribution<float> start(60, kSide - 60), step(-14, 14);
    engine::Vec2 p{start(rng), start(rng)};
    for (int i = 0; i < 100; ++i) {
        const engine::Vec2 next{std::clamp(p.x + step(rng), 0.0f, kSide - 1.0f), std::clamp(p.y + step(rng), 0.0f, kSide - 1.0f)};
        DiscPainter::DrawCircle(canvas, static_cast<int>(next.x), static_cast<int>(next.y), radius, colour);
        if (engine::Vec2::Distance(p, next) > static_cast<float>(radius))
            DiscPainter::DrawLine(canvas, p, next, radius, colour);
        // The box spans both ends of the step, widened by the radius: from (100, 200) to (110,
        // 195) with radius 6 it is (94, 189) to (116, 206). Near an edge it reaches past the
        // canvas, down to -6 for that radius, and is passed on unclipped. Drawing outside the
        // marked box would leave the history unaware of those pixels.
        history.MarkChanged(static_cast<int>(std::min(p.x, next.x)) - radius, static_cast<int>(std::min(p.y, next.y)) - radius,
                            static_cast<int>(std::max(p.x, next.x)) + radius, static_cast<int>(std::max(p.y, next.y)) + radius);
        p = next;
    }
}

void BM_PaintBucketPress(benchmark::State& state)
{
    Texture canvas(kSide, kSide, kWhite);
    FloodFill fill;
    bool red = true;
    for (auto _ : state) {
        // The colour alternates because a fill needs something to change: white turns red, then
        // red turns blue, then blue turns red. The canvas is one colour at each press, so the fill
        // from the centre covers all of it.
        fill.Fill(canvas, 540, 540, red ? kRed : kBlue);
        const auto runs = FillRunEncoder::Encode(FillRunEncoder::GetFilledPoints(canvas.Pixels(), fill, kSide, kSide), 1.0f);
        benchmark::DoNotOptimize(runs.size());
        red = !red;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBufferBytes));
}
BENCHMARK(BM_PaintBucketPress);

void BM_FloodFillOnly(benchmark::State& state)
{
    Texture canvas(kSide, kSide, kWhite);
    FloodFill fill;
    bool red = true;
    for (auto _ : state) {
        // FillRegion is called here instead of Fill, and no runs are encoded, so the difference
        // from BM_PaintBucketPress is the cost of the rest of the press.
        fill.FillRegion(canvas, 540, 540, red ? kRed : kBlue);
        benchmark::ClobberMemory();
        red = !red;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBufferBytes));
}
BENCHMARK(BM_FloodFillOnly);

void BM_UndoSnapshotAfterStroke(benchmark::State& state)
{
    Texture canvas(kSide, kSide, kWhite);
    SnapshotStore store;
    // The history needs its first snapshot before the loop, so that each Push is measured against
    // an earlier state.
    store.Reset(canvas);
    std::mt19937 rng(3102);
    for (auto _ : state) {
        // The stroke is drawn with the clock stopped, which leaves Push as the timed work. The
        // fixed seed makes the strokes repeat from run to run.
        state.PauseTiming();
        WanderingStroke(canvas, rng, Color32(static_cast<uint8_t>(rng()), 40, 90, 255), 6, store);
        state.ResumeTiming();
        store.Push(canvas);
    }
    // The whole buffer is counted although a stroke changes only part of it, so the rate can be
    // set beside BM_Memcpy: a higher one means the snapshot took less time than a full copy.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBufferBytes));
}
BENCHMARK(BM_UndoSnapshotAfterStroke);

void BM_UndoSnapshotAfterFullChange(benchmark::State& state)
{
    Texture canvas(kSide, kSide, kWhite);
    SnapshotStore store;
    store.Reset(canvas);
    bool red = true;
    for (auto _ : state) {
        state.PauseTiming();
        canvas.Fill(red ? kRed : kBlue);
        // Fill writes to the texture without telling the store, so the change has to be reported
        // by hand. Alternating the two colours makes the pixels really differ from the previous
        // snapshot.
        store.MarkAllChanged();
        red = !red;
        state.ResumeTiming();
        store.Push(canvas);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBufferBytes));
}
BENCHMARK(BM_UndoSnapshotAfterFullChange);

// A canvas with 50 strokes and a full history (51 snapshots), as the player leaves it before changing the
// background.
struct HistoryScene {
    Texture canvas{kSide, kSide, kWhite};
    SnapshotStore store;
    HistoryScene()
    {
        // Reset gives the first snapshot and the 50 pushes below the others, hence 51.
        store.Reset(canvas);
        std::mt19937 rng(3103);
        for (int s = 0; s < 50; ++s) {
            // The green value runs from 0 to 49 * 5 = 245 and so fits a byte. No stroke colour
            // equals white or blue, so swapping those two for the background leaves the strokes
            // alone.
            WanderingStroke(canvas, rng, Color32(20, static_cast<uint8_t>(s * 5), 60, 255), 6, store);
            store.Push(canvas);
        }
    }
    size_t TouchedBytes() const { return kBufferBytes + store.Bytes(); }
};

HistoryScene& History()
{
    // Built on the first call and then shared by BM_DrawCanvasColor and BM_MemcpyTouched, so both
    // count the same canvas and history. Both fetch it ahead of their timed loops, which keeps the
    // 50 strokes out of the results.
    static HistoryScene scene;
    return scene;
}

void BM_DrawCanvasColor(benchmark::State& state)
{
    HistoryScene& scene = History();
    bool toBlue = true;
    for (auto _ : state) {
        // What DrawCanvasColor does to the pixels: the buffer, then every snapshot.
        const Color32 from = toBlue ? kWhite : kBlue, to = toBlue ? kBlue : kWhite;
        PixelOps::ReplaceColor(scene.canvas.Pixels(), from, to);
        scene.store.Replace(from, to);
        benchmark::ClobberMemory();
        // The direction turns around so that the next pass finds the colour this one wrote.
        toBlue = !toBlue;
    }
    state.counters["touchedMB"] = static_cast<double>(scene.TouchedBytes()) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * scene.TouchedBytes()));
}
BENCHMARK(BM_DrawCanvasColor);

void BM_MemcpyTouched(benchmark::State& state)
{
    // The copy is sized from the shared scene, so it follows by itself when the store comes to
    // hold more or fewer bytes.
    const size_t bytes = History().TouchedBytes();
    std::vector<uint8_t> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.counters["touchedMB"] = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_MemcpyTouched);


// ---- replay

const std::string& LongDrawing()
{
    // Built once and kept, so parsing and both replays work on the same text.
    static const std::string text = [] {
        std::mt19937 rng(31101);
        std::uniform_int_distribution<int> start(0, 799), step(-6, 6);
        const char* types[] = {"pencil", "pencil", "pencil", "magic", "spray"};
        const char* colours[] = {"#000000", "#e63946", "#1d3557", "#457b9d", "#fcbf49"};
        const float thicknesses[] = {0.007f, 0.022f, 0.037f, 0.074f, 0.148f, 0.296f};
        engine::Json list = engine::Json::array();
        // 2,000 strokes of 100 points make the 200,000 points. Type and colour share the index s %
        // 5, giving 1,200 pencil, 400 magic and 400 spray strokes; thickness goes by s % 6, so the
        // combinations repeat after 30 strokes.
        for (int s = 0; s < 2000; ++s) {
            LineData line;
            line.Type = types[s % 5];
            line.ColorCode = colours[s % 5];
            line.LineThickness = thicknesses[s % 6];
            line.Duration = 1.5f;
            int x = start(rng), y = start(rng);
            for (int p = 0; p < 100; ++p) {
                // Clamping keeps a walk that reaches the border inside 0 to 799, the range the
                // replay scale below expects.
                x = std::clamp(x + step(rng), 0, 799);
                y = std::clamp(y + step(rng), 0, 799);
                line.Points.push_back({x, y});
            }
            list.push_back(DrawingDocumentWriter::StrokeText(DrawingDocumentWriter::StrokeObject(line)));
        }
        DrawingDocumentWriter::AppendCanvasEntry(list, "#ffffff", "#FFFFFF");
        return DrawingDocumentWriter::DocumentText(list);
    }();
    return text;
}

void BM_ParseDrawing(benchmark::State& state)
{
    for (auto _ : state) {
        auto drawing = Utils::ParseJsonDrawingDataText(LongDrawing());
        benchmark::DoNotOptimize(drawing.HasDrawing());
    }
}
BENCHMARK(BM_ParseDrawing)->Unit(benchmark::kMillisecond);

DrawingPadV2& ViewerPad()
{
    // The benchmark library may call a benchmark function several times, so the pad is made once
    // and reused. Log echo is turned off first, which keeps log lines out of the printed results.
    static DrawingPadV2* pad = [] {
        engine::Log::SetEchoToStderr(false);
        auto& object = engine::GameObject::Create("DrawingPadV2");
        object.AddComponent<engine::RawImage>();
        auto& canvas = object.AddComponent<DrawingPadV2>();
        canvas.IsUserDrawEnabled = false;
        return &canvas;
    }();
    return *pad;
}

void BM_FastForwardReplay(benchmark::State& state)
{
    // Parsed outside the loop, so the replay time holds no parsing; BM_ParseDrawing gives that
    // part separately.
    auto parsed = Utils::ParseJsonDrawingDataText(LongDrawing());
    if (!parsed) {
        state.SkipWithError("the drawing did not parse");
        return;
    }
    const DrawingData& drawing = *parsed;
    DrawingPadV2& pad = ViewerPad();
    // Stretches the drawing's coordinates to the canvas: 799 / 0.74 is about 1079.7, just inside
    // the 1080-pixel side.
    const float scale = 1 / 0.74f;
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass starts from a cleared pad, and the clearing is not timed.
        pad.OnClearButtonClicked();
        state.ResumeTiming();
        pad.DrawCanvasColor(drawing.CanvasColorCode);
        for (const LineData& line : drawing.Lines) {
            // Mode, size, colour and sticker are pad state that the points then draw with, so they
            // are set before the stroke's first point.
            pad.SetDrawMode(line.Type);
            pad.SetBrushSizeOnThicknessWithModifier(line.LineThickness, 1);
            pad.SetLineColor(line.ColorCode);
            pad.SetSticker(line.Sticker);
            // Points into the parsed drawing, which outlives the loop; null tells the pad that the
            // stroke carries no fill runs.
            const engine::Json* runs = line.FilledPoints ? &*line.FilledPoints : nullptr;
            for (size_t i = 0; i < line.Points.size(); ++i)
                pad.DrawPointForViewFastForward(static_cast<float>(line.Points[i].x) * scale,
                                                static_cast<float>(line.Points[i].y) * scale, i == 0,
                                                line.OldPaintColor, runs, line.AreaId, scale);
        }
        // Called once after the last stroke, not per point, so a pass pays for one texture update.
        pad.UpdateTexture();
    }
}
BENCHMARK(BM_FastForwardReplay)->Unit(benchmark::kMillisecond);

void BM_RewardPadReplay(benchmark::State& state)
{
    auto parsed = Utils::ParseJsonDrawingDataText(LongDrawing());
    if (!parsed) {
        state.SkipWithError("the drawing did not parse");
        return;
    }
    static SoloDrawOpponentDrawing* replay = [] {
        engine::Log::SetEchoToStderr(false);
        auto& object = engine::GameObject::Create("RewardPad");
        object.AddComponent<engine::RawImage>();
        auto& canvas = object.AddComponent<DrawingPadV2>();
        canvas.IsUserDrawEnabled = false;
        auto& player = object.AddComponent<SoloDrawOpponentDrawing>();
        player.drawingPadType = SoloDrawOpponentDrawing::DrawingPadType::Reward;
        player.scalingFactor = 1 / 0.74f;
        return &player;
    }();
    DrawingPadV2& pad = *replay->gameObject().GetComponent<DrawingPadV2>();
    for (auto _ : state) {
        state.PauseTiming();
        pad.OnClearButtonClicked();
        // ReplayDrawing is given the pointer for good, so each pass gets a fresh copy, made with
        // the clock stopped, and the parsed original stays whole for the next.
        auto drawing = std::make_shared<DrawingData>(*parsed);
        state.ResumeTiming();
        replay->ReplayDrawing(std::move(drawing));
        replay->Update();
        // A single Update must finish the drawing. If it does not, the run is reported as an
        // error, since its time would cover only part of the work.
        if (!replay->allDone)
            state.SkipWithError("the replay did not finish in one frame");
    }
}
BENCHMARK(BM_RewardPadReplay)->Unit(benchmark::kMillisecond);

// ---- memory

void BM_UndoHistoryMemory(benchmark::State& state)
{
    size_t bytes = 0;
    for (auto _ : state) {
        // Canvas, history and random seed start afresh in each pass, so the peak does not depend
        // on earlier passes.
        Texture canvas(kSide, kSide, kWhite);
        SnapshotStore store;
        store.Reset(canvas);
        std::mt19937 rng(3105);
        size_t peak = 0;
        for (int s = 0; s < 60; ++s) {
            WanderingStroke(canvas, rng, Color32(static_cast<uint8_t>(s * 4), 30, 200, 255), 6, store);
            store.Push(canvas);
            // The peak is kept because 60 strokes exceed the snapshot limit: old snapshots drop
            // out on the way, and the last size need not be the largest.
            peak = std::max(peak, store.Bytes());
        }
        bytes = peak;
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    // What the history would take if each snapshot were a full copy: 51 * 4,665,600 bytes, about
    // 238 MB.
    state.counters["fullCopiesMB"] = static_cast<double>(SnapshotStore::kMaxSnapshots * kBufferBytes) / 1e6;
}
// One pass is enough, as the result is a byte count from a fixed seed and not a time to be
// averaged.
BENCHMARK(BM_UndoHistoryMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
