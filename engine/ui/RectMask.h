#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vec.h"

#include <optional>

namespace engine {

class GameObject;

// Clips the drawing and the hit testing of its subtree (itself included) to its own rect.
class RectMask : public Component {
public:
    // The screen rect everything drawn for object is clipped to: the intersection of the rects of every enabled
    // mask on it and its ancestors; none when no mask applies. An empty intersection gives a zero-sized rect.
    static std::optional<Rect> ClipRectFor(const GameObject& object);
    // True when a mask above object hides the screen point.
    static bool Clips(const GameObject& object, Vec2 screen);
};

} // namespace engine
