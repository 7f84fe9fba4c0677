/*
 * Pins down the drawing code beneath the pad: brush sizes, flood fill, discs and lines, stamps and
 * stamp bitmaps. The plain tests paint small textures of their own and read the pixels back, while
 * those on the CanvasTest fixture go through Pad(). Where a faster routine has a simple
 * equivalent, both get the same seeded random input and must agree: the fill against LiteralFill,
 * the clipped line walk against LiteralLineWalk, a batch of discs against single discs. Pixel (0,
 * 0) is the bottom-left corner, and pixel lists run row by row upwards from there.
 */
#include "CanvasFixture.h"
#include "tests/game/drawing/LiteralLineWalk.h"

#include "game/drawing/BrushSizes.h"
#include "game/drawing/DiscBatch.h"
#include "game/drawing/DiscPainter.h"
#include "game/drawing/FloodFill.h"
#include "game/drawing/StampBitmaps.h"
#include "game/drawing/StampPainter.h"

#include "engine/core/Random.h"

#include <cstdlib>
#include <deque>
#include <random>
#include <set>

using namespace canvastest;
using engine::Texture;
using quillora::BrushSizes;
using quillora::DiscPainter;
using quillora::FloodFill;
using quillora::StampImage;
using quillora::StampPainter;

namespace {

struct BaseCase {
    float thickness;
    int base;
};

TEST(BrushSizesTest, ThicknessToBaseSize)
{
    // The first fourteen entries are pairs: a thickness and the same value times 0.74, cut to
    // three decimals (0.05 and 0.037), which must give one base size. The lookup matches listed
    // values, not the nearest one: 0.07 lies close to 0.074 yet falls through to the default 40,
    // as do 0 and 1. Sizes do not grow with thickness either, since 0.7 gives 8 and 0.1 gives 12.
    const BaseCase cases[] = {
        {0.01f, 2},  {0.007f, 2}, {0.03f, 4},  {0.022f, 4}, {0.05f, 6},   {0.037f, 6},  {0.7f, 8},
        {0.518f, 8}, {0.1f, 12},  {0.074f, 12}, {0.2f, 20},  {0.148f, 20}, {0.4f, 40},  {0.296f, 40},
        {0.07f, 40}, {0.0f, 40},  {1.0f, 40},  {0.0071f, 2}, // formats as "0.007"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thickness);
        EXPECT_EQ(BrushSizes::GetBrushSize(c.thickness), c.base);
    }
}

TEST(BrushSizesTest, StickerSideByBaseSize)
{
    // 7 is not a base size and gets the default side of 300, the same as 40.
    const std::pair<int, int> cases[] = {{2, 50}, {4, 91}, {6, 100}, {8, 100}, {12, 150}, {20, 200}, {40, 300}, {7, 300}};
    for (auto [base, side] : cases)
        EXPECT_EQ(BrushSizes::GetStickerBrushSize(base), side) << base;
}

struct PadSizeCase {
    const char* name;
    bool sticker;
    float thickness;
    float modifier;
    int brushSize;
};

TEST_F(CanvasTest, BrushSizeOnA1080Canvas)
{
    // The modifier multiplies the looked-up size, not the thickness: 0.05 gives 6, and 6 × 0.74 =
    // 4.44 becomes 4; a 0.4 sticker gives 300 × 0.74 = 222. A stored 0.296 needs modifier 1,
    // because the lookup already maps it to 40.
    const PadSizeCase cases[] = {
        {"pencil 0.05", false, 0.05f, 1, 6},     {"multiplayer 0.05", false, 0.05f, 0.74f, 4},
        {"pencil 0.4", false, 0.4f, 1, 40},      {"solo stored 0.296", false, 0.296f, 1, 40},
        {"sticker 0.2", true, 0.2f, 1, 200},     {"sticker 0.01", true, 0.01f, 1, 50},
        {"sticker 0.4 multiplayer", true, 0.4f, 0.74f, 222},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One pad serves all the cases, so the tool is picked again in each; the same thickness of
        // 0.2 means 20 for a pencil but 200 for a sticker.
        if (c.sticker)
            Pad().SetStickerBrush(1);
        else
            Pad().SetPaintBrush();
        Pad().SetBrushSizeOnThicknessWithModifier(c.thickness, c.modifier);
        EXPECT_EQ(Pad().brushSize, c.brushSize);
        // Both stored thicknesses stay as passed in; the modifier shows in brushSize alone.
        EXPECT_EQ(Pad().lineThickness, c.thickness);
        EXPECT_EQ(Pad().GetPrevBrushThickness(), c.thickness);
    }
}

TEST_F(CanvasTest, BrushSizeScalesWithTheCanvas)
{
    // A canvas 540 pixels wide is half of the 1080 that the base sizes are meant for, hence the
    // factor 0.5 below.
    Start({.screenWidth = 540, .screenHeight = 960});
    Pad().SetBrushSizeOnThickness(0.05f);  // 6 × 0.5
    EXPECT_EQ(Pad().brushSize, 3);
    Pad().SetBrushSizeOnThickness(0.03f);  // 4 × 0.5
    EXPECT_EQ(Pad().brushSize, 2);
    Pad().SetBrushSizeOnThickness(0.01f);  // 2 × 0.5
    EXPECT_EQ(Pad().brushSize, 1);
}

// ---- flood fill

Texture Page(int w, int h, Color32 c = kWhite) { return Texture(w, h, c); }

// filled is both the expected return value and whether the strip turns to the paint colour; when
// it is false, the seed pixel must keep its colour too.
struct FillCase {
    const char* name;
    Color32 seed;
    Color32 neighbour;
    bool filled;
};

TEST(FloodFillTest, ThresholdAndMagicPenBarrier)
{
    // The limit is 25 in each channel, inclusive and measured from the seed: 255 - 230 = 25
    // passes, 255 - 229 = 26 does not. Alpha 254 marks magic-pen pixels. They stop a fill that
    // starts on any other alpha even when the colour is near enough, but a fill that starts on
    // such a pixel passes through both kinds.
    const FillCase cases[] = {
        {"equal", kWhite, kWhite, true},
        {"25 off in red", kWhite, {230, 255, 255, 255}, true},
        {"26 off in red", kWhite, {229, 255, 255, 255}, false},
        {"25 off in alpha", kWhite, {255, 255, 255, 230}, true},
        {"26 off in alpha", kWhite, {255, 255, 255, 229}, false},
        {"magic pixel near white stops a fill from white", kWhite, {250, 250, 250, 254}, false},
        {"a fill from a magic pixel crosses similar magic pixels", {250, 250, 250, 254}, {240, 250, 250, 254}, true},
        {"a fill from a magic pixel takes opaque pixels near it", {250, 250, 250, 254}, {250, 250, 250, 255}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A 3 x 1 strip: the seed in the middle, the tested colour on both sides.
        Texture strip(3, 1, c.neighbour);
        strip.SetPixel(1, 0, c.seed);
        FloodFill fill;
        EXPECT_EQ(fill.Fill(strip, 1, 0, kRed), c.filled);
        EXPECT_EQ(strip.GetPixel(0, 0), c.filled ? kRed : c.neighbour);
        EXPECT_EQ(strip.GetPixel(1, 0), c.filled ? kRed : c.seed);
    }
}

TEST(FloodFillTest, FillsTheFourConnectedRegionAndKeepsTheCopyAndSeedColour)
{
    // A black ring in a white page: the fill inside stays inside; diagonal gaps do not leak.
    Texture page = Page(20, 20);
    // The ring runs along rows and columns 4 and 14, so its inside is 5 to 13 both ways.
    for (int i = 4; i <= 14; ++i) {
        page.SetPixel(i, 4, kBlack);
        page.SetPixel(i, 14, kBlack);
        page.SetPixel(4, i, kBlack);
        page.SetPixel(14, i, kBlack);
    }
    page.SetPixel(14, 14, kWhite);  // a corner gap: only diagonally connected to the outside
    // With these two black, the inside pixel (13, 13) meets the gap at (14, 14) only across a
    // corner. A fill that also took diagonal steps would escape here and paint the page outside.
    page.SetPixel(13, 14, kBlack);
    page.SetPixel(14, 13, kBlack);
    const std::vector<Color32> before(page.Pixels().begin(), page.Pixels().end());
    FloodFill fill;
    ASSERT_TRUE(fill.Fill(page, 8, 8, kRed));
    EXPECT_EQ(fill.OldColorHex(), "FFFFFF");
    // OldPixels holds the page as it was before the fill, although page itself has been painted by
    // now.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), fill.OldPixels().begin()));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x > 4 && x < 14 && y > 4 && y < 14;
            const Color32 want = inside ? kRed : before[static_cast<size_t>(y * 20 + x)];
            EXPECT_EQ(page.GetPixel(x, y), want) << x << "," << y;
        }
    // Both row bounds are inclusive and cover the whole painted area, not just the seed's row 8.
    EXPECT_EQ(fill.PaintedRowMin(), 5);
    EXPECT_EQ(fill.PaintedRowMax(), 13);
}

TEST(FloodFillTest, ALonePixelAndASeedOfThePaintColourPaintNothing)
{
    Texture page = Page(5, 5, kBlack);
    page.SetPixel(2, 2, kWhite);
    FloodFill fill;
    // The seed is painted only when a filled neighbour looks back at it. Here all four neighbours
    // are black, so nothing changes and the result is false, but the old colour is still recorded.
    EXPECT_FALSE(fill.Fill(page, 2, 2, kRed));
    EXPECT_EQ(page.GetPixel(2, 2), kWhite);
    EXPECT_EQ(fill.OldColorHex(), "FFFFFF");

    Texture red = Page(5, 5, kRed);
    // A seed that already has the paint colour ends the fill early. The old colour and the copy of
    // the page must still be replaced, since this object holds those of the previous fill: 25
    // pixels are the 5 x 5 page.
    EXPECT_FALSE(fill.Fill(red, 1, 1, kRed));
    EXPECT_EQ(fill.OldColorHex(), "FF0000");
    EXPECT_EQ(fill.OldPixels().size(), 25u);
}

TEST(FloodFillTest, AWholeLargeCanvasFillsWithoutRecursion)
{
    // More than 1.1 million connected pixels: a fill that called itself once per pixel could
    // exhaust the stack here.
    Texture page = Page(1080, 1080);
    FloodFill fill;
    EXPECT_TRUE(fill.Fill(page, 0, 0, kBlue));
    for (Color32 p : page.Pixels())
        ASSERT_EQ(p, kBlue);
}

// The fill exactly as written: a first-in first-out queue, neighbours below, right, left, above.
void LiteralFill(Texture& page, int x, int y, Color32 paint)
{
    // Taken by value, because the page changes during the fill. Pixels are compared with this
    // colour and not with the neighbour they were reached from, so a slow gradient cannot carry
    // the fill past the limit of 25.
    const Color32 seed = page.GetPixel(x, y);
    if (seed == paint)
        return;
    auto near = [](int a, int b) { return std::abs(a - b) <= 25; };
    auto qualifies = [&](Color32 p) {
        return near(p.r, seed.r) && near(p.g, seed.g) && near(p.b, seed.b) && near(p.a, seed.a) &&
               (seed.a == 254 || p.a != 254);
    };
    // Marks what has been painted. A paint close to the seed, such as (245, 250, 255) on white,
    // still qualifies after painting, so without the mask the same pixels would be queued again
    // for ever.
    std::vector<uint8_t> mask(static_cast<size_t>(page.width() * page.height()), 0);
    // The start is queued but neither painted nor marked. It gets its paint when a neighbour taken
    // from the queue finds it, so a lone seed keeps its colour.
    std::deque<std::pair<int, int>> queue{{x, y}};
    while (!queue.empty()) {
        auto [qx, qy] = queue.front();
        queue.pop_front();
        for (auto [nx, ny] : {std::pair{qx, qy - 1}, std::pair{qx + 1, qy}, std::pair{qx - 1, qy}, std::pair{qx, qy + 1}}) {
            // The bounds test has to come first: the mask index and GetPixel are meaningful only
            // for a pixel on the page.
            if (!page.Contains(nx, ny) || mask[static_cast<size_t>(ny * page.width() + nx)] || !qualifies(page.GetPixel(nx, ny)))
                continue;
            queue.emplace_back(nx, ny);
            page.SetPixel(nx, ny, paint);
            mask[static_cast<size_t>(ny * page.width() + nx)] = 1;
        }
    }
}

TEST(FloodFillTest, SpanFillsPaintWhatTheQueueFillPaints)
{
    // Blotchy pictures of a few near colours with magic-pen pixels, odd sizes so rows end between wide compares;
    // paints that do and do not qualify themselves.
    std::mt19937 rng(3104);
    // Seen from white, the second colour is within the limit (15, 10 and 5 off), the third is near
    // but has the magic alpha, and the fifth is 55 off in red. Red is also one of the paints, so a
    // seed may already have the paint colour.
    const Color32 palette[] = {kWhite, {240, 245, 250, 255}, {250, 250, 250, 254}, kBlack, {200, 255, 255, 255}, kRed};
    const Color32 paints[] = {kRed, kBlue, {245, 250, 255, 255}, {250, 250, 250, 254}, kWhite};
    for (int trial = 0; trial < 60; ++trial) {
        // Widths run from 37 to 59 and heights from 29 to 45.
        const int w = 37 + trial % 23, h = 29 + trial % 17;
        Texture page(w, h, kWhite);
        for (int blot = 0; blot < 40; ++blot) {
            const Color32 c = palette[rng() % 6];
            const int bx = static_cast<int>(rng() % static_cast<unsigned>(w)), by = static_cast<int>(rng() % static_cast<unsigned>(h));
            const int bw = 1 + static_cast<int>(rng() % 12), bh = 1 + static_cast<int>(rng() % 6);
            for (int y = by; y < std::min(h, by + bh); ++y)
                for (int x = bx; x < std::min(w, bx + bw); ++x)
                    page.SetPixel(x, y, c);
        }
        // Copied before either fill runs, so both start from the same picture.
        Texture expected = page;
        const int sx = static_cast<int>(rng() % static_cast<unsigned>(w)), sy = static_cast<int>(rng() % static_cast<unsigned>(h));
        const Color32 paint = paints[trial % 5];
        LiteralFill(expected, sx, sy, paint);
        FloodFill fill;
        // The result is ignored on purpose: a lone seed or a seed of the paint colour rightly
        // gives false, and the pixels are what is compared.
        fill.Fill(page, sx, sy, paint);
        ASSERT_TRUE(std::equal(expected.Pixels().begin(), expected.Pixels().end(), page.Pixels().begin()))
            << "trial " << trial;
    }
}

// ---- discs and lines

TEST(DiscPainterTest, DiscsClipAtTheCanvasEdgesAndEmptyRadiiPaintNothing)
{
    Texture page = Page(10, 10);
    DiscPainter::DrawCircle(page, 0, 0, 3, kRed);
    // dx, dy in [-3, 2] with dx² + dy² < 9, inside the canvas: (0..2) x (0..2).
    int red = 0;
    for (Color32 p : page.Pixels())
        red += p == kRed;
    EXPECT_EQ(red, 9);
    EXPECT_EQ(page.GetPixel(2, 2), kRed);
    EXPECT_EQ(page.GetPixel(3, 0), kWhite);
    Texture untouched = Page(10, 10);
    DiscPainter::DrawCircle(untouched, 5, 5, 0, kRed);
    DiscPainter::DrawCircle(untouched, 500, -500, 4, kRed);
    for (Color32 p : untouched.Pixels())
        EXPECT_EQ(p, kWhite);
}

// Lists the centres of the full walk in order, including those far off the canvas; the caller
// drops the ones it does not want.
std::vector<std::pair<int, int>> LiteralDiscCentres(int x0, int y0, int x1, int y1, int radius)
{
    std::vector<std::pair<int, int>> out;
    drawingtest::LiteralLineWalk(x0, y0, x1, y1, radius, [&](int x, int y) { out.emplace_back(x, y); });
    return out;
}

TEST(DiscPainterTest, TheClippedWalkPlacesTheDiscsOfTheFullWalk)
{
    std::mt19937 rng(3104);
    // End points reach well beyond the 100-pixel canvas on all sides, so lines start inside, cross
    // it or miss it altogether.
    std::uniform_int_distribution<int> near(-300, 400), radius(1, 41);
    const int side = 100;
    for (int trial = 0; trial < 3000; ++trial) {
        const int x0 = near(rng), y0 = near(rng), x1 = near(rng), y1 = near(rng), r = radius(rng);
        std::vector<std::pair<int, int>> want;
        // These are the limits the clipped walk must keep, ends included. For r = 5 centres from
        // -5 to 104 count, although a disc centred exactly on either limit paints no pixel of the
        // canvas.
        for (auto [x, y] : LiteralDiscCentres(x0, y0, x1, y1, r))
            if (x >= -r && x <= side - 1 + r && y >= -r && y <= side - 1 + r)
                want.emplace_back(x, y);
        std::vector<std::pair<int, int>> got;
        DiscPainter::ForEachDiscCentre(side, side, {static_cast<float>(x0), static_cast<float>(y0)},
                                       {static_cast<float>(x1), static_cast<float>(y1)}, r,
                                       [&](int x, int y) { got.emplace_back(x, y); });
        // Comparing the lists checks order and repeats as well as positions.
        ASSERT_EQ(got, want) << x0 << "," << y0 << " -> " << x1 << "," << y1 << " r " << r;
    }
}

TEST(DiscPainterTest, AFarAwayEndPointCostsALineAcrossTheCanvas)
{
    Texture page = Page(100, 100);
    int discs = 0;
    // Walked in full, this line would take on the order of a billion steps; the count shows that
    // the walk stops near the canvas edge.
    DiscPainter::ForEachDiscCentre(100, 100, {50, 50}, {2e9f, 7e8f}, 6, [&](int, int) { ++discs; });
    EXPECT_LT(discs, 100);
    EXPECT_GT(discs, 0);
    // Converting a NaN or a float beyond the int range to int is undefined in C++, so such end
    // points have to be dealt with before any cast. The calls must return, and (50, 50) must end
    // up painted.
    DiscPainter::DrawLine(page, {50, 50}, {-1e30f, std::nanf("")}, 6, kRed);
    DiscPainter::DrawLine(page, {1e38f, 1e38f}, {-1e38f, -1e38f}, 6, kRed);
    EXPECT_EQ(page.GetPixel(50, 50), kRed);
}

TEST(DiscPainterTest, MagicDiscsMixTowardTheMagicColourAndMarkAlpha254)
{
    Texture page = Page(40, 40);
    engine::Rng rng(9);
    DiscPainter::DrawMagicCircle(page, 20, 20, 10, kBlue, rng);
    // Which pixel gets which colour depends on the generator, so the distinct colours are
    // collected instead of positions. Both must turn up and no third one may: the full magic
    // colour and a tenth of it over white.
    std::set<std::tuple<int, int, int, int>> seen;
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x) {
            const Color32 p = page.GetPixel(x, y);
            // Strictly less than the squared radius, the same edge rule as for DrawCircle.
            if ((x - 20) * (x - 20) + (y - 20) * (y - 20) < 100)
                seen.insert({p.r, p.g, p.b, p.a});
            else
                EXPECT_EQ(p, kWhite);
        }
    // 255 + (0 - 255) × 0.1 = 229.5, truncated.
    EXPECT_EQ(seen, (std::set<std::tuple<int, int, int, int>>{{0, 0, 255, 254}, {229, 229, 255, 254}}));
}

TEST(DiscPainterTest, ABatchOfDiscsPaintsWhatTheDiscsPaintOneByOne)
{
    std::mt19937 rng(3103);
    for (int trial = 0; trial < 40; ++trial) {
        Texture one(90, 70, kWhite), batched(90, 70, kWhite);
        quillora::DiscBatch batch;
        int x = 45, y = 35;
        const int radius = 1 + trial % 20;
        for (int i = 0; i < 60; ++i) {
            // The cast comes before the subtraction; in unsigned arithmetic a remainder below 15
            // would wrap round to a huge number. Steps of -15 to 15 can take the centre off the
            // canvas, so clipping is compared too.
            x += static_cast<int>(rng() % 31) - 15;
            y += static_cast<int>(rng() % 31) - 15;
            DiscPainter::DrawCircle(one, x, y, radius, kRed);
            batch.Add(batched, x, y, radius, kRed);
        }
        // Paint gives the touched area with inclusive edges, or an empty value. The area may be
        // larger than what was painted but must not miss a pixel.
        const auto bounds = batch.Paint(batched);
        ASSERT_TRUE(std::equal(one.Pixels().begin(), one.Pixels().end(), batched.Pixels().begin())) << trial;
        // Every painted pixel lies inside the reported bounds.
        for (int py = 0; py < 70; ++py)
            for (int px = 0; px < 90; ++px)
                if (batched.GetPixel(px, py) == kRed) {
                    ASSERT_TRUE(bounds && px >= bounds->x0 && px <= bounds->x1 && py >= bounds->y0 && py <= bounds->y1);
                }
        // Painting also empties the batch, so its discs are not painted a second time.
        EXPECT_TRUE(batch.Empty());
    }
}

// ---- stamps

TEST(StampPainterTest, PlacementKeepsStampsOnTheCanvasAndOffTheBottomRow)
{
    struct Case {
        const char* name;
        int x, y;
        int left, bottom;
    };
    // A 20 x 20 stamp is centred by taking 10 off each coordinate, then pushed back onto the page:
    // 50 gives 40 and 89 gives 79, but 99 would give 89 and is held at 100 - 20 = 80. The lowest
    // left is 0 while the lowest bottom is 1.
    const Case cases[] = {
        {"middle", 50, 50, 40, 40},         {"bottom-left corner", 0, 0, 0, 1}, {"top-right corner", 99, 99, 80, 80},
        {"just inside", 89, 89, 79, 79},    {"far outside", -500, 900, 0, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto at = StampPainter::Place(100, 100, 20, 20, c.x, c.y);
        EXPECT_EQ(at.left, c.left);
        EXPECT_EQ(at.bottom, c.bottom);
    }
}

TEST(StampPainterTest, StickerCopiesOpaquePixelsAndClipsAStampLargerThanTheCanvas)
{
    std::vector<Color32> bytes(4 * 4, kRed);
    bytes[0] = Color32(0, 0, 0, 0);  // bottom-left of the stamp does not act
    // Index 5 is column 1, row 1 of the stamp. Centred on (0, 0) the stamp lands at left 0, bottom
    // 1, so this pixel shows up at (1, 2). It is copied whole with its alpha of 40, not blended.
    bytes[5] = Color32(10, 20, 30, 40);
    Texture page = Page(10, 10);
    StampPainter::DrawSticker(page, StampImage{4, 4, bytes}, 0, 0);
    EXPECT_EQ(page.GetPixel(0, 1), kWhite);
    EXPECT_EQ(page.GetPixel(1, 1), kRed);
    EXPECT_EQ(page.GetPixel(1, 2), Color32(10, 20, 30, 40));
    EXPECT_EQ(page.GetPixel(0, 0), kWhite);  // the bottom row is never stamped

    // Wider and taller than the canvas: cut at the edges, nothing written outside (the sanitizer build checks).
    std::vector<Color32> big(30 * 30, kBlue);
    // Pushed up from below it starts on row 1; pushed down from above it starts below the canvas.
    for (auto [x, y, bottomRow] : {std::tuple{5, 5, kWhite}, std::tuple{9, 9, kWhite}, std::tuple{0, 100, kBlue}}) {
        // At y = 5 the 30-pixel stamp would start at 5 - 15 = -10 and is pushed up to row 1,
        // leaving row 0 white. At y = 100 it would start at 85 and is pushed down to 10 - 30 =
        // -20, so it covers row 0. Just one push applies, and when the stamp sticks out at both
        // ends the lower edge decides.
        Texture small = Page(10, 10);
        StampPainter::DrawSticker(small, StampImage{30, 30, big}, x, y);
        for (int py = 0; py < 10; ++py)
            for (int px = 0; px < 10; ++px)
                EXPECT_EQ(small.GetPixel(px, py), py == 0 ? bottomRow : kBlue) << px << "," << py;
    }
}

TEST(StampPainterTest, SprayOverWhiteLeavesPureAndTenthBlendedPixels)
{
    // The shape's own grey must not appear on the page: the stamp says where to spray, and the
    // colour comes from the argument.
    std::vector<Color32> shape(16 * 16, Color32(7, 7, 7, 255));
    Texture page = Page(40, 40);
    engine::Rng rng(4);
    StampPainter::DrawSpray(page, StampImage{16, 16, shape}, 20, 20, kRed, rng);
    std::set<std::tuple<int, int, int, int>> seen;
    // Columns and rows 12 to 27 are exactly the area of the 16 x 16 stamp around (20, 20). White
    // is missing from the expected set, so no pixel in it may be left unpainted.
    for (int y = 12; y < 28; ++y)
        for (int x = 12; x < 28; ++x) {
            const Color32 p = page.GetPixel(x, y);
            seen.insert({p.r, p.g, p.b, p.a});
        }
    // 255 + (0 - 255) × 0.1 = 229.5 → 229; alpha stays 255.
    EXPECT_EQ(seen, (std::set<std::tuple<int, int, int, int>>{{255, 0, 0, 255}, {255, 229, 229, 255}}));
}

// ---- bitmaps

engine::Picture Numbered(int w, int h)
{
    // Each pixel stores its column in red and its row in green, so a moved pixel tells where it
    // came from. This works up to 256 pixels a side, the range of a byte.
    engine::Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.SetPixel(x, y, Color32(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0, 255));
    return p;
}

TEST(StampBitmapsTest, MirrorAndRotateMapPixelsAsWritten)
{
    const auto source = Numbered(4, 4);
    // Only columns are swapped, x reading from 3 - x; rows stay where they are.
    const auto mirrored = quillora::StampBitmaps::FlipTexture(source);
    EXPECT_EQ(mirrored.GetPixel(0, 1), source.GetPixel(3, 1));
    EXPECT_EQ(mirrored.GetPixel(3, 2), source.GetPixel(0, 2));

    EXPECT_EQ(quillora::StampBitmaps::RotateTexture(source, 0).pixels, source.pixels);
    // 90 degrees: target (x, y) reads row trunc(cy·cos − cx·sin + 2) = trunc(−cx + 2), column trunc(cy + 2).
    const auto turned = quillora::StampBitmaps::RotateTexture(source, 90);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // The expected source is worked out in the same float steps and not written down as
            // whole numbers: the cosine of a rounded 90 degrees is not exactly 0, and a value a
            // hair below 3 truncates to 2.
            const float a = 90 / 57.295776f;
            const float cy = static_cast<float>(y - 2), cx = static_cast<float>(x - 2);
            const int sy = static_cast<int>(std::cos(a) * cy - std::sin(a) * cx + 2);
            const int sx = static_cast<int>(std::sin(a) * cy + std::cos(a) * cx + 2);
            // A target whose source lies outside the picture becomes fully transparent, which a
            // sticker stamp then skips.
            const Color32 want = sx >= 0 && sy >= 0 && sx < 4 && sy < 4 ? source.GetPixel(sx, sy) : Color32(0, 0, 0, 0);
            EXPECT_EQ(turned.GetPixel(x, y), want) << x << "," << y;
        }
    // 45 degrees leaves the corners without a source.
    EXPECT_EQ(quillora::StampBitmaps::RotateTexture(Numbered(8, 8), 45).GetPixel(0, 0), Color32(0, 0, 0, 0));
}

TEST_F(CanvasTest, StickersAreScaledToTheBrushSizeOnceAndStampedAtTheCorner)
{
    ASSERT_GE(Pad().stickers.size(), 8u);  // the generated stickers under assets/
    // The thickness is set while another tool is active. Choosing the sticker brush must work out
    // the size again from it: 0.01 is base size 2, and that is a side of 50.
    Pad().SetBrushSizeOnThickness(0.01f);
    Pad().SetStickerBrush(1);
    EXPECT_EQ(Pad().brushSize, 50);
    Tap(0, 0);
    // The heart's bounding box starts at column 0, row 1 at the latest; row 0 stays white.
    for (int x = 0; x < 1080; ++x)
        ASSERT_EQ(PixelAt(x, 0), kWhite);
    // Without this check the white row above would also pass if nothing had been stamped at all.
    EXPECT_NE(CountPixels([](Color32 p) { return p != kWhite; }), 0u);
    // The stroke records the sticker index and the tapped point, not the corner to which the stamp
    // was pushed.
    EXPECT_EQ(StrokeAt(0)["sticker"], 1);
    EXPECT_EQ(engine::Dump(StrokeAt(0)["points"]), "[[0,0]]");
}

TEST_F(CanvasTest, ReplayedStickerIndexOutsideTheStickersKeepsTheCurrentOne)
{
    Pad().SetDrawingEnabled(false);
    Pad().SetStickerBrush(2);
    // ReplayAll hands the index of a recorded line straight to SetSticker, so a value outside the
    // list must leave the selection alone.
    Pad().SetSticker(-1);
    EXPECT_EQ(Pad().selectedSticker, 2);
    Pad().SetSticker(1000);
    EXPECT_EQ(Pad().selectedSticker, 2);
    Pad().SetSticker(3);
    EXPECT_EQ(Pad().selectedSticker, 3);
    Pad().DrawPointForView(540, 540, true);
    // This relies on sticker 3 having a visible pixel at its middle that is not white.
    EXPECT_NE(PixelAt(540, 540), kWhite);
}

} // namespace
