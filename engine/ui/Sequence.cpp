/*
 * Forwards each building step to the timeline core through a weak pointer, so calls on an empty or
 * expired handle do nothing and still chain.
 */
#include "engine/ui/Sequence.h"

#include "engine/ui/SequenceCore.h"
#include "engine/ui/TweenCore.h"

namespace engine {

Sequence& Sequence::Append(const TweenHandle& tween)
{
    // Duration() is the end so far: after steps covering 0 to 2 s, the tween starts at 2.
    if (auto core = core_.lock())
        core->Place(core->Duration(), tween.core_.lock());
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween)
{
    if (auto core = core_.lock())
        core->Place(core->LastStart(), tween.core_.lock());
    return *this;
}

Sequence& Sequence::Insert(float at, const TweenHandle& tween)
{
    if (auto core = core_.lock())
        core->Place(at, tween.core_.lock());
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds)
{
    if (auto core = core_.lock())
        core->AppendInterval(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn)
{
    if (auto core = core_.lock())
        core->PlaceCallback(std::move(fn));
    return *this;
}

Sequence& Sequence::Loops(int n)
{
    // Only -1 means endless; 0 and the other negatives become one play.
    if (auto core = core_.lock())
        core->loops = n == -1 ? -1 : (n < 1 ? 1 : n);
    return *this;
}

void Sequence::Kill()
{
    if (auto core = core_.lock())
        core->Kill();
}

bool Sequence::IsActive() const
{
    auto core = core_.lock();
    return core && core->Active();
}

} // namespace engine
