#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

std::vector<RectTransform*> LayoutGroup::ActiveChildren() const
{
    std::vector<RectTransform*> out;
    for (auto& child : gameObject().children())
        if (child->activeSelf() && !child->IsDestroyPending())
            out.push_back(&child->transform());
    return out;
}

Vec2 LayoutGroup::AlignmentFactor() const
{
    int i = static_cast<int>(childAlignment);
    return {(i % 3) * 0.5f, (i / 3) * 0.5f};
}

void LayoutGroup::Place(RectTransform& child, float x, float yDown, Vec2 size) const
{
    child.anchorMin = {0, 1};
    child.anchorMax = {0, 1};
    child.sizeDelta = size;
    // The parent's top-left corner is the anchor; the anchored position locates the child's pivot from it.
    child.anchoredPosition = {x + child.pivot.x * size.x, -(yDown + (1 - child.pivot.y) * size.y)};
}

} // namespace engine
