#include "game/account/BannerAdConfigMetadata.h"

namespace quillora {

void BannerAdConfigMetadata::Reset()
{
    AnchorYSmallDevice = 0;
    AnchorYLargeDevice = 0;
    IsDeviceAspectRatioToBeUsed = false;
}

} // namespace quillora
