/*
 * Turns a tween's local time into property values and writes them through its binding. AdvanceTo
 * and Kill both call Begin when the tween has not started, so the start and end values are fixed
 * before either computes a value from them. AdvanceTo takes absolute time, which lets a sequence
 * place the tween directly while a lone one adds the frame's delta. Every setter call goes through
 * Write, which does nothing once the owner is dead.
 */
#include "engine/ui/TweenCore.h"

#include "engine/ui/SequenceCore.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

TweenValues Lerp(const TweenValues& a, const TweenValues& b, float t)
{
    TweenValues out{};
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = a[i] + (b[i] - a[i]) * t;
    return out;
}

TweenValues AddTimes(const TweenValues& a, const TweenValues& d, long long k)
{
    TweenValues out{};
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = a[i] + d[i] * static_cast<float>(k);
    return out;
}

TweenValues Minus(const TweenValues& a, const TweenValues& b)
{
    TweenValues out{};
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = a[i] - b[i];
    return out;
}

} // namespace

bool TweenCore::KillIf(const std::function<bool(const TweenCore&)>& pred)
{
    // A nested tween counts as finished, so this never kills a sequence's step on its own.
    if (Finished() || !pred(*this))
        return false;
    killed_ = true;
    return true;
}

bool TweenCore::Active() const
{
    if (completed_ || killed_ || !owner.Alive())
        return false;
    if (!nested_)
        return true;
    auto sequence = sequence_.lock();
    return sequence && sequence->Active();
}

double TweenCore::Span() const
{
    // With delay 0.5, duration 2 and 3 loops this is 6.5; an endless tween (-1) counts as one
    // play, so 2.5.
    return static_cast<double>(delay) + static_cast<double>(duration) * std::max(loops, 1);
}

void TweenCore::JoinSequence(const std::shared_ptr<SequenceCore>& sequence)
{
    nested_ = true;
    sequence_ = sequence;
}

void TweenCore::SetFrom(const TweenValues& from)
{
    hasFrom_ = true;
    start_ = from;
    // The property shows the start at once, so the frame that made the tween does not draw the old value.
    Write(from);
}

void TweenCore::Begin()
{
    started_ = true;
    // Without a From value, a missing or throwing getter leaves the start at zeros.
    if (!hasFrom_ && binding.get)
        GuardedCall("Tween getter", [&] { start_ = binding.get(); });
    end_ = to;
    if (relative)
        for (size_t i = 0; i < end_.size(); ++i)
            end_[i] = start_[i] + to[i];
}

TweenValues TweenCore::ValueAt(long long loop, float t) const
{
    switch (loopType) {
    case LoopType::Yoyo:
        // The way back plays the same curve mirrored in time.
        return Lerp(start_, end_, ApplyEase(ease, loop % 2 == 0 ? t : 1 - t));
    // Each loop shifts both ends by the full distance: from 0 to 10, loop 2 runs from 20 to 30.
    case LoopType::Incremental: {
        TweenValues d = Minus(end_, start_);
        return Lerp(AddTimes(start_, d, loop), AddTimes(end_, d, loop), ApplyEase(ease, t));
    }
    case LoopType::Restart:
        break;
    }
    return Lerp(start_, end_, ApplyEase(ease, t));
}

TweenValues TweenCore::EndOfLoop(long long loop) const
{
    switch (loopType) {
    case LoopType::Yoyo:
        return loop % 2 == 0 ? end_ : start_;
    case LoopType::Incremental:
        return loop == 0 ? end_ : AddTimes(end_, Minus(end_, start_), loop);
    case LoopType::Restart:
        break;
    }
    return end_;
}

long long TweenCore::CurrentLoop() const
{
    double play = elapsed_ - delay;
    if (duration <= 0 || play <= 0)
        return 0;
    // The epsilon moves a time just short of a boundary into the next loop: duration 1 and play
    // 0.9999995 give loop 1. AdvanceTo then clamps the slightly negative local time to 0.
    return static_cast<long long>(std::floor((play + kTweenEpsilon) / duration));
}

void TweenCore::AdvanceTo(double time)
{
    if (completed_ || killed_)
        return;
    advanced_ = true;
    if (!owner.Alive()) {
        killed_ = true;
        return;
    }
    elapsed_ = time;
    if (elapsed_ + kTweenEpsilon < delay)
        return;
    if (!started_)
        Begin();
    double play = elapsed_ - delay;
    if (loops > 0 && play + kTweenEpsilon >= static_cast<double>(duration) * loops) {
        // Writes the exact end rather than an eased value; a Yoyo of 2 loops ends back on its
        // start.
        Write(EndOfLoop(loops - 1));
        Complete();
        return;
    }
    if (duration <= 0) {
        Write(EndOfLoop(0));  // an endless tween of no length sits on its end
        return;
    }
    long long loop = CurrentLoop();
    double local = std::max(0.0, play - static_cast<double>(loop) * duration);
    Write(ValueAt(loop, static_cast<float>(local / duration)));
}

void TweenCore::Kill(bool complete)
{
    if (completed_ || killed_)
        return;
    // Set before the setter and OnComplete run, so a Kill made from inside them returns at once.
    killed_ = true;
    if (!complete || !owner.Alive())
        return;
    if (!started_)
        Begin();
    Write(EndOfLoop(loops > 0 ? loops - 1 : CurrentLoop()));
    Complete();
}

void TweenCore::Rewind()
{
    if (killed_)
        return;
    completed_ = false;
    // started_ stays set, so the next AdvanceTo does not run Begin again.
    elapsed_ = 0;
}

void TweenCore::Write(const TweenValues& v)
{
    if (binding.set && owner.Alive())
        GuardedCall("Tween setter", [&] { binding.set(v); });
}

void TweenCore::Complete()
{
    // Set before the callback, which therefore already sees the tween as inactive.
    completed_ = true;
    if (onComplete && owner.Alive())
        GuardedCall("Tween OnComplete", onComplete);
}

} // namespace engine::detail
