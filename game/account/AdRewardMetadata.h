#pragma once

#include <optional>
#include <vector>

namespace quillora {

// The coins an interstitial ad break pays, by the number of breaks so far; refreshed at every load.
struct AdRewardMetadata {
    // None before the first load.
    static inline std::optional<std::vector<int>> CoinsReward;
    // The last element of CoinsReward; 0 when it is empty.
    static inline int MaxReward = 0;

    // The reward at index while the list reaches that far, else MaxReward (also before the first load).
    static int GetNextReward(int index);

    // Back to the values before the first load (tests).
    static void Reset();
};

} // namespace quillora
