/*
 * Times PNG encoding and decoding, texture blits, rectangle fills and text drawing, all on
 * in-memory textures. Each benchmark prepares its inputs before its timed loop, so only the work
 * inside the loop is measured. The encode, decode and blit benchmarks share one generated page,
 * which SharedDrawing builds on first use. Random input comes from generators with fixed seeds, so
 * repeated runs of one build work on the same data.
 */
#include "engine/gfx/Font.h"
#include "engine/gfx/Picture.h"
#include "engine/gfx/Raster.h"
#include "engine/gfx/TextLayout.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <cmath>
#include <random>
#include <string>

using namespace engine;

namespace {

// The page is as wide as the 1080-pixel framebuffer below, so the unscaled blit fills whole rows.
constexpr int kSide = 1080;

// Something like a player's drawing: a white page, a few filled areas and many soft round-brush strokes.
Texture Drawing()
{
    Texture page(kSide, kSide, Color32(255, 255, 255, 255));
    std::mt19937 rng(20240611);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const Color32 palette[] = {{20, 20, 20, 255},   {230, 57, 70, 255},  {29, 53, 87, 255},  {69, 123, 157, 255},
                               {252, 191, 73, 255}, {42, 157, 143, 255}, {244, 162, 97, 255}, {131, 56, 236, 255}};
    Raster raster(page);
    // The values inside the braces are drawn left to right, so the seed fixes each rectangle. One
    // may reach 800 + 300 = 1100, past the page edge at 1080, and FillRect has to cope with the
    // overhang.
    for (int i = 0; i < 6; ++i)
        raster.FillRect({uniform(0, 800), uniform(0, 800), uniform(80, 300), uniform(80, 300)},
                        Color::FromColor32(palette[i % 8]));

    // Blends one round dab into the page. The box around it is clamped to the page first, because
    // the writes through Row have no bounds check of their own here.
    auto stamp = [&](float cx, float cy, float radius, Color32 c) {
        const int x0 = std::max(0, static_cast<int>(cx - radius - 1)), x1 = std::min(kSide - 1, static_cast<int>(cx + radius + 1));
        const int y0 = std::max(0, static_cast<int>(cy - radius - 1)), y1 = std::min(kSide - 1, static_cast<int>(cy + radius + 1));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                // Coverage falls from 1 to 0 over one pixel at the rim: with radius 5, a distance
                // of 4.5 gives 1, 5 gives 0.5 and 5.5 gives 0.
                const float cover = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
                if (cover <= 0)
                    continue;
                Color32& p = page.Row(y)[x];
                // The difference may be negative, which darkens the channel: from 255 towards 20
                // at cover 0.5 gives 137. Alpha is left alone, so the page stays opaque.
                p.r = static_cast<uint8_t>(p.r + (c.r - p.r) * cover);
                p.g = static_cast<uint8_t>(p.g + (c.g - p.g) * cover);
                p.b = static_cast<uint8_t>(p.b + (c.b - p.b) * cover);
            }
    };
    // Makes 60 strokes of 160 dabs each. A step is half a radius long, so neighbouring dabs
    // overlap into a continuous line, and the small random turns make it wander.
    for (int s = 0; s < 60; ++s) {
        float x = uniform(50, 1030), y = uniform(50, 1030), heading = uniform(0, 6.283f);
        const float radius = uniform(2, 14);
        const Color32 c = palette[s % 8];
        for (int step = 0; step < 160; ++step) {
            heading += uniform(-0.25f, 0.25f);
            x = std::clamp(x + std::cos(heading) * radius * 0.5f, 0.0f, kSide - 1.0f);
            y = std::clamp(y + std::sin(heading) * radius * 0.5f, 0.0f, kSide - 1.0f);
            stamp(x, y, radius, c);
        }
    }
    return page;
}

const Texture& SharedDrawing()
{
    static const Texture drawing = Drawing();
    return drawing;
}

void BM_EncodePngDrawing(benchmark::State& state)
{
    // Converted outside the loop, so the figure covers encoding alone.
    const Picture image = Picture::FromTexture(SharedDrawing());
    size_t bytes = 0;
    for (auto _ : state) {
        auto png = Picture::EncodePng(image, Channels::RGB);
        bytes = png->size();
        benchmark::DoNotOptimize(png);
    }
    state.counters["png_kB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_EncodePngDrawing)->Unit(benchmark::kMillisecond);

void BM_DecodePngDrawing(benchmark::State& state)
{
    // Encoded once up front; the loop decodes the same bytes again and again.
    const Bytes png = Picture::EncodePng(Picture::FromTexture(SharedDrawing()), Channels::RGB).value();
    for (auto _ : state) {
        auto image = Picture::Decode(png);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_DecodePngDrawing)->Unit(benchmark::kMillisecond);

// The drawing canvas blitted onto a phone-sized framebuffer: arg 0 unscaled, 1 scaled point, 2 scaled bilinear.
void BM_DrawTexture1080(benchmark::State& state)
{
    const Texture& drawing = SharedDrawing();
    Texture fb(1080, 1920, Color32(0, 0, 0, 255));
    Raster raster(fb);
    const bool scaled = state.range(0) > 0;
    const FilterMode filter = state.range(0) == 2 ? FilterMode::Bilinear : FilterMode::Point;
    const Rect src{0, 0, kSide, kSide};
    // The unscaled page is centred vertically, (1920 - 1080) / 2 = 420. The scaled one shrinks
    // 1080 to 1000 and starts at a fractional position, so source and target pixels do not line
    // up.
    const Rect dst = scaled ? Rect{40.5f, 400.25f, 1000, 1000} : Rect{0, 420, kSide, kSide};
    for (auto _ : state) {
        raster.DrawTexture(drawing, src, dst, Color::white, filter);
        // Makes the compiler treat the framebuffer writes as observed, so it cannot drop them.
        benchmark::ClobberMemory();
    }
    // Counts target pixels: 1,166,400 per iteration unscaled and 1,000,000 scaled.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(dst.width * dst.height));
}
BENCHMARK(BM_DrawTexture1080)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_FillRect200Widgets(benchmark::State& state)
{
    Texture fb(1080, 1920, Color32(0, 0, 0, 255));
    Raster raster(fb);
    std::mt19937 rng(7);
    std::vector<std::pair<Rect, Color>> rects;
    // The largest corner is 800 + 260 = 1060 by 1800 + 110 = 1910, so each rectangle lies wholly
    // inside the framebuffer.
    for (int i = 0; i < 200; ++i) {
        const float x = std::uniform_real_distribution<float>(0, 800)(rng);
        const float y = std::uniform_real_distribution<float>(0, 1800)(rng);
        // Half opaque panels and buttons, half translucent overlays.
        rects.push_back({{x, y, 260, 110}, Color(0.3f, 0.6f, 0.9f, i % 2 ? 1.0f : 0.6f)});
    }
    for (auto _ : state) {
        for (const auto& [rect, color] : rects)
            raster.FillRect(rect, color);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillRect200Widgets)->Unit(benchmark::kMicrosecond);

void BM_LayoutAndDraw50Texts(benchmark::State& state)
{
    auto font = Font::Default();
    if (!font) {
        state.SkipWithError("DejaVu Sans is not installed");
        return;
    }
    Texture fb(1080, 1920, Color32(0, 0, 0, 255));
    Raster raster(fb);
    std::vector<std::string> texts;
    // Cycles through plain text, a colour tag and a bold tag, so markup handling is part of the
    // measured cost.
    for (int i = 0; i < 50; ++i)
        texts.push_back(i % 3 == 0 ? "Round " + std::to_string(i) + " of 10"
                        : i % 3 == 1 ? "<color=#FFD700>Player" + std::to_string(i) + "</color> guessed it!"
                                     : "Score: " + std::to_string(i * 125) + " <b>pts</b>");
    TextLayoutSettings settings;
    settings.fontSize = 40;
    settings.size = {600, 60};
    settings.color = Color::white;
    settings.horizontal = HorizontalAlign::Center;
    settings.vertical = VerticalAlign::Middle;
    for (auto _ : state) {
        // Layout is rebuilt for each text in each iteration. The last box starts at 30 + 49 * 37 =
        // 1843 and ends at 1903, still inside the framebuffer.
        for (int i = 0; i < 50; ++i) {
            const auto layout = TextLayout::Build(texts[static_cast<size_t>(i)], settings, *font);
            raster.DrawText(layout, *font, {240, 30.0f + i * 37});
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LayoutAndDraw50Texts)->Unit(benchmark::kMicrosecond);

} // namespace
