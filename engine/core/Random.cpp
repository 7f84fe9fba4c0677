#include "engine/core/Random.h"

#include <cmath>

namespace engine {

namespace {

uint64_t SplitMix64(uint64_t& state)
{
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

constexpr uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

} // namespace

Rng::Rng(uint64_t seed)
{
    // splitmix64 never yields four zero words in a row, the one state xoshiro cannot leave.
    for (auto& word : s_)
        word = SplitMix64(seed);
}

uint64_t Rng::NextU64()
{
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int Rng::Range(int lo, int hiExclusive)
{
    if (hiExclusive <= lo)
        return lo;
    // The span fits 32 bits; Lemire's multiply-shift maps a 32-bit draw onto it, rejecting the few draws that
    // would make some results more likely than others.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hiExclusive) - lo);
    uint64_t product = (NextU64() >> 32) * span;
    if ((product & 0xffffffffULL) < span) {
        const uint64_t threshold = (0x100000000ULL - span) % span;
        while ((product & 0xffffffffULL) < threshold)
            product = (NextU64() >> 32) * span;
    }
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(product >> 32));
}

float Rng::Range(float lo, float hi)
{
    // lerp is exact at both ends and monotonic, so the result never leaves [lo, hi].
    return std::lerp(lo, hi, Value());
}

float Rng::Value()
{
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 rather than 2^24 includes 1.
    constexpr float kMax = 16777215.0f;
    return static_cast<float>(NextU64() >> 40) / kMax;
}

bool Rng::Bit()
{
    if (bitsLeft_ == 0) {
        bits_ = NextU64();
        bitsLeft_ = 64;
    }
    const bool bit = (bits_ & 1) != 0;
    bits_ >>= 1;
    --bitsLeft_;
    return bit;
}

Rng& Random::Global()
{
    static Rng rng(kDefaultSeed);
    return rng;
}

void Random::Seed(uint64_t seed) { Global() = Rng(seed); }

} // namespace engine
