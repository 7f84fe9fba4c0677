#pragma once

#include "engine/core/Random.h"
#include "engine/gfx/Color32.h"

#include <array>
#include <cstdint>

namespace quillora {

// The per-pixel blends of the magic pen and the spray, looked up rather than computed: for each channel, what
// trunc((target − p) × share + p) gives for every p. Built for one target colour and share at a time, which a
// stroke keeps for thousands of pixels.
class BlendTable {
public:
    // Makes the table for this target and share, unless it already is.
    void Prepare(engine::Color32 target, float share, float alphaShare);

    uint8_t R(uint8_t p) const { return r_[p]; }
    uint8_t G(uint8_t p) const { return g_[p]; }
    uint8_t B(uint8_t p) const { return b_[p]; }
    uint8_t A(uint8_t p) const { return a_[p]; }
    // All four channels of a packed pixel (R in the low byte) through the table.
    uint32_t Apply(uint32_t pixel) const
    {
        return r32_[pixel & 0xFF] | g32_[(pixel >> 8) & 0xFF] | b32_[(pixel >> 16) & 0xFF] | a32_[pixel >> 24];
    }

private:
    std::array<uint8_t, 256> r_{}, g_{}, b_{}, a_{};
    // The same values moved to their byte of a packed pixel.
    std::array<uint32_t, 256> r32_{}, g32_{}, b32_{}, a32_{};
    engine::Color32 target_{};
    float share_ = -1, alphaShare_ = -1;
};

// Fair coins for per-pixel choices, 64 from each draw of the generator.
class CoinStream {
public:
    explicit CoinStream(engine::Rng& rng) : rng_(rng) {}
    // 0 or ~0u, for choosing between two pixel values without a branch the coin would mispredict.
    uint32_t NextMask()
    {
        if (left_ == 0) {
            bits_ = rng_.NextU64();
            left_ = 64;
        }
        const uint32_t mask = 0u - static_cast<uint32_t>(bits_ & 1);
        bits_ >>= 1;
        --left_;
        return mask;
    }
    bool Next()
    {
        if (left_ == 0) {
            bits_ = rng_.NextU64();
            left_ = 64;
        }
        const bool bit = (bits_ & 1) != 0;
        bits_ >>= 1;
        --left_;
        return bit;
    }

private:
    engine::Rng& rng_;
    uint64_t bits_ = 0;
    int left_ = 0;
};

} // namespace quillora
