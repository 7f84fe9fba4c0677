/*
 * Tests a rect's world bounds for overlap with the area from (0, 0) to the screen size, so world
 * units are taken as screen pixels.
 */
#include "game/foundation/UtilsVisibility.h"

#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"

namespace quillora::Utils {

bool IsVisibleToMainCamera(const engine::RectTransform& rect)
{
    // A rect spanning x from -50 to 0 is hidden; one reaching 1 passes.
    const engine::Rect world = rect.WorldRect();
    const float screenWidth = static_cast<float>(engine::Screen::Width());
    const float screenHeight = static_cast<float>(engine::Screen::Height());
    // Touching an edge from outside shows nothing.
    return world.width > 0 && world.height > 0 && world.xMax() > 0 && world.xMin() < screenWidth &&
           world.yMax() > 0 && world.yMin() < screenHeight;
}

} // namespace quillora::Utils
