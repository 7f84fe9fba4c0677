#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// UTF-8 to code points and back. A malformed sequence (stray continuation byte, overlong form, surrogate,
// value past U+10FFFF, truncated tail) becomes one U+FFFD per maximal invalid subpart, as browsers do.
class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    static std::u32string Decode(std::string_view text);
    // Decodes the code point starting at text[pos] and moves pos past it.
    static char32_t Next(std::string_view text, size_t& pos);
    static void Append(std::string& out, char32_t codepoint);
    static std::string Encode(std::u32string_view codepoints);
};

} // namespace engine
