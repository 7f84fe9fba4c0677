/*
 * Puts the banner placement settings back to their listed starting values.
 */
#include "game/account/BannerAdConfigMetadata.h"

namespace quillora {

void BannerAdConfigMetadata::Reset()
{
    QUILLORA_BANNER_AD_CONFIG_METADATA_FIELDS(QUILLORA_RESET_STATIC_FIELD)
}

} // namespace quillora
