#pragma once

#include "engine/core/Component.h"

namespace engine {

// Whether a graphic's shine effect is on: a state that code switches and tests read. The renderer draws no sweep
// for it.
class Shine : public Component {
public:
    bool on = false;
};

} // namespace engine
