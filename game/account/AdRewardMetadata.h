#pragma once

#include "game/foundation/StaticFields.h"

#include <optional>
#include <vector>

namespace quillora {

// The fields with their values before the first load: one list for the declarations and Reset.
#define QUILLORA_AD_REWARD_METADATA_FIELDS(FIELD) \
    FIELD(std::optional<std::vector<int>>, CoinsReward, {}) /* None before the first load. */ \
    FIELD(int, MaxReward, 0) /* The last element of CoinsReward; 0 when it is empty. */

// The coins an interstitial ad break pays, by the number of breaks so far; refreshed at every load.
struct AdRewardMetadata {
    QUILLORA_AD_REWARD_METADATA_FIELDS(QUILLORA_DECLARE_STATIC_FIELD)

    // The reward at index while the list reaches that far, else MaxReward (also before the first load).
    static int GetNextReward(int index);

    // Back to the values before the first load (tests).
    static void Reset();
};

} // namespace quillora
