/*
 * Forwards chained settings to a tween core held by weak pointer. Each call locks the pointer
 * first and does nothing if the core is gone, and the setters still return the handle so a chain
 * can go on. Most settings are only stored for the core to read as it plays, while From writes to
 * the property and Replace kills other tweens on the spot.
 */
#include "engine/ui/TweenHandle.h"

#include "engine/core/Log.h"
#include "engine/ui/TweenCore.h"
#include "engine/ui/TweenRunner.h"

namespace engine {

TweenHandle& TweenHandle::SetFrom(const std::array<float, 4>& values, int count, bool scalar)
{
    auto core = core_.lock();
    if (!core)
        return *this;
    const auto& b = core->binding;
    // A lone number is spread over all four channels, so From(0.5) gives a uniform scale 0.5 on
    // each axis. Vectors and colours must match the channel count exactly.
    if (scalar && (b.count == 1 || b.uniform)) {
        core->SetFrom({values[0], values[0], values[0], values[0]});
    } else if (!scalar && count == b.count) {
        core->SetFrom(values);
    } else {
        Log::Warning("Tween: the From value does not fit the tweened property; ignored");
    }
    return *this;
}

TweenHandle& TweenHandle::From(float value) { return SetFrom({value, 0, 0, 0}, 1, true); }
TweenHandle& TweenHandle::From(Vec2 value) { return SetFrom({value.x, value.y, 0, 0}, 2, false); }
TweenHandle& TweenHandle::From(Vec3 value) { return SetFrom({value.x, value.y, value.z, 0}, 3, false); }

TweenHandle& TweenHandle::Relative()
{
    if (auto core = core_.lock())
        core->relative = true;
    return *this;
}

TweenHandle& TweenHandle::Ease(engine::Ease ease)
{
    if (auto core = core_.lock())
        core->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::Delay(float seconds)
{
    if (auto core = core_.lock())
        core->delay = seconds > 0 ? seconds : 0;
    return *this;
}

TweenHandle& TweenHandle::Loops(int n, LoopType type)
{
    if (auto core = core_.lock()) {
        // Only -1 means endless; 0 and -5 both become one play.
        core->loops = n == -1 ? -1 : (n < 1 ? 1 : n);
        core->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn)
{
    if (auto core = core_.lock())
        core->onComplete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::Replace()
{
    auto core = core_.lock();
    if (!core || !core->binding.target)
        return *this;
    const detail::TweenCore* self = core.get();
    detail::TweenRunner::KillWhere([self](const detail::TweenCore& other) {
        // A lower id means made earlier. Masks 1 and 3 share a bit and conflict, 1 and 2 do not.
        // An address can be reused after its object dies, so the other tween's owner must still be
        // alive for the match to count.
        return &other != self && other.id < self->id && other.binding.target == self->binding.target &&
               other.binding.property == self->binding.property && (other.binding.parts & self->binding.parts) != 0 &&
               other.owner.Alive();
    });
    return *this;
}

void TweenHandle::Kill(bool complete)
{
    if (auto core = core_.lock())
        core->Kill(complete);
}

bool TweenHandle::IsActive() const
{
    auto core = core_.lock();
    return core && core->Active();
}

} // namespace engine
