#pragma once

namespace engine {
class RectTransform;
}

namespace quillora::Utils {

// Whether any part of the rect lies on the screen, the main camera's view (objects outside it are not drawn
// there). Lists of many pictures show only the cells that pass, so what is off screen costs nothing to draw.
bool IsVisibleToMainCamera(const engine::RectTransform& rect);

} // namespace quillora::Utils
