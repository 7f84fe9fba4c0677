#pragma once

#include "game/foundation/StaticFields.h"

namespace quillora {

// The fields with their values before the first load: one list for the declarations and Reset.
#define QUILLORA_BANNER_AD_CONFIG_METADATA_FIELDS(FIELD) \
    FIELD(float, AnchorYSmallDevice, 0) /* Fractions of the screen height. */ \
    FIELD(float, AnchorYLargeDevice, 0) \
    FIELD(bool, IsDeviceAspectRatioToBeUsed, false)

// Where the banner sits, from the metadata document; refreshed at every load.
struct BannerAdConfigMetadata {
    QUILLORA_BANNER_AD_CONFIG_METADATA_FIELDS(QUILLORA_DECLARE_STATIC_FIELD)

    // Back to the values before the first load (tests).
    static void Reset();
};

} // namespace quillora
