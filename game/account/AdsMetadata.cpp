/*
 * Puts the ad settings back to the starting values in their shared list.
 */
#include "game/account/AdsMetadata.h"

namespace quillora {

void AdsMetadata::Reset()
{
    QUILLORA_ADS_METADATA_FIELDS(QUILLORA_RESET_STATIC_FIELD)
}

} // namespace quillora
