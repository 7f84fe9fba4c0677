#pragma once

#include "engine/gfx/Color.h"

#include <string_view>
#include <vector>

namespace engine {

// One character of a text after tag parsing: a code point, or an inline icon (icon >= 0, codepoint 0).
struct StyledChar {
    char32_t codepoint = 0;
    int icon = -1;
    Color color;
    bool bold = false;
    bool underline = false;
};

// The text markup: <color=#RRGGBB> and <color=#RRGGBBAA> ... </color> (nested, innermost wins), <b>..</b>,
// <u>..</u>, <sprite index=N>. A tag that is unknown, malformed, or closes something not open is shown as
// typed; a tag left open lasts to the end. Plain mode shows every character as typed.
class RichText {
public:
    struct Style {
        Color color = Color::black;
        bool bold = false;
        bool underline = false;
    };

    static std::vector<StyledChar> Parse(std::string_view utf8, const Style& base, bool richText);
};

} // namespace engine
