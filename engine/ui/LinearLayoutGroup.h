#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in one row or one column with spacing between them. With controlChildSize each child takes its preferred
// size along the line and the group's inner size across it.
class LinearLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;

    void Arrange() override;
    Vec2 PreferredLayoutSize() override;

protected:
    explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    Vec2 ChildSize(RectTransform& child, Vec2 inner) const;
    bool vertical_;
};

} // namespace engine
