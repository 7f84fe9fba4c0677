#pragma once

namespace engine {
class RectTransform;
}

namespace quillora {

// Whether a UI rectangle is on screen, by the screen points of its world corners (engine::Camera: the one
// camera of the UI); lists use this to stop animating cells scrolled off screen.
class RendererExtensions {
public:
    // How many of the four world corners lie inside the screen: 0 <= x < width and 0 <= y < height.
    static int CountCornersVisibleFrom(const engine::RectTransform& rectTransform);
    static bool IsVisibleFrom(const engine::RectTransform& rectTransform);
    static bool IsFullyVisibleFrom(const engine::RectTransform& rectTransform);
};

} // namespace quillora
