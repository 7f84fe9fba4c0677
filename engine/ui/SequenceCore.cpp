/*
 * Lays steps on a timeline and plays them from one running clock. Placing steps moves duration_
 * and lastStart_ until the first Advance, after which Open refuses more. Advance turns the total
 * elapsed time into a time within the current play, and DriveTo gives each step its share of it.
 * One dead owner or target kills the whole timeline.
 */
#include "engine/ui/SequenceCore.h"

#include "engine/ui/TweenCore.h"

#include <algorithm>

namespace engine::detail {

bool SequenceCore::Open(const char* what) const
{
    if (Finished()) {
        Log::Warning(std::string("Sequence: ") + what + " on a finished sequence is ignored");
        return false;
    }
    if (advanced_) {
        Log::Warning(std::string("Sequence: ") + what + " after the sequence started playing is ignored");
        return false;
    }
    return true;
}

bool SequenceCore::Place(double at, const std::shared_ptr<TweenCore>& tween)
{
    if (!Open("adding a tween"))
        return false;
    if (!tween || !tween->CanJoinSequence()) {
        Log::Warning("Sequence: a tween that is over, playing or in another sequence cannot be added");
        return false;
    }
    if (tween->loops < 0) {
        // An endless step would never let the timeline end.
        Log::Warning("Sequence: an endless tween plays once inside a sequence");
        tween->loops = 1;
    }
    at = std::max(0.0, at);
    tween->JoinSequence(shared_from_this());
    steps_.push_back({at, tween, nullptr, false});
    // An inserted step may end before the present end: with duration_ 3, a tween spanning 1 s
    // placed at 0.5 ends at 1.5 and leaves 3.
    duration_ = std::max(duration_, at + tween->Span());
    lastStart_ = at;
    return true;
}

bool SequenceCore::PlaceCallback(std::function<void()> fn)
{
    if (!Open("adding a callback"))
        return false;
    // A callback has no length, so a tween appended next starts at the same time.
    steps_.push_back({duration_, nullptr, std::move(fn), false});
    lastStart_ = duration_;
    return true;
}

bool SequenceCore::AppendInterval(double seconds)
{
    if (!Open("adding an interval"))
        return false;
    lastStart_ = duration_;
    duration_ += std::max(0.0, seconds);
    return true;
}

bool SequenceCore::AnyDead() const
{
    if (!owner.Alive())
        return true;
    // A tween killed on its own is passed over, so the rest of the timeline plays on without it.
    for (auto& s : steps_)
        if (s.tween && !s.tween->Killed() && !s.tween->owner.Alive())
            return true;
    return false;
}

void SequenceCore::Kill()
{
    if (Finished())
        return;
    killed_ = true;
    for (auto& s : steps_)
        if (s.tween)
            s.tween->KillSilently();
}

bool SequenceCore::KillIf(const std::function<bool(const TweenCore&)>& pred)
{
    if (Finished())
        return false;
    for (auto& s : steps_)
        if (s.tween && !s.tween->Killed() && pred(*s.tween)) {
            Kill();
            return true;
        }
    return false;
}

void SequenceCore::Advance(double delta)
{
    if (Finished())
        return;
    advanced_ = true;
    elapsed_ += delta;
    while (!Finished()) {
        if (AnyDead()) {
            Kill();
            return;
        }
        // elapsed_ keeps its total across plays, so overshoot carries over: with duration_ 2,
        // elapsed_ 4.5 and loop_ 2, local is 0.5. A large delta can finish several plays in one
        // call.
        double local = elapsed_ - static_cast<double>(loop_) * duration_;
        if (duration_ > 0 && local + kTweenEpsilon < duration_) {
            DriveTo(local);
            return;
        }
        // This play is over: every step lands on its end before the next play or the end of the sequence.
        DriveTo(duration_);
        // A callback in DriveTo may have killed the sequence, which must then not be marked
        // completed.
        if (Finished())
            return;
        // loop_ counts from 0: three plays end at loop_ 2, while -1 never gets here.
        if (loops > 0 && loop_ >= loops - 1) {
            completed_ = true;
            return;
        }
        ++loop_;
        Rewind();
        if (duration_ <= 0)
            return;  // a timeline of no length plays once a frame
    }
}

void SequenceCore::DriveTo(double t)
{
    for (size_t i = 0; i < steps_.size(); ++i) {
        if (Finished())
            return;
        // A callback may have killed a target's owner (a Lifetime) on the way.
        if (AnyDead()) {
            Kill();
            return;
        }
        Step& s = steps_[i];
        if (t + kTweenEpsilon < s.at)
            continue;
        if (s.tween) {
            if (!s.tween->Killed() && !s.tween->Completed())
                s.tween->AdvanceTo(t - s.at);
        } else if (!s.fired) {
            // Set before the call; it stays set until Rewind, so the callback runs once per play.
            s.fired = true;
            if (s.callback)
                GuardedCall("Sequence callback", s.callback);
        }
    }
}

void SequenceCore::Rewind()
{
    for (auto& s : steps_) {
        s.fired = false;
        if (s.tween)
            s.tween->Rewind();
    }
}

} // namespace engine::detail
