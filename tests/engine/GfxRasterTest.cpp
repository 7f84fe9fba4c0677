/*
 * Draws small shapes into tiny textures and checks the pixels, so that coverage, blending,
 * sampling and clipping are pinned down exactly. A Raster writes straight into the Texture it is
 * built on, and the tests read that texture back afterwards. Coordinates are in pixels with y
 * pointing up, so row 0 is the bottom. Helpers turn the result into strings or sets of lit pixels,
 * which makes a missing pixel fail as surely as an extra one. Successive draws on one framebuffer
 * blend over what is already there.
 */
#include "engine/gfx/Raster.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;

namespace {

constexpr Color32 kBlack(0, 0, 0, 255);
constexpr Color32 kRed(255, 0, 0, 255);
constexpr Color32 kGreen(0, 255, 0, 255);
constexpr Color32 kBlue(0, 0, 255, 255);
constexpr Color32 kWhite(255, 255, 255, 255);

// Which columns of row y differ from the background, as a string of '#' and '.'.
std::string Row(const Texture& fb, int y, Color32 background = kBlack)
{
    std::string out;
    for (int x = 0; x < fb.width(); ++x)
        out += fb.GetPixel(x, y) == background ? '.' : '#';
    return out;
}

std::shared_ptr<Texture> TwoByTwo()
{
    // bottom row: red green; top row: blue white
    auto t = std::make_shared<Texture>(2, 2);
    t->SetPixel(0, 0, kRed);
    t->SetPixel(1, 0, kGreen);
    t->SetPixel(0, 1, kBlue);
    t->SetPixel(1, 1, kWhite);
    return t;
}

// The source rectangle is given in texels, not in 0..1 coordinates.
Rect Whole(const Texture& t) { return {0, 0, static_cast<float>(t.width()), static_cast<float>(t.height())}; }

} // namespace

TEST(GfxRaster, FillRectBlendsStraightAlphaOver)
{
    Texture fb(4, 1, kBlue);
    Raster raster(fb);
    raster.FillRect({0, 0, 1, 1}, Color(1, 0, 0, 0.5f));
    raster.FillRect({1, 0, 1, 1}, Color(1, 0, 0, 1), 0.5f);  // group alpha does the same
    raster.FillRect({2, 0, 1, 1}, Color(1, 0, 0, 1));
    raster.FillRect({3, 0, 1, 1}, Color(1, 0, 0, 0.5f), 0);
    // The two channels add up to 255: an alpha of 0.5 acts as 128 of 255, leaving 127 for the blue
    // below.
    EXPECT_EQ(fb.GetPixel(0, 0), Color32(128, 0, 127, 255));
    EXPECT_EQ(fb.GetPixel(1, 0), Color32(128, 0, 127, 255));
    EXPECT_EQ(fb.GetPixel(2, 0), kRed);
    EXPECT_EQ(fb.GetPixel(3, 0), kBlue);

    // Onto transparent and half-transparent pixels the result keeps straight colour and combined alpha.
    Texture clear(2, 1, Color32(0, 0, 0, 0));
    clear.SetPixel(1, 0, Color32(0, 0, 255, 128));
    Raster(clear).FillRect({0, 0, 2, 1}, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(clear.GetPixel(0, 0), Color32(255, 0, 0, 128));
    // Combined alpha is 128 + 128 * 127 / 255 = 191.75, so 192. Red's share is 128 / 191.75 of
    // 255, about 170, and blue gets the remaining 85.
    EXPECT_EQ(clear.GetPixel(1, 0), Color32(170, 0, 85, 192));
}

TEST(GfxRaster, FractionalEdgesSnapToPixelCentres)
{
    struct Case {
        float x, width;
        const char* covered;
    };
    // A pixel is covered when its centre lies in the half-open span from left to right edge. From
    // 1.5 with width 2 the span ends at 3.5, so centres 1.5 and 2.5 count but 3.5 does not. From
    // 1.6 to 2.4 there is no centre, so nothing is drawn, while a width of 0.01 starting on a
    // centre still lights a pixel. A negative width extends to the left.
    const Case cases[] = {
        {1, 2, ".##....."},   {1.5f, 2, ".##....."}, {1.2f, 1, ".#......"}, {1.6f, 1, "..#....."},
        {1.6f, 0.8f, "........"}, {-3, 5, "##......"}, {6.5f, 9, "......##"}, {3, -2, ".##....."},
        {0, 0, "........"},   {2.5f, 0.01f, "..#....."},
    };
    for (const auto& c : cases) {
        Texture fb(8, 1, kBlack);
        Raster(fb).FillRect({c.x, 0, c.width, 1}, Color::white);
        EXPECT_EQ(Row(fb, 0), c.covered) << c.x << " " << c.width;
    }
    // Neighbouring rects sharing a fractional edge neither overlap nor leave a gap.
    Texture fb(8, 1, kBlack);
    Raster raster(fb);
    // The shared edge at 2.7 falls between centres 2.5 and 3.5, so the first rect takes pixels 0
    // to 2 and the second 3 to 5. Half alpha exposes mistakes: a pixel drawn twice would reach
    // about 192, and a gap would stay black.
    raster.FillRect({0.3f, 0, 2.4f, 1}, Color(1, 1, 1, 0.5f));
    raster.FillRect({2.7f, 0, 3.1f, 1}, Color(1, 1, 1, 0.5f));
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(fb.GetPixel(x, 0), Color32(128, 128, 128, 255)) << x;
    EXPECT_EQ(fb.GetPixel(6, 0), kBlack);
}

TEST(GfxRaster, ClipRectsNest)
{
    Texture fb(8, 4, kBlack);
    Raster raster(fb);
    raster.PushClip({2, 1, 4, 2});
    // A pushed clip is intersected with the current one: columns 2 to 5 with 4 to 13 leaves 4 and
    // 5, and rows 1 and 2 stay. Popping brings back the wider clip, as the red fill shows.
    raster.PushClip({4, 0, 10, 10});
    EXPECT_EQ(raster.Clip(), (RectInt{4, 1, 2, 2}));
    raster.FillRect({0, 0, 8, 4}, Color::white);
    raster.PopClip();
    raster.FillRect({0, 0, 8, 4}, Color(1, 0, 0, 1));
    raster.PopClip();
    raster.PopClip();  // popping past the framebuffer's own clip is harmless
    EXPECT_EQ(raster.Clip(), (RectInt{0, 0, 8, 4}));
    EXPECT_EQ(Row(fb, 0), "........");
    EXPECT_EQ(Row(fb, 1), "..####..");
    EXPECT_EQ(fb.GetPixel(4, 1), kRed);  // the later, wider fill covered the first
    EXPECT_EQ(Row(fb, 3), "........");

    // This clip misses the framebuffer altogether, so the intersection is empty and the fill must
    // draw nothing.
    raster.PushClip({100, 100, 5, 5});
    raster.FillRect({0, 0, 8, 4}, Color::white);
    raster.PopClip();
    EXPECT_EQ(Row(fb, 0), "........");
}

TEST(GfxRaster, TextureBlitPointVersusBilinear)
{
    Texture tex(2, 1);
    tex.SetPixel(0, 0, kBlack);
    tex.SetPixel(1, 0, kWhite);
    struct Case {
        FilterMode filter;
        uint8_t expected[4];
    };
    // Point sampling takes the texel under each pixel centre, so each texel covers two columns.
    // Bilinear holds the edge value at the outer columns and mixes 3 to 1 inside, 255 / 4 = 63.75
    // giving 64.
    const Case cases[] = {{FilterMode::Point, {0, 0, 255, 255}}, {FilterMode::Bilinear, {0, 64, 191, 255}}};
    for (const auto& c : cases) {
        Texture fb(4, 1, kBlue);
        Raster(fb).DrawTexture(tex, Whole(tex), {0, 0, 4, 1}, Color::white, c.filter);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(fb.GetPixel(x, 0), Color32(c.expected[x], c.expected[x], c.expected[x], 255))
                << static_cast<int>(c.filter) << " x=" << x;
    }

    // Unscaled at a whole-pixel offset both filters copy texels exactly, transparent ones included.
    auto t = TwoByTwo();
    // TwoByTwo builds a new texture on each call, so this change does not reach the later use of
    // it.
    t->SetPixel(1, 1, Color32(255, 255, 255, 0));
    for (FilterMode f : {FilterMode::Point, FilterMode::Bilinear}) {
        Texture fb(4, 4, kBlack);
        Raster(fb).DrawTexture(*t, Whole(*t), {1, 2, 2, 2}, Color::white, f);
        EXPECT_EQ(fb.GetPixel(1, 2), kRed);
        EXPECT_EQ(fb.GetPixel(2, 2), kGreen);
        EXPECT_EQ(fb.GetPixel(1, 3), kBlue);
        // The texel with alpha 0 lands here, and its white must not show.
        EXPECT_EQ(fb.GetPixel(2, 3), kBlack);
        EXPECT_EQ(Row(fb, 1), "....");
    }

    // A source sub-rect never samples its neighbours, even bilinear at the edges.
    Texture fb(4, 4, kBlack);
    // Green and blue lie next to the single red source texel, so filtering past the sub-rect would
    // tint the outer pixels.
    Raster(fb).DrawTexture(*TwoByTwo(), {0, 0, 1, 1}, {0, 0, 4, 4}, Color::white, FilterMode::Bilinear);
    for (const auto& p : fb.Pixels())
        EXPECT_EQ(p, kRed);
}

TEST(GfxRaster, TintGroupAlphaAndMirroring)
{
    Texture white(1, 1, kWhite);
    Texture fb(3, 1, kBlack);
    Raster raster(fb);
    // The tint multiplies the texel, and its alpha and the group alpha both scale coverage. White
    // times a green of 0.5 gives 128.
    raster.DrawTexture(white, {0, 0, 1, 1}, {0, 0, 1, 1}, Color(1, 0.5f, 0, 1), FilterMode::Point);
    raster.DrawTexture(white, {0, 0, 1, 1}, {1, 0, 1, 1}, Color(1, 1, 1, 0.5f), FilterMode::Point);
    raster.DrawTexture(white, {0, 0, 1, 1}, {2, 0, 1, 1}, Color(0, 0, 1, 1), FilterMode::Point, 0.5f);
    EXPECT_EQ(fb.GetPixel(0, 0), Color32(255, 128, 0, 255));
    EXPECT_EQ(fb.GetPixel(1, 0), Color32(128, 128, 128, 255));
    EXPECT_EQ(fb.GetPixel(2, 0), Color32(0, 0, 128, 255));

    auto t = TwoByTwo();
    Texture flipped(2, 2, kBlack);
    // A width of -2 from x = 2 covers columns 0 and 1 and mirrors the picture, so green from the
    // right texel lands on the left.
    Raster(flipped).DrawTexture(*t, Whole(*t), {2, 0, -2, 2}, Color::white, FilterMode::Point);
    EXPECT_EQ(flipped.GetPixel(0, 0), kGreen);
    EXPECT_EQ(flipped.GetPixel(1, 0), kRed);
    EXPECT_EQ(flipped.GetPixel(0, 1), kWhite);
}

TEST(GfxRaster, RotationTurnsCounterClockwiseAboutThePivot)
{
    auto t = TwoByTwo();
    for (FilterMode f : {FilterMode::Point, FilterMode::Bilinear}) {
        Texture fb(6, 6, kBlack);
        // The last argument holds the angle in degrees and the pivot in framebuffer coordinates.
        // Here (3, 3) is the centre of the rect, so a quarter turn maps the four pixels onto each
        // other.
        Raster(fb).DrawTexture(*t, Whole(*t), {2, 2, 2, 2}, Color::white, f, 1, {90, {3, 3}});
        // red (bottom-left) moves to the bottom-right, green (bottom-right) to the top-right.
        EXPECT_EQ(fb.GetPixel(2, 2), kBlue);
        EXPECT_EQ(fb.GetPixel(3, 2), kRed);
        EXPECT_EQ(fb.GetPixel(2, 3), kWhite);
        EXPECT_EQ(fb.GetPixel(3, 3), kGreen);
        // Counting lit pixels catches stray ones around the square that the four colour checks
        // would miss.
        int lit = 0;
        for (const auto& p : fb.Pixels())
            lit += p != kBlack;
        EXPECT_EQ(lit, 4);
    }

    // A 3x1 bar turned a quarter about its bottom-left corner stands up just left of that corner.
    Texture bar(3, 1, kWhite);
    Texture fb(6, 6, kBlack);
    Raster(fb).DrawTexture(bar, Whole(bar), {2, 2, 3, 1}, Color::white, FilterMode::Point, 1, {90, {2, 2}});
    // A quarter turn sends an offset (dx, dy) from the pivot to (-dy, dx). The bar spans dx 0 to 3
    // and dy 0 to 1, so it ends up in column 1, rows 2 to 4.
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ(Row(fb, y), y >= 2 && y < 5 ? ".#...." : "......") << y;
    // A whole turn is no turn.
    Texture same(6, 6, kBlack);
    Raster(same).DrawTexture(bar, Whole(bar), {2, 2, 3, 1}, Color::white, FilterMode::Point, 1, {360, {0, 0}});
    EXPECT_EQ(Row(same, 2), "..###.");
}

TEST(GfxRaster, SlicedKeepsBordersAndStretchesTheMiddle)
{
    // 6x6: 2-texel red corners, green edges, blue centre.
    auto tex = std::make_shared<Texture>(6, 6, kBlue);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool edgeX = x < 2 || x >= 4, edgeY = y < 2 || y >= 4;
            if (edgeX && edgeY)
                tex->SetPixel(x, y, kRed);
            else if (edgeX || edgeY)
                tex->SetPixel(x, y, kGreen);
        }
    Sprite sprite = Sprite::FromTexture(tex);
    sprite.border = {2, 2, 2, 2};

    Texture fb(20, 10, kBlack);
    // At a border scale of 1 the corners keep their 2 pixels, so columns 0, 1, 18 and 19 hold the
    // side borders and the two middle texels stretch over the 16 columns between.
    Raster(fb).DrawSliced(sprite, {0, 0, 20, 10}, Color::white, FilterMode::Point);
    EXPECT_EQ(fb.GetPixel(0, 0), kRed);
    EXPECT_EQ(fb.GetPixel(1, 1), kRed);
    EXPECT_EQ(fb.GetPixel(2, 1), kGreen);
    EXPECT_EQ(fb.GetPixel(17, 1), kGreen);
    EXPECT_EQ(fb.GetPixel(18, 9), kRed);
    EXPECT_EQ(fb.GetPixel(1, 5), kGreen);
    EXPECT_EQ(fb.GetPixel(10, 5), kBlue);
    EXPECT_EQ(fb.GetPixel(2, 2), kBlue);

    // Borders scale with borderScale, and shrink when the rect is too small for them.
    Texture big(20, 10, kBlack);
    // A border scale of 2 makes the borders 4 pixels wide, so (3, 3) is still corner and (4, 3) is
    // the first column of the bottom edge.
    Raster(big).DrawSliced(sprite, {0, 0, 20, 10}, Color::white, FilterMode::Point, 1, 2);
    EXPECT_EQ(big.GetPixel(3, 3), kRed);
    EXPECT_EQ(big.GetPixel(4, 3), kGreen);
    Texture small(2, 2, kBlack);
    // The borders need 2 + 2 pixels each way but only 2 are available, so each shrinks to 1 and
    // the four corners fill the rect, leaving no room for green or blue.
    Raster(small).DrawSliced(sprite, {0, 0, 2, 2}, Color::white, FilterMode::Point);
    for (const auto& p : small.Pixels())
        EXPECT_EQ(p, kRed);
}

TEST(GfxRaster, FilledHorizontalAndVerticalAmounts)
{
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        const char* covered;  // along the fill axis
    };
    // Origin 0 starts at the left or bottom and origin 1 at the right or top. Amounts above 1
    // count as full.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.3f, "###......."}, {FillMethod::Horizontal, 1, 0.3f, ".......###"},
        {FillMethod::Horizontal, 0, 0, ".........."},    {FillMethod::Horizontal, 0, 1.5f, "##########"},
        {FillMethod::Vertical, 0, 0.5f, "#####....."},   {FillMethod::Vertical, 1, 0.2f, "........##"},
    };
    for (const auto& c : cases) {
        const bool horizontal = c.method == FillMethod::Horizontal;
        Texture fb(horizontal ? 10 : 1, horizontal ? 1 : 10, kBlack);
        // Without a sprite the area is filled with the plain colour.
        Raster(fb).DrawFilled(nullptr, {0, 0, static_cast<float>(fb.width()), static_cast<float>(fb.height())},
                              Color::white, FilterMode::Point, {c.method, c.origin, true, c.amount});
        std::string covered;
        // For vertical fills i counts rows from the bottom, so the first character is the lowest
        // row.
        for (int i = 0; i < 10; ++i)
            covered += fb.GetPixel(horizontal ? i : 0, horizontal ? 0 : i) == kBlack ? '.' : '#';
        EXPECT_EQ(covered, c.covered) << static_cast<int>(c.method) << " " << c.origin << " " << c.amount;
    }

    // A textured fill shows the matching part of the picture instead of squeezing all of it.
    Texture strip(4, 1);
    strip.SetPixel(0, 0, kRed);
    strip.SetPixel(1, 0, kGreen);
    strip.SetPixel(2, 0, kBlue);
    strip.SetPixel(3, 0, kWhite);
    Sprite sprite = Sprite::FromTexture(std::make_shared<Texture>(strip));
    Texture fb(4, 1, kBlack);
    Raster(fb).DrawFilled(&sprite, {0, 0, 4, 1}, Color::white, FilterMode::Point,
                          {FillMethod::Horizontal, 1, true, 0.5f});
    // Origin 1 with half the amount keeps columns 2 and 3, which show the texels they would have
    // in a full fill.
    EXPECT_EQ(fb.GetPixel(0, 0), kBlack);
    EXPECT_EQ(fb.GetPixel(2, 0), kBlue);
    EXPECT_EQ(fb.GetPixel(3, 0), kWhite);
}

TEST(GfxRaster, FilledRadialSweepsFromItsOrigin)
{
    // Pixel centres relative to the centre of a 10x10 rect: dx, dy in +-0.5 .. +-4.5.
    auto run = [](int origin, bool clockwise, float amount) {
        Texture fb(10, 10, kBlack);
        Raster(fb).DrawFilled(nullptr, {0, 0, 10, 10}, Color::white, FilterMode::Point,
                              {FillMethod::Radial360, origin, clockwise, amount});
        std::set<std::pair<int, int>> lit;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (fb.GetPixel(x, y) != kBlack)
                    lit.insert({x, y});
        return lit;
    };
    // Builds the expected set from the offset of each pixel centre to the middle: x + 0.5 - 5 is x
    // - 4.5. The offset is never 0, so no centre lies on an axis and the halves and quarters have
    // no doubtful pixels.
    auto where = [](auto predicate) {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (predicate(x - 4.5f, y - 4.5f))
                    out.insert({x, y});
        return out;
    };
    const auto topRight = where([](float dx, float dy) { return dx > 0 && dy > 0; });
    const auto leftHalf = where([](float dx, float) { return dx < 0; });
    const auto rightHalf = where([](float dx, float) { return dx > 0; });
    const auto bottomHalf = where([](float, float dy) { return dy < 0; });
    // 36 degrees clockwise from the top: right of the top, within tan(36) of vertical.
    const auto wedge = where([](float dx, float dy) { return dy > 0 && dx > 0 && dx / dy < 0.7265f; });

    // The expected shapes fix the origins: 0 is the bottom, 1 the right, 2 the top and 3 the left.
    // A quarter clockwise from the top and a quarter counter-clockwise from the right both sweep
    // the top right.
    EXPECT_EQ(run(2, true, 0.25f), topRight);
    EXPECT_EQ(run(1, false, 0.25f), topRight);
    EXPECT_EQ(run(0, true, 0.5f), leftHalf);
    EXPECT_EQ(run(0, false, 0.5f), rightHalf);
    EXPECT_EQ(run(3, false, 0.5f), bottomHalf);
    EXPECT_EQ(run(2, true, 0.1f), wedge);
    EXPECT_EQ(run(2, true, 0).size(), 0u);
    EXPECT_EQ(run(2, true, 1).size(), 100u);
    // The missing part is 0.36 degrees wide, while the nearest centre on that side, at (-0.5,
    // 4.5), is about 6.3 degrees from vertical.
    EXPECT_EQ(run(2, true, 0.999f).size(), 100u);  // only the sliver left of the top is missing, no centre lies in it
}
