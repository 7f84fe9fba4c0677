#pragma once

namespace engine {

class RectTransform;

// Lays out a subtree now, for code that reads the position of a row it has just added.
class LayoutRebuilder {
public:
    static void ForceRebuild(RectTransform& rect);
};

} // namespace engine
