#pragma once

#include "engine/core/Vec.h"

namespace engine {

class GameObject;
class RectTransform;

// The layout pass: content size fitters and layout groups over the active scenes, once per frame in the render
// phase before drawing (and on demand: captures run it first, LayoutRebuilder for one subtree). Sizes are settled
// bottom-up (children before parents), then groups place their children top-down so a child resized by its parent
// arranges its own children in the new size.
class Layout {
public:
    static void Install();
    static void RunPass();
    static void Rebuild(GameObject& root);

    // What a layout group uses for a child: its layout element's preference (a nested group, a text), else its size.
    static Vec2 PreferredSize(RectTransform& rect);
    // What a size fitter fits to: the layout element's preference, else the extent of the active children.
    static Vec2 PreferredContentSize(RectTransform& rect);
};

} // namespace engine
