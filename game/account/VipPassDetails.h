#pragma once

#include <cstdint>

namespace quillora {

// A VIP pass: the player's own (the user record's "vipPass") or another player's.
struct VipPassDetails {
    bool IsActive = false;
    // Unix seconds.
    int64_t Expiry = 0;
    int AvatarBorderId = 0;
    int FrameId = 0;
    int NameAnimationId = 0;
};

} // namespace quillora
