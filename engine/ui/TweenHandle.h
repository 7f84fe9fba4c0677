#pragma once

#include "engine/core/Vec.h"
#include "engine/ui/Ease.h"
#include "engine/ui/LoopType.h"
#include "engine/ui/TweenConcepts.h"

#include <array>
#include <functional>
#include <memory>

namespace engine {

namespace detail {
class TweenCore;
}

// A handle to a tween made by Tween::Scale, Move, Fade, Value and friends. Settings chain and take effect when the
// tween starts playing, so set them in the frame that makes it (and before adding it to a sequence). The handle
// does not keep the tween alive: once the tween is over every call does nothing and IsActive() is false.
class TweenHandle {
public:
    TweenHandle() = default;

    // The start value instead of the one read when the tween starts playing; the property takes it at once.
    // A plain number suits one-channel tweens and uniform scales.
    TweenHandle& From(float value);
    TweenHandle& From(Vec2 value);
    TweenHandle& From(Vec3 value);
    template<ColorLike C>
    TweenHandle& From(const C& color)
    {
        return SetFrom({color.r, color.g, color.b, color.a}, 4, false);
    }
    // The end value becomes start + the given value.
    TweenHandle& Relative();
    TweenHandle& Ease(engine::Ease ease);
    TweenHandle& Delay(float seconds);
    // n plays in all, -1 forever (an endless tween never completes).
    TweenHandle& Loops(int n, LoopType type = LoopType::Restart);
    // After the last loop; may start or kill tweens.
    TweenHandle& OnComplete(std::function<void()> fn);
    // Kills the earlier tweens on the same target and property now, so this one is the only one left there.
    TweenHandle& Replace();

    // Stops it; complete first jumps to the end and runs OnComplete.
    void Kill(bool complete = false);
    bool IsActive() const;

private:
    friend class Tween;
    friend class Sequence;
    explicit TweenHandle(std::weak_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
    TweenHandle& SetFrom(const std::array<float, 4>& values, int count, bool scalar);

    std::weak_ptr<detail::TweenCore> core_;
};

} // namespace engine
