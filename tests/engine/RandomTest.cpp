/*
 * Checks a seeded random generator through the values it hands out. Several tests use twins:
 * generators built from one seed are driven in different ways and their next raw draw is compared,
 * which shows how many draws a call consumed. Others take thousands of samples from a fixed seed,
 * so their statistical limits meet the same numbers on each run. The last test compares the shared
 * global generator with a local one, and seeds it first because its state is not local to the
 * test.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numeric>
#include <set>
#include <vector>

using namespace engine;

TEST(RngSequence, EqualSeedsGiveEqualSequences)
{
    // The largest seed matters for the neighbour: seed + 1 wraps round to 0, which is well defined
    // for unsigned values.
    for (uint64_t seed : {0ULL, 1ULL, 42ULL, 0xffffffffffffffffULL}) {
        Rng a(seed), b(seed), other(seed + 1);
        int differences = 0;
        for (int i = 0; i < 100; ++i) {
            const uint64_t x = a.NextU64();
            ASSERT_EQ(x, b.NextU64()) << "seed " << seed << " draw " << i;
            // The neighbour draws on each pass, equal or not, so all three generators stay at the
            // same position. Up to four chance matches in 100 are tolerated.
            differences += x != other.NextU64();
        }
        EXPECT_GT(differences, 95) << "seed " << seed << " and its neighbour";
    }
    // Every kind of draw follows the seed, including the buffered bits.
    Rng a(7), b(7);
    // 300 passes outlast one 64-bit buffer, so Bit() has to refill several times between the other
    // draws, and at the same points in both generators.
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
        ASSERT_EQ(a.Value(), b.Value());
        ASSERT_EQ(a.Bit(), b.Bit());
    }
}

TEST(RngRange, IntegersStayInTheHalfOpenRange)
{
    struct Case {
        int lo, hi;
    };
    // The spans hold at most 10 values, so 2000 draws leave practically no chance of missing one.
    // {-10, -7} must yield exactly -10, -9 and -8.
    const Case cases[] = {{0, 1}, {0, 2}, {0, 10}, {-3, 3}, {-10, -7}, {100, 107}};
    Rng rng(123);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = rng.Range(c.lo, c.hi);
            ASSERT_GE(v, c.lo) << c.lo << ".." << c.hi;
            ASSERT_LT(v, c.hi) << c.lo << ".." << c.hi;
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo) << "every value of " << c.lo << ".." << c.hi;
    }
    // Spans that do not fit an int.
    for (int i = 0; i < 2000; ++i) {
        // INT_MAX - INT_MIN is 2^32 - 1, and INT_MAX - (-1) is 2^31, one more than an int holds.
        // Computing either span in signed int would overflow.
        ASSERT_LT(rng.Range(INT_MIN, INT_MAX), INT_MAX);
        ASSERT_GE(rng.Range(-1, INT_MAX), -1);
    }
}

TEST(RngRange, EmptyOrReversedIntegerRangeGivesLo)
{
    Rng rng(5), untouched(5);
    // The bounds are not swapped when reversed: {7, 3} gives 7. This differs from the float
    // overload, which accepts {5, -5} as a real range.
    for (auto [lo, hi] : {std::pair{5, 5}, std::pair{7, 3}, std::pair{0, INT_MIN}, std::pair{INT_MAX, INT_MAX}})
        EXPECT_EQ(rng.Range(lo, hi), lo) << lo << ".." << hi;
    // A draw taken for an empty range would leave rng one step ahead of the untouched twin.
    EXPECT_EQ(rng.NextU64(), untouched.NextU64()) << "an empty range draws nothing";
}

TEST(RngRange, IntegersAreEvenlySpread)
{
    // A span that does not divide 2^32 shows modulo bias only over huge samples; a gross fault in the mapping
    // (skipping values, favouring the low end) shows here.
    Rng rng(99);
    std::vector<int> counts(6);
    const int draws = 60000;
    for (int i = 0; i < draws; ++i)
        ++counts[rng.Range(0, 6)];
    // Each value is expected 10000 times, give or take 1000. The standard deviation is about 91,
    // so the limit lies far outside ordinary scatter.
    for (int c : counts)
        EXPECT_NEAR(c, draws / 6, draws / 60);
}

TEST(RngRange, FloatsStayInTheClosedRange)
{
    struct Case {
        float lo, hi;
    };
    const Case cases[] = {{0.f, 1.f}, {-2.5f, 2.5f}, {0.1f, 0.7f}, {3.f, 3.f}, {5.f, -5.f}, {1e-6f, 2e-6f}};
    Rng rng(2024);
    for (const Case& c : cases) {
        const float low = std::min(c.lo, c.hi), high = std::max(c.lo, c.hi);
        // Both start at the opposite end, so the draws themselves have to pull them apart. For {3,
        // 3} they start equal and the spread checks below hold with a width of 0.
        float smallest = high, largest = low;
        for (int i = 0; i < 5000; ++i) {
            const float v = rng.Range(c.lo, c.hi);
            ASSERT_GE(v, low) << c.lo << ".." << c.hi;
            ASSERT_LE(v, high) << c.lo << ".." << c.hi;
            smallest = std::min(smallest, v);
            largest = std::max(largest, v);
        }
        // Spread over the whole range, not bunched at one end.
        EXPECT_LE(smallest, low + (high - low) * 0.01f) << c.lo << ".." << c.hi;
        EXPECT_GE(largest, high - (high - low) * 0.01f) << c.lo << ".." << c.hi;
    }
    EXPECT_EQ(rng.Range(3.f, 3.f), 3.f);
}

TEST(RngValue, UnitRangeIncludesBothEnds)
{
    Rng rng(11);
    for (int i = 0; i < 10000; ++i) {
        const float v = rng.Value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
    }
    // Value() takes the top 24 bits of a draw over 2^24 - 1: an all-ones draw gives exactly 1.
    uint64_t seed = 0;
    // Looks for a seed whose first draw has its top 24 bits all set. If first draws are evenly
    // spread, about one seed in 2^24 qualifies, so the loop may build millions of generators
    // before it stops.
    for (;; ++seed) {
        Rng probe(seed);
        if ((probe.NextU64() >> 40) == 0xffffff)
            break;
    }
    // A fresh generator is needed here, because probe has already spent the draw that was found.
    EXPECT_EQ(Rng(seed).Value(), 1.f) << "seed " << seed;
}

TEST(RngBit, FairAndServedFromOneDrawPerSixtyFourCalls)
{
    Rng rng(31), twin(31);
    int ones = 0;
    // A whole number of 64-bit buffers, so no unused bits remain when the raw draws are compared.
    const int draws = 64 * 1000;
    for (int i = 0; i < draws; ++i)
        ones += rng.Bit();
    // 32000 ones are expected, give or take 1280, which is about ten standard deviations.
    EXPECT_NEAR(ones, draws / 2, draws / 50);
    // 64000 bits used 1000 draws, so both generators are in step again.
    for (int i = 0; i < 1000; ++i)
        twin.NextU64();
    EXPECT_EQ(rng.NextU64(), twin.NextU64());
}

TEST(RngShuffle, FisherYatesFromTheEnd)
{
    for (uint64_t seed : {1ULL, 77ULL, 4096ULL}) {
        std::vector<int> items(20);
        std::iota(items.begin(), items.end(), 0);
        Rng rng(seed);
        rng.Shuffle(items.begin(), items.end());

        std::vector<int> sorted = items;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> identity(20);
        std::iota(identity.begin(), identity.end(), 0);
        EXPECT_EQ(sorted, identity) << "a permutation, seed " << seed;

        // The same draws, taken by hand: swap i with Range(0, i + 1) for i from the last index down to 1.
        std::vector<int> expected = identity;
        Rng twin(seed);
        // Takes 19 draws for 20 items. Both the direction and the bound i + 1 matter: i = 19 draws
        // from 0..19 and may pick itself, and a different order would give another permutation
        // from the same seed.
        for (int i = 19; i > 0; --i)
            std::swap(expected[i], expected[twin.Range(0, i + 1)]);
        EXPECT_EQ(items, expected) << "seed " << seed;
        // Guards against a shuffle that does nothing, which the permutation check alone would
        // accept.
        EXPECT_NE(items, identity) << "seed " << seed;
    }
    // Nothing to shuffle draws nothing.
    Rng rng(3), twin(3);
    std::vector<int> none, one{42};
    rng.Shuffle(none.begin(), none.end());
    rng.Shuffle(one.begin(), one.end());
    EXPECT_EQ(one, std::vector<int>{42});
    EXPECT_EQ(rng.NextU64(), twin.NextU64());
}

TEST(RandomGlobal, SeedRestartsTheSharedSequence)
{
    Random::Seed(2026);
    Rng reference(2026);
    // The calls must come in the same order and with the same arguments on both sides, since each
    // one moves its generator on.
    EXPECT_EQ(Random::Range(0, 1000), reference.Range(0, 1000));
    EXPECT_EQ(Random::Range(-1.f, 1.f), reference.Range(-1.f, 1.f));
    EXPECT_EQ(Random::Value(), reference.Value());
    EXPECT_EQ(Random::Global().NextU64(), reference.NextU64());

    // The shared generator is now well into its sequence, so a match with a fresh Rng shows that
    // seeding goes back to the first draw.
    Random::Seed(2026);
    EXPECT_EQ(Random::Global().NextU64(), Rng(2026).NextU64());
}
