#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace services::common {

// Where the stand-ins take their user ids, tokens and device ids from: random hex text. It is kept apart from the
// engine's random source, so making ids never shifts a seeded game sequence. Unseeded, it seeds itself from
// std::random_device on first use; a seed makes a run's ids repeat exactly.
class IdSource {
public:
    static std::string Hex(size_t chars);
    static uint64_t Next();

    static void Seed(uint64_t seed);
    static void SeedFromDevice();
};

} // namespace services::common
