#pragma once

namespace quillora {

// Where the banner sits, from the metadata document; refreshed at every load.
struct BannerAdConfigMetadata {
    // Fractions of the screen height.
    static inline float AnchorYSmallDevice = 0;
    static inline float AnchorYLargeDevice = 0;
    static inline bool IsDeviceAspectRatioToBeUsed = false;

    // Back to the values before the first load (tests).
    static void Reset();
};

} // namespace quillora
