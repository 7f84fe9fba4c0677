/*
 * Computes a column count, sizes the whole block of cells from it, then shifts that block inside
 * the padded rect. Arrange and PreferredLayoutSize both measure through BlockSize. Alignment moves
 * the block as a whole, so a short last row still starts at the block's left edge.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

int GridLayoutGroup::ColumnCount() const
{
    if (constraint == Constraint::FixedColumnCount)
        return std::max(1, constraintCount);
    float inner = transform().rect().width - padding.left - padding.right;
    float step = cellSize.x + spacing.x;
    if (step <= 0)
        return 1;
    // n cells need only n - 1 gaps, hence the extra spacing: inner 320, cell 100 and spacing 10
    // give 330 / 110 = 3. The small term keeps a quotient rounded to just below 3 from losing a
    // column.
    return std::max(1, static_cast<int>(std::floor((inner + spacing.x) / step + 1e-4f)));
}

Vec2 GridLayoutGroup::BlockSize(int count) const
{
    // Without this, no children would measure as minus one gap.
    if (count <= 0)
        return {0, 0};
    int cols = std::min(ColumnCount(), count);
    // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
    int rows = (count + ColumnCount() - 1) / ColumnCount();
    return {cols * cellSize.x + (cols - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
}

void GridLayoutGroup::Arrange()
{
    auto children = ActiveChildren();
    Rect r = transform().rect();
    Vec2 inner{r.width - padding.left - padding.right, r.height - padding.top - padding.bottom};
    Vec2 block = BlockSize(static_cast<int>(children.size()));
    Vec2 align = AlignmentFactor();
    float startX = padding.left + (inner.x - block.x) * align.x;
    float startY = padding.top + (inner.y - block.y) * align.y;
    int cols = ColumnCount();
    for (size_t i = 0; i < children.size(); ++i) {
        int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
        float x = startX + col * (cellSize.x + spacing.x);
        float y = startY + row * (cellSize.y + spacing.y);
        Vec2 size = controlChildSize ? cellSize : children[i]->Size();
        Place(*children[i], x + (cellSize.x - size.x) / 2, y + (cellSize.y - size.y) / 2, size);
    }
}

Vec2 GridLayoutGroup::PreferredLayoutSize()
{
    Vec2 block = BlockSize(static_cast<int>(ActiveChildren().size()));
    return {block.x + padding.left + padding.right, block.y + padding.top + padding.bottom};
}

} // namespace engine
