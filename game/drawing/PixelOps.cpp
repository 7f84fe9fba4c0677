#include "game/drawing/PixelOps.h"

#include <cstdint>
#include <cstring>

namespace quillora {

void PixelOps::ReplaceColor(std::span<engine::Color32> pixels, engine::Color32 from, engine::Color32 to)
{
    uint32_t f, t;
    std::memcpy(&f, &from, sizeof f);
    std::memcpy(&t, &to, sizeof t);
    if (f == t)
        return;
    // As plain words the loop compiles to wide compares and blends.
    auto* words = reinterpret_cast<uint32_t*>(pixels.data());
    const size_t n = pixels.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t w = words[i];
        words[i] = w == f ? t : w;
    }
}

} // namespace quillora
