/*
 * Draws 64-bit numbers and hex text from one process-wide splitmix64 state. Next and Hex both
 * advance it, so after a fixed seed the order of calls decides which value each caller gets.
 */
#include "services/common/IdSource.h"

#include <random>

namespace services::common {

namespace {

struct Source {
    uint64_t state = 0;
    // Kept apart from the state, so that 0 counts as a seed too.
    bool seeded = false;
};

Source& TheSource()
{
    static Source source;
    return source;
}

// splitmix64: tiny, full period, and every seed (0 included) gives a good sequence.
uint64_t Step(uint64_t& state)
{
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

} // namespace

uint64_t IdSource::Next()
{
    auto& s = TheSource();
    if (!s.seeded)
        SeedFromDevice();
    return Step(s.state);
}

std::string IdSource::Hex(size_t chars)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(chars);
    while (out.size() < chars) {
        // One draw yields 16 digits, lowest four bits first; Hex(20) takes two draws and drops the
        // second's other 12 digits.
        uint64_t bits = Next();
        for (int i = 0; i < 16 && out.size() < chars; ++i, bits >>= 4)
            out.push_back(digits[bits & 0xf]);
    }
    return out;
}

void IdSource::Seed(uint64_t seed)
{
    auto& s = TheSource();
    s.state = seed;
    s.seeded = true;
}

void IdSource::SeedFromDevice()
{
    std::random_device device;
    uint64_t seed = (static_cast<uint64_t>(device()) << 32) ^ device();
    Seed(seed);
}

} // namespace services::common
