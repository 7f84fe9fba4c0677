#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in cells, row by row from the top-left. The column count is fixed, or as many as fit the width. With
// controlChildSize each child is given the cell size; otherwise it keeps its size, centred in its cell.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount };

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void Arrange() override;
    Vec2 PreferredLayoutSize() override;

    int ColumnCount() const;

private:
    Vec2 BlockSize(int count) const;
};

} // namespace engine
