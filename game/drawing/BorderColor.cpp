/*
 * Finds the colour that dominates a canvas's edge by tallying the border pixels in one pass while
 * tracking the leader, then testing the leader's count against half the border.
 */
#include "game/drawing/BorderColor.h"

#include <cstdint>
#include <cstdio>
#include <unordered_map>

namespace quillora {

std::optional<std::string> BorderColor::Dominant(const engine::Texture& canvas)
{
    const int w = canvas.width(), h = canvas.height();
    if (w <= 0 || h <= 0)
        return std::nullopt;
    std::unordered_map<uint32_t, int> counts;
    uint32_t leader = 0;
    int leaderCount = 0;
    auto count = [&](engine::Color32 p) {
        // Alpha is left out of the key, so pixels that differ only in opacity count as one colour.
        const uint32_t code = (uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | p.b;
        const int n = ++counts[code];
        if (n > leaderCount) {
            leader = code;
            leaderCount = n;
        }
    };
    for (int x = 0; x < w; ++x) {
        count(canvas.Row(0)[x]);
        count(canvas.Row(h - 1)[x]);
    }
    // Starts at 1 and stops at h - 2 because the rows above already counted the corners.
    for (int y = 1; y <= h - 2; ++y) {
        count(canvas.Row(y)[0]);
        count(canvas.Row(y)[w - 1]);
    }
    // A 4 by 3 canvas has 10 border pixels, so 5 of one colour gives none and 6 wins.
    if (static_cast<double>(leaderCount) <= ((w + h) * 2 - 4) * 0.5)
        return std::nullopt;
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(leader));
    return std::string(text);
}

} // namespace quillora
