#pragma once

#include "engine/core/Component.h"

namespace engine {

// A drawing layer. A root object with a Canvas, or a nested one with overrideSorting, starts a layer of its own;
// layers draw by sortingOrder (the drawing pad sits far below, the toast far above), then active scene before
// the persistent scene, then in the order met.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    bool overrideSorting = false;
};

} // namespace engine
