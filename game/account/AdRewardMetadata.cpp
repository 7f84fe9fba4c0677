/*
 * Picks an ad break's coins from the loaded list, with one fallback value for an index outside it.
 */
#include "game/account/AdRewardMetadata.h"

namespace quillora {

int AdRewardMetadata::GetNextReward(int index)
{
    if (CoinsReward && index >= 0 && static_cast<size_t>(index) < CoinsReward->size())
        return (*CoinsReward)[static_cast<size_t>(index)];
    return MaxReward;
}

void AdRewardMetadata::Reset()
{
    QUILLORA_AD_REWARD_METADATA_FIELDS(QUILLORA_RESET_STATIC_FIELD)
}

} // namespace quillora
