/*
 * Checks how a string becomes coloured pixels, one stage at a time: UTF-8 bytes are decoded, tags
 * are parsed into styled characters, a layout gives each character a line and a position, and a
 * raster paints the glyphs into a texture. The helpers flatten a parsed or laid-out text into a
 * short string with one symbol per character, so a table row can state a whole result. Expected
 * widths and baselines are worked out from the font's own advances and metrics, not written as
 * fixed numbers. Positions have y growing upwards, in layouts and textures alike.
 */
#include "engine/gfx/Font.h"
#include "engine/gfx/Raster.h"
#include "engine/gfx/RichText.h"
#include "engine/gfx/TextLayout.h"
#include "engine/gfx/Utf8.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Throws when there is no default font, so a test stops with a readable message before any null
// pointer is used. The static pointer is set on the first successful call and owns the font from
// then on, which keeps the returned reference valid for the rest of the process.
Font& TestFont()
{
    auto font = Font::Default();
    if (!font)
        throw std::runtime_error("DejaVu Sans is not installed");
    static std::shared_ptr<Font> keep = font;
    return *keep;
}

// Turns parsed characters back into plain text for comparison. A character with an icon index of 0
// or more becomes '#', so "<sprite index=3>hi" reads "#hi"; a literal '#' in the input would look
// the same.
std::u32string Codepoints(const std::vector<StyledChar>& chars)
{
    std::u32string out;
    for (const auto& c : chars)
        out += c.icon >= 0 ? U'#' : c.codepoint;
    return out;
}

// Gives one flag per character in layout order, so a string index here is also the character
// index.
std::string Visibility(const TextLayout& layout)
{
    std::string out;
    for (const auto& c : layout.Characters())
        out += c.visible ? 'v' : '.';
    return out;
}

std::string LineNumbers(const TextLayout& layout)
{
    std::string out;
    for (const auto& c : layout.Characters())
        out += static_cast<char>('0' + c.line);
    return out;
}

// Sums the regular-weight advances with no kerning. Comparing a layout's width with this sum
// therefore also checks that the layout adds nothing between characters.
float Advance(std::u32string_view text, int size)
{
    float w = 0;
    for (char32_t c : text)
        w += TestFont().GetGlyph(c, size, false).advance;
    return w;
}

// Counts the pixels that differ from opaque black, the colour the tests clear to, and can report
// the smallest rectangle around them. The corners start inverted and close in on each lit pixel.
// If nothing is lit they stay inverted, so a 200 pixel wide texture reports x 200 and width -200.
int LitPixels(const Texture& fb, RectInt* bounds = nullptr)
{
    int count = 0;
    int x0 = fb.width(), y0 = fb.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < fb.height(); ++y)
        for (int x = 0; x < fb.width(); ++x)
            if (fb.GetPixel(x, y) != Color32(0, 0, 0, 255)) {
                ++count;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (bounds)
        *bounds = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    return count;
}

} // namespace

TEST(GfxText, Utf8DecodingReplacesMalformedSequences)
{
    struct Case {
        const char* bytes;
        std::u32string expected;
    };
    // A sequence cut short gives one replacement for the bytes that were good so far, so E2 88
    // becomes a single U+FFFD. A sequence that can't be valid gives one per byte: A0 may not
    // follow ED, so the three surrogate bytes give three. The literal after \xFF is split because
    // 'b' is a hex digit and would be read as part of the escape.
    const Case cases[] = {
        {"abc", U"abc"},
        {"\xE2\x88\x9E", U"\u221E"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\xFF" "b", U"a\uFFFDb"},
        {"\xC0\x80", U"\uFFFD\uFFFD"},              // overlong NUL
        {"\xE2\x88", U"\uFFFD"},                    // truncated at the end
        {"\xE2\x88" "x", U"\uFFFDx"},               // truncated before a character
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},    // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\x80\x80", U"\uFFFD\uFFFD"},              // stray continuation bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8::Decode(c.bytes), c.expected) << c.bytes;
    // Covers the way back for lengths of one, three and four bytes.
    EXPECT_EQ(Utf8::Encode(U"a\u221E\U0001F600"), "a\xE2\x88\x9E\xF0\x9F\x98\x80");
}

TEST(GfxText, RichTextParsingTable)
{
    // The base grey differs from both tag colours, so a wrong return to the base colour after a
    // closing tag can't go unnoticed.
    const Color base(0.2f, 0.2f, 0.2f, 1);
    const Color red(1, 0, 0, 1), green(0, 1, 0, 1);
    struct Case {
        const char* text;
        bool rich;
        std::u32string shown;  // '#' stands for an icon
        // One colour per shown character; an empty list skips the comparison.
        std::vector<Color> colors;
        std::string bold;  // one flag per character, "" to skip
        std::string underline;
    };
    // Colours nest: in the first row, closing green returns to red, and closing red returns to the
    // base. Eight hex digits carry alpha, so 80 becomes 128 / 255. A tag that isn't recognised
    // exactly, by case, name, digit count or syntax, stays in the text and counts as ordinary
    // characters. A '<' that starts no tag doesn't spoil the one after it: "<<b>x</b>" shows "<x"
    // with only the x bold.
    const std::vector<Case> cases = {
        {"a<color=#FF0000>b<color=#00FF00>c</color>d</color>e", true, U"abcde", {base, red, green, red, base}, "", ""},
        {"<color=#ff000080>x</color>", true, U"x", {Color(1, 0, 0, 128 / 255.0f)}, "", ""},
        {"<b>ab</b>c<u>d</u>", true, U"abcd", {}, "1100", "0001"},
        {"<b>x", true, U"x", {}, "1", ""},                                 // left open: lasts to the end
        {"x</b>", true, U"x</b>", {}, "00000", ""},                        // closes nothing: shown
        {"<color=red>x</color>", true, U"<color=red>x</color>", {}, "", ""},
        {"<color=#FFF>x", true, U"<color=#FFF>x", {}, "", ""},
        {"<color=#FF00000>x", true, U"<color=#FF00000>x", {}, "", ""},
        {"<colour=#FF0000>x", true, U"<colour=#FF0000>x", {}, "", ""},
        {"<COLOR=#FF0000>x", true, U"<COLOR=#FF0000>x", {}, "", ""},
        {"<i>x</i>", true, U"<i>x</i>", {}, "", ""},
        {"a < b > c", true, U"a < b > c", {}, "", ""},
        {"<<b>x</b>", true, U"<x", {}, "01", ""},
        {"1 <3", true, U"1 <3", {}, "", ""},
        {"<sprite index=3>hi", true, U"#hi", {}, "", ""},
        {"<sprite index=x>", true, U"<sprite index=x>", {}, "", ""},
        {"<sprite=3>", true, U"<sprite=3>", {}, "", ""},
        {"<b>x</b><color=#FF0000>y", false, U"<b>x</b><color=#FF0000>y", {}, "", ""},
    };
    for (const auto& c : cases) {
        const auto chars = RichText::Parse(c.text, {base, false, false}, c.rich);
        EXPECT_EQ(Codepoints(chars), c.shown) << c.text;
        if (!c.colors.empty()) {
            // The sizes must agree before the loop indexes both lists. ASSERT leaves the test
            // here, so later rows don't run after a mismatch.
            ASSERT_EQ(chars.size(), c.colors.size()) << c.text;
            for (size_t i = 0; i < chars.size(); ++i)
                EXPECT_EQ(chars[i].color, c.colors[i]) << c.text << " @" << i;
        }
        std::string bold, underline;
        for (const auto& ch : chars) {
            bold += ch.bold ? '1' : '0';
            underline += ch.underline ? '1' : '0';
        }
        if (!c.bold.empty()) {
            EXPECT_EQ(bold, c.bold) << c.text;
        }
        if (!c.underline.empty()) {
            EXPECT_EQ(underline, c.underline) << c.text;
        }
    }
    // Checks that an index of more than one digit is read whole.
    EXPECT_EQ(RichText::Parse("<sprite index=12>", {}, true).at(0).icon, 12);
}

TEST(GfxText, CharactersAreCountedAfterTagsAndWhitespaceIsInvisible)
{
    TextLayoutSettings s;
    s.size = {500, 100};
    s.fontSize = 20;
    // After the tags are removed the characters are a, space, b, tab, c, newline, icon, d,
    // no-break space and e, which makes ten. The icon is visible and has index 6, although the
    // settings supply no icon list. The literal is split before "e" because that letter is a hex
    // digit and would extend the \xA0 escape.
    const auto layout = TextLayout::Build("<b>a</b> b\tc\n<sprite index=0>d\xC2\xA0" "e", s, TestFont());
    EXPECT_EQ(layout.CharacterCount(), 10);
    EXPECT_EQ(Visibility(layout), "v.v.v.vv.v");
    EXPECT_TRUE(layout.IsCharacterVisible(0));
    EXPECT_FALSE(layout.IsCharacterVisible(1));
    // An index past the end answers false, so callers need no range check of their own.
    EXPECT_FALSE(layout.IsCharacterVisible(99));
    EXPECT_EQ(layout.Characters()[6].icon, 0);
    EXPECT_EQ(layout.Lines().size(), 2u);

    s.richText = false;
    // With rich text off the tags count as text: 3 characters for "<b>", 1 for "a" and 4 for
    // "</b>".
    EXPECT_EQ(TextLayout::Build("<b>a</b>", s, TestFont()).CharacterCount(), 8);
    EXPECT_EQ(TextLayout::Build("", s, TestFont()).CharacterCount(), 0);
    // The extra parentheses keep the comma inside Vec2{0, 0} from splitting the macro's arguments.
    EXPECT_EQ(TextLayout::Build("", s, TestFont()).PreferredSize(), (Vec2{0, 0}));
}

TEST(GfxText, WrapBreaksAtWordBoundaries)
{
    const int px = 20;
    TextLayoutSettings s;
    s.fontSize = px;
    // The box is as wide as "hello world" plus one pixel of slack for rounding, so exactly these
    // eleven characters fit on a line.
    s.size = {Advance(U"hello world", px) + 1, 200};
    Font& font = TestFont();

    struct Case {
        const char* text;
        bool wrap;
        std::string lines;
    };
    // The space at a break stays on the line it ends, so "hello world foo" has twelve zeros before
    // the three ones. The unbroken text splits after ten letters: the eleventh is wider than the
    // space that the box was measured with.
    const Case cases[] = {
        {"hello world foo", true, "000000000000111"},
        {"hello world foo", false, "000000000000000"},
        {"hello worldfoo bar", true, "000000111111111222"},   // "worldfoo" moves down whole
        {"hello\nworld foo", true, "000000111111111"},
        {"helloworldhelloworld", true, "00000000001111111111"},  // longer than a line: breaks inside
        {"a\n\nb", true, "0012"},
    };
    for (const auto& c : cases) {
        s.wrap = c.wrap;
        EXPECT_EQ(LineNumbers(TextLayout::Build(c.text, s, font)), c.lines) << c.text;
    }

    s.wrap = true;
    const auto layout = TextLayout::Build("hello world foo", s, font);
    ASSERT_EQ(layout.Lines().size(), 2u);
    const auto& chars = layout.Characters();
    EXPECT_EQ(chars[12].position.x, 0);  // "foo" starts its own line at the left edge
    // The first baseline minus the second is positive because y grows upwards and later lines sit
    // lower.
    EXPECT_FLOAT_EQ(layout.Lines()[0].baseline - layout.Lines()[1].baseline, layout.Metrics().lineHeight);
    // Preferred width ignores wrapping; height counts the laid-out lines.
    EXPECT_FLOAT_EQ(layout.PreferredSize().x, Advance(U"hello world foo", px));
    EXPECT_FLOAT_EQ(layout.PreferredSize().y, 2 * layout.Metrics().lineHeight);
}

TEST(GfxText, AlignmentPlacesLinesInTheRect)
{
    const int px = 16;
    TextLayoutSettings s;
    s.fontSize = px;
    s.size = {300, 100};
    Font& font = TestFont();
    const float w = Advance(U"abc", px);
    const FontMetrics m = font.Metrics(px);

    struct Case {
        HorizontalAlign h;
        VerticalAlign v;
        float x, baseline;
    };
    // The rect is 300 by 100 with y 0 at its bottom edge. At the top, the baseline lies one
    // ascender below 100. In the middle, a box one line high is centred on 50, so its top is at 50
    // + lineHeight / 2 and the baseline one ascender below that. At the bottom, the baseline is
    // raised by the negated descender so that the descending parts stay inside.
    const Case cases[] = {
        {HorizontalAlign::Left, VerticalAlign::Top, 0, 100 - m.ascender},
        {HorizontalAlign::Center, VerticalAlign::Middle, (300 - w) / 2, 50 + m.lineHeight / 2 - m.ascender},
        {HorizontalAlign::Right, VerticalAlign::Bottom, 300 - w, -m.descender},
    };
    for (const auto& c : cases) {
        s.horizontal = c.h;
        s.vertical = c.v;
        const auto layout = TextLayout::Build("abc  ", s, font);  // trailing spaces do not count for alignment
        EXPECT_NEAR(layout.Characters()[0].position.x, c.x, 1e-3);
        EXPECT_NEAR(layout.Characters()[0].position.y, c.baseline, 1e-3);
    }
    // Spacing multiplies the distance between baselines, so it takes two lines to see it.
    s.lineSpacing = 1.5f;
    s.vertical = VerticalAlign::Top;
    const auto spaced = TextLayout::Build("a\nb", s, font);
    EXPECT_NEAR(spaced.Lines()[0].baseline - spaced.Lines()[1].baseline, 1.5f * m.lineHeight, 1e-3);
}

TEST(GfxText, GlyphsRenderAndMissingOnesAreBoxes)
{
    Font& font = TestFont();
    const Glyph& infinity = font.GetGlyph(U'\u221E', 32, false);
    EXPECT_FALSE(infinity.missing);
    EXPECT_GT(infinity.width, 10);
    // Counts pixels that are more than half covered, so a glyph with the right size but faint or
    // empty coverage fails.
    EXPECT_GT(std::count_if(infinity.coverage.begin(), infinity.coverage.end(), [](uint8_t v) { return v > 128; }), 20);
    // Compares addresses: the same character, size and weight must return the same object, not an
    // equal copy.
    EXPECT_EQ(&font.GetGlyph(U'\u221E', 32, false), &infinity);  // cached

    // The rest is only meaningful if the font lacks this private-use character, so the test stops
    // here if it has it.
    ASSERT_FALSE(font.HasCharacter(U'\U0010FFFD'));
    const Glyph& box = font.GetGlyph(U'\U0010FFFD', 32, false);
    EXPECT_TRUE(box.missing);
    EXPECT_EQ(box.coverage.front(), 255);
    // Coverage is stored row by row, so the index is row * width + column, here for the middle
    // pixel. The corner checked above lies on the outline and is fully covered.
    EXPECT_EQ(box.coverage[static_cast<size_t>(box.height / 2) * box.width + box.width / 2], 0);  // hollow

    const Glyph& regular = font.GetGlyph('W', 24, false);
    const Glyph& bold = font.GetGlyph('W', 24, true);
    EXPECT_GT(bold.advance, regular.advance);

    EXPECT_FALSE(Font::Load("/nonexistent/font.ttf", "").ok());
}

TEST(GfxText, DrawTextPaintsGlyphsInTheirColours)
{
    Font& font = TestFont();
    // The 220 by 60 text box is drawn at (10, 10), which leaves a margin of 10 pixels on each
    // side. Ink in that margin shows up in the bounds checks below, where the top limit is 10 + 60
    // = 70.
    Texture fb(240, 80, Color32(0, 0, 0, 255));
    Raster raster(fb);
    TextLayoutSettings s;
    s.fontSize = 28;
    s.size = {220, 60};
    s.color = Color::white;
    s.vertical = VerticalAlign::Middle;
    const auto layout = TextLayout::Build("<color=#FF0000>He</color>llo", s, font);
    raster.DrawText(layout, font, {10, 10});

    RectInt bounds;
    EXPECT_GT(LitPixels(fb, &bounds), 150);
    EXPECT_GE(bounds.x, 10);
    EXPECT_LE(bounds.xMax(), 10 + static_cast<int>(layout.PreferredSize().x) + 2);
    EXPECT_GE(bounds.y, 10);
    EXPECT_LE(bounds.yMax(), 70);

    // Fully covered pixels carry the character's colour: red on the left, white on the right.
    const int split = 10 + static_cast<int>(layout.Characters()[2].position.x);
    int red = 0, white = 0, wrong = 0;
    for (int y = 0; y < fb.height(); ++y)
        for (int x = 0; x < fb.width(); ++x) {
            // Only exact red and exact white are counted. Antialiased edge pixels are mixed with
            // the black background and match neither, so they can't be counted as wrong.
            const Color32 p = fb.GetPixel(x, y);
            if (p == Color32(255, 0, 0, 255))
                x < split ? ++red : ++wrong;
            if (p == Color32(255, 255, 255, 255))
                x >= split ? ++white : ++wrong;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(white, 20);
    EXPECT_EQ(wrong, 0);

    // Glyphs respect the clip, including ones cut through the middle.
    Texture clipped(240, 80, Color32(0, 0, 0, 255));
    Raster clipRaster(clipped);
    // The right edge lies 3 pixels inside the first white letter and the top edge is at row 35,
    // below the middle of the text box at 40. Both edges cut through glyphs, so skipping only
    // whole glyphs outside the clip wouldn't be enough.
    clipRaster.PushClip({0, 0, split + 3, 35});
    clipRaster.DrawText(layout, font, {10, 10});
    RectInt clippedBounds;
    EXPECT_GT(LitPixels(clipped, &clippedBounds), 20);
    EXPECT_LE(clippedBounds.xMax(), split + 3);
    EXPECT_LE(clippedBounds.yMax(), 35);

    // Group alpha fades everything.
    Texture faded(240, 80, Color32(0, 0, 0, 255));
    Raster(faded).DrawText(layout, font, {10, 10}, 0.5f);
    // Half of 255 over black is 127.5, so no red value may pass 128, whichever way the result is
    // rounded.
    for (const auto& p : faded.Pixels())
        EXPECT_LE(p.r, 128);

    // A single character's colour can be replaced before drawing.
    auto recoloured = TextLayout::Build("\u221E", s, font);
    // The colour is changed on the finished layout. Drawing must read it from there, with no
    // second Build.
    recoloured.Characters()[0].color = Color(0, 1, 0, 1);
    Texture fb2(240, 80, Color32(0, 0, 0, 255));
    Raster(fb2).DrawText(recoloured, font, {10, 10});
    EXPECT_GT(LitPixels(fb2), 40);
    EXPECT_NE(std::find(fb2.Pixels().begin(), fb2.Pixels().end(), Color32(0, 255, 0, 255)), fb2.Pixels().end());
}

TEST(GfxText, UnderlinesAndIcons)
{
    Font& font = TestFont();
    TextLayoutSettings s;
    s.fontSize = 20;
    s.size = {200, 40};
    s.color = Color::white;

    // An underline is a solid run below the baseline, across the underlined characters only.
    Texture fb(200, 40, Color32(0, 0, 0, 255));
    const auto layout = TextLayout::Build("<u>aa</u>aa", s, font);
    Raster(fb).DrawText(layout, font, {0, 0});
    // The layout is drawn at the origin, so a layout position is also a texture position and only
    // needs rounding to a row.
    const int baseline = static_cast<int>(std::round(layout.Characters()[0].position.y));
    int underlineRow = -1;
    // Looks at the five rows below the baseline in column 1, under the first 'a'. That letter has
    // no descender, so a fully white pixel there belongs to the underline. The search stops at the
    // first match.
    for (int y = baseline - 1; y > baseline - 6 && underlineRow < 0; --y)
        if (fb.GetPixel(1, y) == Color32(255, 255, 255, 255))
            underlineRow = y;
    ASSERT_GE(underlineRow, 0);
    // The left edge of the third character, where the underline ends. The check on the dark side
    // is taken 2 pixels further right to leave room for rounding.
    const int end = static_cast<int>(layout.Characters()[2].position.x);
    EXPECT_EQ(fb.GetPixel(end - 1, underlineRow), Color32(255, 255, 255, 255));
    EXPECT_EQ(fb.GetPixel(end + 2, underlineRow), Color32(0, 0, 0, 255));

    // Icons: line-height tall, untinted by the red text colour.
    const std::vector<Sprite> icons = {Sprite::FromTexture(std::make_shared<Texture>(4, 2, Color32(0, 200, 0, 255)))};
    s.icons = icons;
    s.color = Color(1, 0, 0, 1);
    const auto withIcon = TextLayout::Build("<sprite index=0><sprite index=5>", s, font);
    ASSERT_EQ(withIcon.CharacterCount(), 2);
    // The sprite is 4 by 2 pixels, so at one line height tall it is two line heights wide.
    EXPECT_FLOAT_EQ(withIcon.Characters()[0].advance, 2 * withIcon.Metrics().lineHeight);
    Texture fb2(200, 40, Color32(0, 0, 0, 255));
    Raster(fb2).DrawText(withIcon, font, {0, 0}, 1, icons);
    const Rect r = withIcon.IconRect(withIcon.Characters()[0]);
    EXPECT_EQ(fb2.GetPixel(static_cast<int>(r.center().x), static_cast<int>(r.center().y)), Color32(0, 200, 0, 255));
    // The second icon has no sprite: nothing is drawn for it.
    RectInt bounds;
    LitPixels(fb2, &bounds);
    // The second icon would lie to the right of the first, so ink that ends at the first icon's
    // right edge, give or take rounding, shows that it was not drawn.
    EXPECT_LE(bounds.xMax(), static_cast<int>(std::ceil(r.xMax())) + 1);
}
