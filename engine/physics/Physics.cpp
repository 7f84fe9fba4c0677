/*
 * Walks the draw order from its end, so the first collider that contains the point is the one
 * painted last; rects are read afresh on each query.
 */
#include "engine/physics/Physics.h"

#include "engine/ui/DrawOrder.h"

#include <algorithm>

namespace engine {

namespace {

bool Inside(const Collider& c, const Rect& r, Vec2 p)
{
    if (c.shape == Collider::Shape::Rect)
        return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax();
    // A 100 by 60 rect gives a radius of 30. Comparing squares avoids a square root.
    float radius = std::min(r.width, r.height) / 2;
    Vec2 d = p - r.center();
    return d.x * d.x + d.y * d.y <= radius * radius;
}

} // namespace

std::optional<RaycastHit> Physics::Raycast(Vec2 screen, uint32_t mask)
{
    auto order = DrawOrder::Collect();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* o = *it;
        // The range test comes first because shifting by a negative count or by 32 and more is
        // undefined.
        if (o->layer < 0 || o->layer > 31 || !(mask & (1u << o->layer)))
            continue;
        auto* c = o->GetComponent<Collider>();
        if (!c || !c->isActiveAndEnabled())
            continue;
        Rect r = o->transform().WorldRect();
        // Empty rects are skipped before the uv divisions below, which would otherwise divide by
        // zero.
        if (r.width <= 0 || r.height <= 0 || !Inside(*c, r, screen))
            continue;
        RaycastHit hit;
        hit.object = o;
        hit.collider = c;
        hit.uv = {(screen.x - r.x) / r.width, (screen.y - r.y) / r.height};
        return hit;
    }
    return std::nullopt;
}

GameObject* Physics::OverlapPoint(Vec2 screen, uint32_t mask)
{
    auto hit = Raycast(screen, mask);
    return hit ? hit->object.get() : nullptr;
}

} // namespace engine
