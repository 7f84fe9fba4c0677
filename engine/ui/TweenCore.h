#pragma once

#include "engine/core/Owner.h"
#include "engine/ui/Ease.h"
#include "engine/ui/LoopType.h"
#include "engine/ui/TweenBinding.h"
#include "engine/ui/TweenPlayable.h"

#include <functional>
#include <memory>

namespace engine::detail {

class SequenceCore;

// One tween: its settings, its binding and its progress. Alone it is stepped by the runner with the frame's
// delta; inside a sequence the sequence sets its local time.
class TweenCore : public TweenPlayable {
public:
    Owner owner;  // the target's life (or the Value owner): once dead the tween dies silently
    TweenBinding binding;
    TweenValues to{};
    Ease ease = Ease::OutQuad;
    float duration = 0;
    float delay = 0;
    int loops = 1;  // plays in all; -1 forever
    LoopType loopType = LoopType::Restart;
    bool relative = false;
    std::function<void()> onComplete;

    bool Finished() const override { return completed_ || killed_ || nested_; }
    void Advance(double delta) override { AdvanceTo(elapsed_ + delta); }
    bool KillIf(const std::function<bool(const TweenCore&)>& pred) override;

    // Local time since the tween was made (its delay included).
    void AdvanceTo(double time);
    // Complete jumps to the end and runs OnComplete; either way the tween is over.
    void Kill(bool complete);
    void KillSilently() { killed_ = true; }
    void SetFrom(const TweenValues& from);

    // Alive for its handle: not over, its target alive, and its sequence (if any) still playing.
    bool Active() const;
    // Delay plus every loop; a sequence lays its steps out with it.
    double Span() const;
    bool CanJoinSequence() const { return !advanced_ && !nested_ && !completed_ && !killed_; }
    void JoinSequence(const std::shared_ptr<SequenceCore>& sequence);
    bool Completed() const { return completed_; }
    bool Killed() const { return killed_; }
    // A looping sequence replays its steps from the start values they captured the first time.
    void Rewind();

private:
    void Begin();
    TweenValues ValueAt(long long loop, float t) const;
    TweenValues EndOfLoop(long long loop) const;
    long long CurrentLoop() const;
    void Write(const TweenValues& v);
    void Complete();

    TweenValues start_{};
    TweenValues end_{};
    bool hasFrom_ = false;
    double elapsed_ = 0;
    bool advanced_ = false;
    bool started_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool nested_ = false;
    std::weak_ptr<SequenceCore> sequence_;
};

} // namespace engine::detail
