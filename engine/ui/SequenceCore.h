#pragma once

#include "engine/core/Owner.h"
#include "engine/ui/TweenPlayable.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine::detail {

class TweenCore;

// A timeline of tweens and callbacks. Steps are laid out while it is built and fixed once it first advances;
// they run in the order they were added, so of two steps on one property the later-added writes last.
class SequenceCore : public TweenPlayable, public std::enable_shared_from_this<SequenceCore> {
public:
    Owner owner;
    int loops = 1;  // plays in all; -1 forever

    bool Finished() const override { return completed_ || killed_; }
    void Advance(double delta) override;
    bool KillIf(const std::function<bool(const TweenCore&)>& pred) override;

    // Places a tween at a time of the timeline; false (logged) when the sequence or the tween cannot take it.
    bool Place(double at, const std::shared_ptr<TweenCore>& tween);
    bool PlaceCallback(std::function<void()> fn);
    bool AppendInterval(double seconds);
    double Duration() const { return duration_; }
    double LastStart() const { return lastStart_; }

    bool Active() const { return !Finished() && !AnyDead(); }
    void Kill();

private:
    struct Step {
        double at = 0;
        std::shared_ptr<TweenCore> tween;
        std::function<void()> callback;
        bool fired = false;
    };

    bool Open(const char* what) const;
    bool AnyDead() const;
    void DriveTo(double t);
    void Rewind();

    std::vector<Step> steps_;
    double duration_ = 0;
    double lastStart_ = 0;
    double elapsed_ = 0;
    long long loop_ = 0;
    bool advanced_ = false;
    bool completed_ = false;
    bool killed_ = false;
};

} // namespace engine::detail
