/*
 * Walks from the object up to its root, narrowing one screen rect by each enabled mask it meets;
 * Clips tests a point against the result.
 */
#include "engine/ui/RectMask.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

std::optional<Rect> RectMask::ClipRectFor(const GameObject& object)
{
    std::optional<Rect> clip;
    for (const GameObject* o = &object; o; o = o->parent()) {
        auto* mask = o->GetComponent<RectMask>();
        if (!mask || !mask->enabled())
            continue;
        Rect r = o->transform().WorldRect();
        if (!clip) {
            clip = r;
            continue;
        }
        float x0 = std::max(clip->x, r.x), y0 = std::max(clip->y, r.y);
        float x1 = std::min(clip->xMax(), r.xMax()), y1 = std::min(clip->yMax(), r.yMax());
        // Rects that do not overlap would give a negative size: 0..100 and 150..200 leave 100 -
        // 150, held at 0.
        clip = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return clip;
}

bool RectMask::Clips(const GameObject& object, Vec2 screen)
{
    auto clip = ClipRectFor(object);
    return clip && !clip->Contains(screen);
}

} // namespace engine
