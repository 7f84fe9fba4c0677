/*
 * Converts colours between floats, bytes and HTML hex text. Both text directions go through
 * Color32, so formatting a colour loses whatever precision eight bits per channel cannot hold.
 * Parsing rejects bad input with an empty result and never returns a partly filled colour.
 */
#include "engine/gfx/Color.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Clamping first keeps the cast within a byte. For example, 0.5 scales to 127.5 and rounds to the
// even 128.
uint8_t ToByte(float v)
{
    // nearbyint follows the default rounding mode, which is round-half-to-even.
    return static_cast<uint8_t>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

std::string Hex(Color32 c, bool withAlpha)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t v : {c.r, c.g, c.b, c.a}) {
        // Six digits means r, g and b are written, so the loop stops before alpha unless it was
        // asked for.
        if (out.size() == 6 && !withAlpha)
            break;
        out += digits[v >> 4];
        out += digits[v & 15];
    }
    return out;
}

} // namespace

Color Color::Lerp(Color from, Color to, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

std::optional<Color> Color::TryParseHtml(std::string_view text)
{
    if (text.empty() || text[0] != '#')
        return std::nullopt;
    std::string_view hex = text.substr(1);
    int values[8];
    // The bound of 8 protects the array. Longer text is still rejected, by its length, in the
    // switch below.
    for (size_t i = 0; i < hex.size() && i < 8; ++i) {
        values[i] = HexDigit(hex[i]);
        if (values[i] < 0)
            return std::nullopt;
    }
    // Alpha starts opaque because the three- and six-digit forms do not set it.
    uint8_t bytes[4] = {0, 0, 0, 255};
    switch (hex.size()) {
    case 3:
    case 4:
        // Multiplying by 17 repeats the digit, as the short form requires: 8 becomes 136, which is
        // 0x88, and F becomes 255.
        for (size_t i = 0; i < hex.size(); ++i)
            bytes[i] = static_cast<uint8_t>(values[i] * 17);
        break;
    case 6:
    case 8:
        for (size_t i = 0; i < hex.size() / 2; ++i)
            bytes[i] = static_cast<uint8_t>(values[2 * i] * 16 + values[2 * i + 1]);
        break;
    default:
        return std::nullopt;
    }
    return FromColor32({bytes[0], bytes[1], bytes[2], bytes[3]});
}

std::string Color::ToHtmlRGB(Color color) { return Hex(color.ToColor32(), false); }
std::string Color::ToHtmlRGBA(Color color) { return Hex(color.ToColor32(), true); }

Color32 Color::ToColor32() const { return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)}; }

Color Color::FromColor32(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

} // namespace engine
