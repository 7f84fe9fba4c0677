#pragma once

#include "engine/ui/TweenPlayable.h"

#include <functional>
#include <memory>

namespace engine::detail {

// Holds every playing tween and sequence and advances them in the tween phase of the frame, in creation order.
// It plugs itself into the frame on first use.
class TweenRunner {
public:
    // Stamps id and frame and starts advancing it from the next frame on.
    static void Add(const std::shared_ptr<TweenPlayable>& playable);
    static void RunPhase();
    // Kills (silently) every playable for which KillIf holds; how many.
    static int KillWhere(const std::function<bool(const TweenCore&)>& pred);
    static void Reset();
};

} // namespace engine::detail
