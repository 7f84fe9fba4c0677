#pragma once

#include "engine/core/Component.h"

namespace engine {

// Marks a graphic for the renderer's shine sweep.
class Shine : public Component {
public:
    bool on = false;
};

} // namespace engine
