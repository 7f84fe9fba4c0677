/*
 * Turns tagged text into positioned characters and lines. Build works in passes over one character
 * array: parse and measure, break into lines, place lines and characters, then measure the
 * unwrapped width. Later passes rely on the advances set by the first, and each line refers to its
 * characters by index range, so the array must keep its order and length. Coordinates have y up,
 * so later lines get smaller baselines.
 */
#include "engine/gfx/TextLayout.h"

#include "engine/gfx/RichText.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool IsWhitespace(char32_t c)
{
    // Wider than IsBreakSpace: it also covers line breaks and no-break spaces, which draw nothing
    // and are left out of a line's width when they trail.
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200B) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000 || c == 0xFEFF;
}

// Where a line may wrap. The no-break spaces (U+00A0, U+202F) are deliberately absent.
bool IsBreakSpace(char32_t c) { return c == ' ' || c == '\t' || (c >= 0x2000 && c <= 0x200B) || c == 0x3000; }

// '\n' falls in this range, so the line break stored at the end of a line adds no width. Tab is
// left out because it gets an advance of its own.
bool IsZeroWidth(char32_t c) { return (c < 0x20 && c != '\t') || c == 0x7F || c == 0x200B || c == 0xFEFF; }

} // namespace

TextLayout TextLayout::Build(std::string_view utf8, const TextLayoutSettings& settings, Font& font)
{
    TextLayout layout;
    // Rounded first, then clamped: 0.2 rounds to 0 and becomes 1, so the font is never asked for
    // size 0.
    layout.pixelSize_ = std::clamp(static_cast<int>(std::lround(settings.fontSize)), 1, 512);
    layout.metrics_ = font.Metrics(layout.pixelSize_);
    const FontMetrics& m = layout.metrics_;
    const int px = layout.pixelSize_;

    RichText::Style base{settings.color, settings.bold, settings.underline};
    const auto styled = RichText::Parse(utf8, base, settings.richText);
    auto& chars = layout.chars_;
    chars.reserve(styled.size());
    for (const auto& s : styled) {
        LayoutChar c;
        c.codepoint = s.codepoint;
        c.icon = s.icon;
        c.color = s.color;
        c.bold = s.bold;
        c.underline = s.underline;
        if (c.icon >= 0) {
            float aspect = 1;
            if (c.icon < static_cast<int>(settings.icons.size())) {
                const RectInt& r = settings.icons[static_cast<size_t>(c.icon)].rect;
                // A rect without area keeps the square aspect, which also avoids a division by
                // zero. A 32x16 icon on a 20 pixel line is 40 wide.
                if (r.width > 0 && r.height > 0)
                    aspect = static_cast<float>(r.width) / static_cast<float>(r.height);
            }
            c.advance = m.lineHeight * aspect;
            c.visible = true;
        } else if (c.codepoint == '\t') {
            c.advance = 4 * font.GetGlyph(' ', px, c.bold).advance;
        } else if (IsZeroWidth(c.codepoint)) {
            c.advance = 0;
        } else {
            c.advance = font.GetGlyph(c.codepoint, px, c.bold).advance;
            c.visible = !IsWhitespace(c.codepoint);
        }
        chars.push_back(c);
    }

    // Width of chars [first, end) up to the end of the last visible one.
    auto trimmedWidth = [&](int first, int end) {
        float x = 0, width = 0;
        for (int i = first; i < end; ++i) {
            x += chars[i].advance;
            // Inner spaces count once something visible follows: advances 5, 3, 5, 3 for "a b "
            // give 13, not 16.
            if (!IsWhitespace(chars[i].codepoint) || chars[i].icon >= 0)
                width = x;
        }
        return width;
    };

    // Greedy line breaking: a line ends at '\n', or before the word that would cross the rect width.
    const bool wrap = settings.wrap && settings.size.x > 0;
    // The slack keeps a line whole when its summed advances pass the width only by float rounding.
    const float limit = settings.size.x + 0.001f;
    const int n = static_cast<int>(chars.size());
    auto& lines = layout.lines_;
    int lineStart = 0;
    int lastBreak = -1;  // last break space in the current line
    float x = 0;
    // Closes the current line before index end and resets x, so a caller that carries characters
    // over must add their advances again.
    auto endLine = [&](int end) {
        lines.push_back({lineStart, end - lineStart, 0, 0});
        lineStart = end;
        lastBreak = -1;
        x = 0;
    };
    for (int i = 0; i < n; ++i) {
        const LayoutChar& c = chars[i];
        if (c.icon < 0 && c.codepoint == '\n') {
            // The line break belongs to the line it ends, so the line ranges cover the characters
            // without gaps.
            endLine(i + 1);
            continue;
        }
        const bool space = c.icon < 0 && IsBreakSpace(c.codepoint);
        // Break spaces never start a wrap; they hang past the edge. Requiring i > lineStart puts
        // at least one character on a line, even in a rect narrower than a glyph.
        if (wrap && !space && i > lineStart && x + c.advance > limit) {
            if (lastBreak >= lineStart) {
                // With advances of 10 and width 50, "aaa bbb" overflows at index 5. The line ends
                // after the space as {0, 4}, and x restarts at 10 for the 'b' already passed.
                const int next = lastBreak + 1;
                endLine(next);
                for (int k = next; k < i; ++k)
                    x += chars[k].advance;
                if (i > lineStart && x + c.advance > limit)
                    endLine(i);  // the word alone is wider than the rect: it breaks between characters
            } else {
                endLine(i);
            }
        }
        x += c.advance;
        if (space)
            lastBreak = i;
    }
    // Text ending in a line break gets an empty last line: "a\n" gives {0, 2} and {2, 0}. Empty
    // text has no lines.
    if (lineStart < n || (n > 0 && chars[n - 1].icon < 0 && chars[n - 1].codepoint == '\n'))
        endLine(n);

    // Vertical placement: the block of lines aligned in the rect, each line box centred on any line gap.
    const float lineAdvance = m.lineHeight * settings.lineSpacing;
    const int lineCount = static_cast<int>(lines.size());
    // Spacing applies between lines only: three lines of height 20 at spacing 1.5 take 20 + 2 * 30
    // = 80. In a rect 100 high, top is then 100, 90 or 80 for Top, Middle or Bottom.
    const float blockHeight = lineCount > 0 ? m.lineHeight + (lineCount - 1) * lineAdvance : 0;
    float top = settings.size.y;
    if (settings.vertical == VerticalAlign::Middle)
        top = (settings.size.y + blockHeight) / 2;
    else if (settings.vertical == VerticalAlign::Bottom)
        top = blockHeight;
    // With top 90, line height 20, ascender 14 and descender -4, the gap is 2, so the baseline is
    // 90 - 1 - 14 = 75.
    const float firstBaseline = top - (m.lineHeight - (m.ascender - m.descender)) / 2 - m.ascender;

    float naturalWidth = 0;
    for (int li = 0; li < lineCount; ++li) {
        LayoutLine& line = lines[li];
        line.baseline = firstBaseline - li * lineAdvance;
        line.width = trimmedWidth(line.first, line.first + line.count);
        float pen = 0;
        if (settings.horizontal == HorizontalAlign::Center)
            pen = (settings.size.x - line.width) / 2;
        else if (settings.horizontal == HorizontalAlign::Right)
            pen = settings.size.x - line.width;
        for (int i = line.first; i < line.first + line.count; ++i) {
            chars[i].position = {pen, line.baseline};
            chars[i].line = li;
            pen += chars[i].advance;
        }
    }
    // Preferred width ignores wrapping: the widest run between explicit line breaks.
    for (int start = 0, i = 0; i <= n; ++i) {
        if (i == n || (chars[i].icon < 0 && chars[i].codepoint == '\n')) {
            naturalWidth = std::max(naturalWidth, trimmedWidth(start, i));
            start = i + 1;
        }
    }
    layout.preferred_ = {naturalWidth, blockHeight};
    return layout;
}

bool TextLayout::IsCharacterVisible(int index) const
{
    return index >= 0 && index < CharacterCount() && chars_[static_cast<size_t>(index)].visible;
}

Rect TextLayout::IconRect(const LayoutChar& c) const
{
    // Mirrors the baseline formula in Build: baseline 75 with the same metrics gives 75 - 4 - 1 =
    // 70, so the icon spans 70 to 90, the whole line box.
    const float bottom = c.position.y + metrics_.descender - (metrics_.lineHeight - (metrics_.ascender - metrics_.descender)) / 2;
    return {c.position.x, bottom, c.advance, metrics_.lineHeight};
}

} // namespace engine
