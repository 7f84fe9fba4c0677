#pragma once

#include "engine/core/Component.h"
#include "engine/gfx/Color.h"

namespace engine {

// Something drawn in its object's rect. A raycast target takes the pointer hits over its rect, transparent or not,
// so a clear full-screen image blocks everything beneath it.
class Graphic : public Component {
public:
    Color color = Color::white;
    bool raycastTarget = true;
};

} // namespace engine
