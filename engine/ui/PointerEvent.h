#pragma once

#include "engine/core/Vec.h"

namespace engine {

// What the pointer router tells a handler. Positions are screen pixels (origin bottom-left).
struct PointerEvent {
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;                 // since the previous event of this press
    bool releasedOver = false;  // on release: the point now routes to the handler that took the press
};

} // namespace engine
