#pragma once

#include <cstdint>

namespace quillora {

// The player's turns, as the user record's "turns" holds them.
struct TurnDetails {
    // Turns left.
    int Count = 0;
    // Unix seconds of the next refill; 0 for none.
    int64_t NextRefillTime = 0;
    bool IsInfinite = false;
};

} // namespace quillora
