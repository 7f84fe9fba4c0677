#pragma once

#include "engine/core/Vec.h"

namespace engine {

// Everything visible is UI in screen-pixel world space, so the camera's conversions keep x and y as they are.
class Camera {
public:
    static Vec2 WorldToScreenPoint(Vec3 world) { return {world.x, world.y}; }
    static Vec3 ScreenToWorldPoint(Vec2 screen) { return {screen.x, screen.y, 0}; }
};

} // namespace engine
