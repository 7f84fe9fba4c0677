#pragma once

#include "engine/core/Vec.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/Sprite.h"

#include <span>
#include <string_view>
#include <vector>

namespace engine {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextLayoutSettings {
    Color color = Color::black;
    float fontSize = 14;  // pixels; glyphs use the nearest whole size
    bool bold = false;
    bool underline = false;
    Vec2 size;  // the text rect; wrapping uses its width, vertical alignment its height
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    bool wrap = true;
    bool richText = true;
    float lineSpacing = 1;
    // The icons <sprite index=N> refers to; only their aspect ratios matter here (a missing one is square).
    std::span<const Sprite> icons;
};

// One character after tag parsing. position is the pen origin on the baseline, relative to the text rect's
// bottom-left corner (y up). Whitespace is laid out but not visible; an icon (icon >= 0) is visible.
struct LayoutChar {
    char32_t codepoint = 0;
    int icon = -1;
    Vec2 position;
    float advance = 0;
    Color color;
    bool bold = false;
    bool underline = false;
    bool visible = false;
    int line = 0;
};

struct LayoutLine {
    int first = 0;  // index of its first character
    int count = 0;
    float baseline = 0;
    float width = 0;  // up to the end of its last visible character
};

// Rich text parsing plus line layout: word wrap within the rect width (a word longer than a line breaks
// between characters), explicit line breaks, alignment, line spacing. Text beyond the rect is laid out
// there all the same; clipping is the caller's business.
class TextLayout {
public:
    static TextLayout Build(std::string_view utf8, const TextLayoutSettings& settings, Font& font);

    // Characters stay writable so a widget can give single characters their own colour before drawing.
    std::vector<LayoutChar>& Characters() { return chars_; }
    const std::vector<LayoutChar>& Characters() const { return chars_; }
    int CharacterCount() const { return static_cast<int>(chars_.size()); }
    bool IsCharacterVisible(int index) const;
    const std::vector<LayoutLine>& Lines() const { return lines_; }

    // Width: the widest line without wrapping; height: all laid-out lines.
    Vec2 PreferredSize() const { return preferred_; }
    int PixelSize() const { return pixelSize_; }
    const FontMetrics& Metrics() const { return metrics_; }
    // The rect an icon character occupies, relative to the text rect (one line tall, on the line box).
    Rect IconRect(const LayoutChar& c) const;

private:
    std::vector<LayoutChar> chars_;
    std::vector<LayoutLine> lines_;
    Vec2 preferred_;
    FontMetrics metrics_;
    int pixelSize_ = 0;
};

} // namespace engine
