#pragma once

#include "engine/core/Vec.h"

namespace engine {

// A component that knows the size its object would like (layout groups from their children, text from its
// characters). Objects without one prefer their current size.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual Vec2 PreferredLayoutSize() = 0;
};

} // namespace engine
