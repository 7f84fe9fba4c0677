#pragma once

#include "engine/ui/TweenHandle.h"

#include <functional>
#include <memory>

namespace engine {

namespace detail {
class SequenceCore;
}

// A handle to a timeline made by Tween::Sequence. Build it in the frame that makes it: once it has started
// playing, further steps are refused (logged). It dies silently, every step with it, as soon as its owner or any
// step's target is destroyed. The handle does not keep it alive.
class Sequence {
public:
    Sequence() = default;

    // After the end of the timeline so far.
    Sequence& Append(const TweenHandle& tween);
    // Alongside the step added last (tween, interval or callback): same start time.
    Sequence& Join(const TweenHandle& tween);
    // At a time from the start of the timeline.
    Sequence& Insert(float at, const TweenHandle& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    // n plays in all, -1 forever; each play starts every step again from the start value it took first.
    Sequence& Loops(int n);

    void Kill();
    bool IsActive() const;

private:
    friend class Tween;
    explicit Sequence(std::weak_ptr<detail::SequenceCore> core) : core_(std::move(core)) {}

    std::weak_ptr<detail::SequenceCore> core_;
};

} // namespace engine
