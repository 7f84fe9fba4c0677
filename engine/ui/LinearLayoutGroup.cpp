/*
 * Handles rows and columns with the same steps, vertical_ choosing which axis runs along the line
 * and which across. Arrange measures all children first, because the starting offset depends on
 * their total length, then places them one after another. PreferredLayoutSize sums lengths in the
 * same way but takes the largest child across, so it does not read the group's own rect.
 */
#include "engine/ui/LinearLayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Layout.h"

#include <algorithm>

namespace engine {

Vec2 LinearLayoutGroup::ChildSize(RectTransform& child, Vec2 inner) const
{
    if (!controlChildSize)
        return child.Size();
    Vec2 preferred = Layout::PreferredSize(child);
    return vertical_ ? Vec2{inner.x, preferred.y} : Vec2{preferred.x, inner.y};
}

void LinearLayoutGroup::Arrange()
{
    Rect r = transform().rect();
    Vec2 inner{r.width - padding.left - padding.right, r.height - padding.top - padding.bottom};
    auto children = ActiveChildren();
    std::vector<Vec2> sizes;
    float total = 0;
    for (auto* child : children) {
        sizes.push_back(ChildSize(*child, inner));
        total += vertical_ ? sizes.back().y : sizes.back().x;
    }
    // For no children the unsigned size() - 1 would wrap to a huge number.
    if (!children.empty())
        total += spacing * static_cast<float>(children.size() - 1);

    Vec2 align = AlignmentFactor();
    // Three children 80 wide with spacing 10 total 260; centred in an inner width of 300 they
    // start at 20, 110 and 200. A total above the inner size makes the start negative, except when
    // aligned to the left or top.
    float along = vertical_ ? (inner.y - total) * align.y : (inner.x - total) * align.x;
    for (size_t i = 0; i < children.size(); ++i) {
        Vec2 s = sizes[i];
        if (vertical_) {
            float x = (inner.x - s.x) * align.x;
            Place(*children[i], padding.left + x, padding.top + along, s);
            along += s.y + spacing;
        } else {
            float y = (inner.y - s.y) * align.y;
            Place(*children[i], padding.left + along, padding.top + y, s);
            along += s.x + spacing;
        }
    }
}

Vec2 LinearLayoutGroup::PreferredLayoutSize()
{
    float along = 0, across = 0;
    auto children = ActiveChildren();
    for (auto* child : children) {
        Vec2 s = controlChildSize ? Layout::PreferredSize(*child) : child->Size();
        along += vertical_ ? s.y : s.x;
        across = std::max(across, vertical_ ? s.x : s.y);
    }
    if (!children.empty())
        along += spacing * static_cast<float>(children.size() - 1);
    Vec2 pad{padding.left + padding.right, padding.top + padding.bottom};
    return vertical_ ? Vec2{across + pad.x, along + pad.y} : Vec2{along + pad.x, across + pad.y};
}

} // namespace engine
