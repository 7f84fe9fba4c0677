/*
 * Builds tweens as pairs of functions that read and write one property, and hands them to the
 * runner that advances them. Each factory fills a binding with the target's identity, the property
 * and the channels it touches, then Make wraps it in a core with its owner, end value and length.
 * KillAll later finds tweens by that same identity.
 */
#include "engine/ui/Tween.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/SequenceCore.h"
#include "engine/ui/TweenCore.h"
#include "engine/ui/TweenRunner.h"

#include <memory>

namespace engine {

namespace {

using detail::TweenBinding;
using detail::TweenProperty;
using detail::TweenValues;

// One axis (0, 1, 2) of the local scale.
TweenBinding ScaleAxis(Ref<GameObject> target, int axis)
{
    TweenBinding b;
    b.property = TweenProperty::Scale;
    // A bit per axis: x is 0b001 and y is 0b010, so the two do not overlap, but each overlaps the
    // 0b111 of a whole-scale tween.
    b.parts = 1u << axis;
    b.get = [target, axis] {
        const Vec3& s = target->transform().localScale;
        return TweenValues{axis == 0 ? s.x : axis == 1 ? s.y : s.z, 0, 0, 0};
    };
    b.set = [target, axis](const TweenValues& v) {
        // The object is looked up at each write, so a write after its destruction is skipped.
        if (GameObject* go = target.get()) {
            Vec3& s = go->transform().localScale;
            (axis == 0 ? s.x : axis == 1 ? s.y : s.z) = v[0];
        }
    };
    return b;
}

// One axis (0 or 1) of the world position.
TweenBinding MoveAxis(Ref<GameObject> target, int axis)
{
    TweenBinding b;
    b.property = TweenProperty::Position;
    b.parts = 1u << axis;
    b.get = [target, axis] {
        Vec3 p = target->transform().position();
        return TweenValues{axis == 0 ? p.x : p.y, 0, 0, 0};
    };
    b.set = [target, axis](const TweenValues& v) {
        if (GameObject* go = target.get()) {
            // Read afresh on each write, so only one axis changes and a MoveX and a MoveY can run
            // together.
            Vec3 p = go->transform().position();
            (axis == 0 ? p.x : p.y) = v[0];
            go->transform().SetPosition(p);
        }
    };
    return b;
}

} // namespace

const void* Tween::TargetId(const Object* target)
{
    // Transform tweens name the object, AnchorPos names the transform: both must meet in KillAll and Replace.
    if (auto* rect = dynamic_cast<const RectTransform*>(target))
        return &rect->gameObject();
    // Other components keep their own address: a colour tween on a Text is not found through its
    // GameObject.
    return target;
}

TweenHandle Tween::Make(Owner owner, detail::TweenBinding binding, detail::TweenValues to, float seconds)
{
    auto core = std::make_shared<detail::TweenCore>();
    core->owner = std::move(owner);
    core->binding = std::move(binding);
    core->to = to;
    // A negative length counts as zero.
    core->duration = seconds > 0 ? seconds : 0;
    // The returned handle holds the core only weakly, so it cannot keep the tween alive once the
    // local pointer goes.
    detail::TweenRunner::Add(core);
    return TweenHandle(core);
}

TweenHandle Tween::Scale(Ref<GameObject> target, float to, float seconds)
{
    GameObject* raw = target.get();
    if (!raw)
        return {};
    TweenBinding b;
    b.target = raw;
    b.property = TweenProperty::Scale;
    b.parts = 0b111;
    b.count = 3;
    b.uniform = true;
    b.get = [target] {
        const Vec3& s = target->transform().localScale;
        return TweenValues{s.x, s.y, s.z, 0};
    };
    b.set = [target](const TweenValues& v) {
        if (GameObject* go = target.get())
            go->transform().localScale = {v[0], v[1], v[2]};
    };
    return Make(Owner(target), std::move(b), {to, to, to, 0}, seconds);
}

// The axis factories build their binding before the null check here. That works because building
// only captures the target; nothing reads it yet.
TweenHandle Tween::OnAxis(Ref<GameObject> target, detail::TweenBinding binding, float to, float seconds)
{
    GameObject* raw = target.get();
    if (!raw)
        return {};
    binding.target = raw;
    return Make(Owner(target), std::move(binding), {to, 0, 0, 0}, seconds);
}

TweenHandle Tween::ScaleX(Ref<GameObject> target, float to, float seconds)
{
    return OnAxis(target, ScaleAxis(target, 0), to, seconds);
}

TweenHandle Tween::ScaleY(Ref<GameObject> target, float to, float seconds)
{
    return OnAxis(target, ScaleAxis(target, 1), to, seconds);
}

TweenHandle Tween::MoveX(Ref<GameObject> target, float to, float seconds)
{
    return OnAxis(target, MoveAxis(target, 0), to, seconds);
}

TweenHandle Tween::MoveY(Ref<GameObject> target, float to, float seconds)
{
    return OnAxis(target, MoveAxis(target, 1), to, seconds);
}

// Works in the parent's space, unlike MoveX and MoveY, yet shares the Position property and
// overlapping axis bits with them.
TweenHandle Tween::LocalMove(Ref<GameObject> target, Vec3 to, float seconds)
{
    GameObject* raw = target.get();
    if (!raw)
        return {};
    TweenBinding b;
    b.target = raw;
    b.property = TweenProperty::Position;
    b.parts = 0b111;
    b.count = 3;
    b.get = [target] {
        Vec3 p = target->transform().localPosition();
        return TweenValues{p.x, p.y, p.z, 0};
    };
    b.set = [target](const TweenValues& v) {
        if (GameObject* go = target.get())
            go->transform().SetLocalPosition({v[0], v[1], v[2]});
    };
    return Make(Owner(target), std::move(b), {to.x, to.y, to.z, 0}, seconds);
}

TweenHandle Tween::AnchorPos(Ref<RectTransform> target, Vec2 to, float seconds)
{
    RectTransform* raw = target.get();
    if (!raw)
        return {};
    TweenBinding b;
    // The identity is the GameObject, while the Owner below follows the RectTransform itself.
    b.target = TargetId(raw);
    b.property = TweenProperty::Position;
    b.parts = 0b11;
    b.count = 2;
    b.get = [target] {
        Vec2 p = target->anchoredPosition;
        return TweenValues{p.x, p.y, 0, 0};
    };
    b.set = [target](const TweenValues& v) {
        if (RectTransform* t = target.get())
            t->anchoredPosition = {v[0], v[1]};
    };
    return Make(Owner(target), std::move(b), {to.x, to.y, 0, 0}, seconds);
}

TweenHandle Tween::Value(Owner owner, float from, float to, float seconds, std::function<void(float)> fn)
{
    // target, property and parts keep their defaults, as no object's property is driven.
    TweenBinding b;
    b.count = 1;
    // The start is the given value; From() replaces it like any other start.
    b.get = [from] { return TweenValues{from, 0, 0, 0}; };
    b.set = [fn = std::move(fn)](const TweenValues& v) {
        if (fn)
            fn(v[0]);
    };
    return Make(std::move(owner), std::move(b), {to, 0, 0, 0}, seconds);
}

// Registered while still empty, so the steps must be added before its first advance. Left empty,
// it has no length and completes on that advance.
engine::Sequence Tween::Sequence(Owner owner)
{
    auto core = std::make_shared<detail::SequenceCore>();
    core->owner = std::move(owner);
    detail::TweenRunner::Add(core);
    return engine::Sequence(core);
}

int Tween::KillAll(const Object* target)
{
    // A null id would otherwise match any binding whose target is null.
    if (!target)
        return 0;
    // The same mapping as when the tween was made, so passing a RectTransform also finds the scale
    // and move tweens of its object.
    const void* id = TargetId(target);
    return detail::TweenRunner::KillWhere([id](const detail::TweenCore& t) { return t.binding.target == id; });
}

void Tween::Reset() { detail::TweenRunner::Reset(); }

} // namespace engine
