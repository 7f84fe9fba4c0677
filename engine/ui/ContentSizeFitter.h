#pragma once

#include "engine/core/Component.h"

namespace engine {

// Resizes its own rect, around its pivot, to the preferred size on the chosen axes: a layout group's or a text's on
// the same object, otherwise the extent of its active children. Runs in the layout pass, before the object's own
// layout group arranges the children.
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void Fit();
};

} // namespace engine
