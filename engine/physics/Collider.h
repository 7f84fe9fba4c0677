#pragma once

#include "engine/core/Component.h"

namespace engine {

// A touch target for Physics::Raycast that follows its object's rect (position and scale at query time;
// rotation ignored). A circle fits the rect's smaller side.
class Collider : public Component {
public:
    enum class Shape { Rect, Circle };
    Shape shape = Shape::Rect;
};

} // namespace engine
