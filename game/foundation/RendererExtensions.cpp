/*
 * Projects a rectangle's four corners to screen points and counts those on screen; both yes-or-no
 * tests read that one count.
 */
#include "game/foundation/RendererExtensions.h"

#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/ui/Camera.h"

namespace quillora {

int RendererExtensions::CountCornersVisibleFrom(const engine::RectTransform& rectTransform)
{
    engine::Vec3 corners[4];
    rectTransform.GetWorldCorners(corners);
    const auto width = static_cast<float>(engine::Screen::Width());
    const auto height = static_cast<float>(engine::Screen::Height());
    int visible = 0;
    for (const engine::Vec3& corner : corners) {
        const engine::Vec2 screen = engine::Camera::WorldToScreenPoint(corner);
        // The far edges are excluded: at width 800, x 799.5 counts and 800 does not.
        if (screen.x >= 0 && screen.x < width && screen.y >= 0 && screen.y < height)
            ++visible;
    }
    return visible;
}

bool RendererExtensions::IsVisibleFrom(const engine::RectTransform& rectTransform)
{
    return CountCornersVisibleFrom(rectTransform) > 0;
}

// A cell half scrolled past one edge has two corners inside, so it passes IsVisibleFrom but not
// this.
bool RendererExtensions::IsFullyVisibleFrom(const engine::RectTransform& rectTransform)
{
    return CountCornersVisibleFrom(rectTransform) == 4;
}

} // namespace quillora
