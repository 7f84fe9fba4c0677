#pragma once

namespace engine {
class RectTransform;
}

namespace quillora {

// Whether a UI rectangle is on screen. World space is screen pixels here (one screen-space canvas), so a
// corner's world point is its screen point; lists use this to stop animating cells scrolled off screen.
class RendererExtensions {
public:
    // How many of the four world corners lie inside the screen: 0 <= x < width and 0 <= y < height.
    static int CountCornersVisibleFrom(const engine::RectTransform& rectTransform);
    static bool IsVisibleFrom(const engine::RectTransform& rectTransform);
    static bool IsFullyVisibleFrom(const engine::RectTransform& rectTransform);
};

} // namespace quillora
