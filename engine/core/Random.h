#pragma once

#include <cstdint>
#include <iterator>
#include <utility>

namespace engine {

// A small, fast, seedable generator (xoshiro256**, its state filled from the seed by splitmix64). Equal seeds
// give equal sequences on every platform, so a seeded run replays exactly.
class Rng {
public:
    explicit Rng(uint64_t seed);

    uint64_t NextU64();
    // Uniform on [lo, hiExclusive), without modulo bias; lo when hiExclusive <= lo.
    int Range(int lo, int hiExclusive);
    // Uniform on [lo, hi], both ends included (also when hi < lo: then on [hi, lo]).
    float Range(float lo, float hi);
    // Uniform on [0, 1], both ends included.
    float Value();
    // A fair coin for per-pixel effects: one NextU64() serves 64 calls.
    bool Bit();

    // Fisher-Yates from the end: for i = n-1 down to 1, swap element i with element Range(0, i + 1).
    template<class It>
    void Shuffle(It first, It last)
    {
        const auto n = static_cast<int>(std::distance(first, last));
        for (int i = n - 1; i > 0; --i) {
            const int j = Range(0, i + 1);
            using std::swap;
            swap(first[i], first[j]);
        }
    }

private:
    uint64_t s_[4] = {};
    uint64_t bits_ = 0;
    int bitsLeft_ = 0;
};

// The global source behind game code's plain random calls. The app seeds it from the clock and tests from their
// --seed; unseeded it starts from a fixed seed, so a run that forgets to seed is at least reproducible.
class Random {
public:
    static constexpr uint64_t kDefaultSeed = 0x5eed;

    static Rng& Global();
    // Restarts the global sequence.
    static void Seed(uint64_t seed);
    static int Range(int lo, int hiExclusive) { return Global().Range(lo, hiExclusive); }
    static float Range(float lo, float hi) { return Global().Range(lo, hi); }
    static float Value() { return Global().Value(); }
};

} // namespace engine
