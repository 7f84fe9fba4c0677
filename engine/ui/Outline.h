#pragma once

#include "engine/core/Component.h"
#include "engine/gfx/Color.h"

namespace engine {

// An outline the renderer draws around the graphic (or the text) on the same object, width in reference units.
class Outline : public Component {
public:
    Color color{0, 0, 0, 0.5f};
    float width = 1;
};

} // namespace engine
