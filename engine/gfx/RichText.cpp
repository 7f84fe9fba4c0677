/*
 * Turns UTF-8 markup into a flat list of styled characters in one pass over the decoded code
 * points. Recognised tags change a running style state or emit an icon, and everything else is
 * emitted as text stamped with the style in force at that moment. Bad tags are never errors: the
 * helpers report no match and the main loop falls back to plain text.
 */
#include "engine/gfx/RichText.h"

#include "engine/gfx/Utf8.h"

namespace engine {

namespace {

// Colours need a stack because closing one brings back the one around it, while bold and underline
// only need a depth: after two opening b tags and one closing, bold is 1 and still on.
struct ParseState {
    std::vector<Color> colors;
    int bold = 0;
    int underline = 0;
};

bool IsHex(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::optional<Color> TagColor(std::u32string_view value)
{
    // Seven characters are '#' plus RRGGBB, nine add AA; this also rules out an empty value before
    // value[0] is read.
    if (value.size() != 7 && value.size() != 9)
        return std::nullopt;
    if (value[0] != '#')
        return std::nullopt;
    std::string ascii = "#";
    for (char32_t c : value.substr(1)) {
        if (!IsHex(c))
            return std::nullopt;
        ascii += static_cast<char>(c);
    }
    return Color::TryParseHtml(ascii);
}

std::optional<int> TagIndex(std::u32string_view digits)
{
    // Six digits cap the value at 999999, so the sum below cannot overflow an int.
    if (digits.empty() || digits.size() > 6)
        return std::nullopt;
    int value = 0;
    for (char32_t c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<int>(c - '0');
    }
    return value;
}

enum class TagKind { None, Style, Icon };

// Applies the tag whose text lies between '<' and '>' and tells what it was; None leaves the state untouched.
TagKind ApplyTag(std::u32string_view tag, ParseState& state, int& icon)
{
    if (tag == U"b") {
        ++state.bold;
        return TagKind::Style;
    }
    // Requiring an open tag keeps the depth from going negative and lets a stray closing tag fall
    // through to None.
    if (tag == U"/b" && state.bold > 0) {
        --state.bold;
        return TagKind::Style;
    }
    if (tag == U"u") {
        ++state.underline;
        return TagKind::Style;
    }
    if (tag == U"/u" && state.underline > 0) {
        --state.underline;
        return TagKind::Style;
    }
    if (tag == U"/color" && !state.colors.empty()) {
        state.colors.pop_back();
        return TagKind::Style;
    }
    constexpr std::u32string_view colorPrefix = U"color=";
    // substr clamps its length, so a tag shorter than the prefix simply compares unequal.
    if (tag.substr(0, colorPrefix.size()) == colorPrefix) {
        if (auto color = TagColor(tag.substr(colorPrefix.size()))) {
            state.colors.push_back(*color);
            return TagKind::Style;
        }
        return TagKind::None;
    }
    constexpr std::u32string_view spritePrefix = U"sprite index=";
    if (tag.substr(0, spritePrefix.size()) == spritePrefix) {
        if (auto index = TagIndex(tag.substr(spritePrefix.size()))) {
            icon = *index;
            return TagKind::Icon;
        }
    }
    return TagKind::None;
}

} // namespace

std::vector<StyledChar> RichText::Parse(std::string_view utf8, const Style& base, bool richText)
{
    const std::u32string text = Utf8::Decode(utf8);
    std::vector<StyledChar> out;
    out.reserve(text.size());
    ParseState state;

    // Captures state by reference, so each call sees the tags applied so far.
    auto current = [&](char32_t cp, int icon) {
        StyledChar c;
        c.codepoint = cp;
        c.icon = icon;
        c.color = state.colors.empty() ? base.color : state.colors.back();
        // A base style that is already bold stays bold whatever the tags close.
        c.bold = base.bold || state.bold > 0;
        c.underline = base.underline || state.underline > 0;
        return c;
    };

    for (size_t i = 0; i < text.size(); ++i) {
        if (richText && text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            if (close != std::u32string::npos) {
                int icon = -1;
                // The tag runs to the first '>', so in "<x <u>" the candidate "x <u" is rejected,
                // and the scan then reaches the real u tag.
                const auto kind = ApplyTag(std::u32string_view(text).substr(i + 1, close - i - 1), state, icon);
                if (kind != TagKind::None) {
                    if (kind == TagKind::Icon)
                        out.push_back(current(0, icon));
                    // Lands on the '>' so that the loop's increment steps past it.
                    i = close;
                    continue;
                }
            }
            // Not a tag: the '<' is text, and parsing resumes right after it so a real tag inside still counts.
        }
        out.push_back(current(text[i], -1));
    }
    return out;
}

} // namespace engine
