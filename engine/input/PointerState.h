#pragma once

#include "engine/core/Vec.h"

namespace engine {

// The primary touch (or mouse button 0) as sampled at the start of a frame; constant through the frame.
struct PointerState {
    bool pressedThisFrame = false;
    bool held = false;
    bool releasedThisFrame = false;
    Vec2 position;  // screen pixels, origin bottom-left
};

} // namespace engine
