/*
 * Measures the preferred content size and writes it back to the object's rect on the chosen axes.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Layout.h"

namespace engine {

void ContentSizeFitter::Fit()
{
    if (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained)
        return;
    RectTransform& rt = transform();
    Vec2 preferred = Layout::PreferredContentSize(rt);
    // Starting from the current size leaves an unconstrained axis as it was.
    Vec2 size = rt.Size();
    if (horizontalFit == FitMode::PreferredSize)
        size.x = preferred.x;
    if (verticalFit == FitMode::PreferredSize)
        size.y = preferred.y;
    rt.SetSize(size);
}

} // namespace engine
