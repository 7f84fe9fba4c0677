/*
 * Fills the per-channel tables that blend a pixel towards a target colour. The header's lookups
 * read whatever the last Prepare built, so it must run before them.
 */
#include "game/drawing/BlendTable.h"

namespace quillora {

namespace {

uint8_t Toward(int pixel, uint8_t target, float share)
{
    // The cast drops the fraction: pixel 100 towards 200 at share 0.25 gives 125, but 254 towards
    // 255 at 0.5 gives 254.5 and stays 254.
    return static_cast<uint8_t>(static_cast<int>(static_cast<float>(target - pixel) * share + static_cast<float>(pixel)));
}

} // namespace

void BlendTable::Prepare(engine::Color32 target, float share, float alphaShare)
{
    // The shares start at -1, so a first call with real shares cannot match and builds the tables.
    if (target == target_ && share == share_ && alphaShare == alphaShare_)
        return;
    target_ = target;
    share_ = share;
    alphaShare_ = alphaShare;
    for (int p = 0; p < 256; ++p) {
        r_[static_cast<size_t>(p)] = Toward(p, target.r, share);
        g_[static_cast<size_t>(p)] = Toward(p, target.g, share);
        b_[static_cast<size_t>(p)] = Toward(p, target.b, share);
        a_[static_cast<size_t>(p)] = Toward(p, target.a, alphaShare);
        const size_t i = static_cast<size_t>(p);
        r32_[i] = r_[i];
        g32_[i] = uint32_t{g_[i]} << 8;
        b32_[i] = uint32_t{b_[i]} << 16;
        a32_[i] = uint32_t{a_[i]} << 24;
    }
}

} // namespace quillora
