#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec.h"
#include "engine/physics/Collider.h"

#include <cstdint>
#include <optional>

namespace engine {

struct RaycastHit {
    Ref<GameObject> object;
    Ref<Collider> collider;
    Vec2 uv;  // (0,0) at the rect's bottom-left, (1,1) at its top-right
};

// Point queries against colliders. UI widgets are not colliders, so they never block a raycast.
class Physics {
public:
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr uint32_t kDefaultMask = ~(1u << kIgnoreRaycastLayer);

    // The topmost (in draw order) active, enabled collider under the point whose layer is in the mask.
    static std::optional<RaycastHit> Raycast(Vec2 screen, uint32_t mask = kDefaultMask);
    static GameObject* OverlapPoint(Vec2 screen, uint32_t mask = kDefaultMask);
};

} // namespace engine
