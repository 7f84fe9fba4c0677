#pragma once

#include "engine/core/Component.h"
#include "engine/ui/ILayoutElement.h"

#include <vector>

namespace engine {

class RectTransform;

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Where children sit inside the group's rect when they do not fill it.
enum class Alignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Places the active children in sibling order inside its rect less the padding. Children get top-left anchors (the
// group drives their position); their size changes only with controlChildSize. Runs in the layout pass.
class LayoutGroup : public Component, public ILayoutElement {
public:
    Padding padding;
    Alignment childAlignment = Alignment::UpperLeft;
    bool controlChildSize = false;

    virtual void Arrange() = 0;

protected:
    std::vector<RectTransform*> ActiveChildren() const;
    // 0, 0.5 or 1: how far along the free space the block goes on each axis (x from the left, y from the top).
    Vec2 AlignmentFactor() const;
    // Sets a child to size, its top-left corner at (x, yDown) measured from this rect's top-left corner, y downwards.
    void Place(RectTransform& child, float x, float yDown, Vec2 size) const;
};

} // namespace engine
