#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Owner.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec.h"
#include "engine/ui/Sequence.h"
#include "engine/ui/TweenBinding.h"
#include "engine/ui/TweenConcepts.h"
#include "engine/ui/TweenHandle.h"

#include <functional>
#include <type_traits>

namespace engine {

// Tweens drive one property of one object towards a value over some seconds. They advance in the tween phase of
// each frame, starting the frame after the one that made them, and run while their target is inactive. A tween
// whose target (or owner) is destroyed dies silently: no write, no OnComplete. Of two tweens on one property the
// later-made writes last each frame and so wins; Replace() on the later one kills the earlier ones outright.
// Default ease: OutQuad. A null target gives a handle that does nothing.
class Tween {
public:
    // Local scale: all three axes, or one.
    static TweenHandle Scale(Ref<GameObject> target, float to, float seconds);
    static TweenHandle ScaleX(Ref<GameObject> target, float to, float seconds);
    static TweenHandle ScaleY(Ref<GameObject> target, float to, float seconds);
    // World position (screen pixels), one axis.
    static TweenHandle MoveX(Ref<GameObject> target, float to, float seconds);
    static TweenHandle MoveY(Ref<GameObject> target, float to, float seconds);
    static TweenHandle LocalMove(Ref<GameObject> target, Vec3 to, float seconds);
    static TweenHandle AnchorPos(Ref<RectTransform> target, Vec2 to, float seconds);

    // All four channels of target->color (Image, Text).
    template<HasColor T>
    static TweenHandle Color(Ref<T> target, std::remove_cvref_t<decltype(std::declval<T&>().color)> to,
                             float seconds)
    {
        T* raw = target.get();
        if (!raw)
            return {};
        detail::TweenBinding b;
        b.target = TargetId(raw);
        b.property = detail::TweenProperty::Color;
        b.parts = 0b1111;
        b.count = 4;
        b.get = [target] {
            const auto& c = target->color;
            return detail::TweenValues{c.r, c.g, c.b, c.a};
        };
        b.set = [target](const detail::TweenValues& v) {
            if (T* t = target.get())
                t->color.r = v[0], t->color.g = v[1], t->color.b = v[2], t->color.a = v[3];
        };
        return Make(Owner(target), std::move(b), {to.r, to.g, to.b, to.a}, seconds);
    }

    // The alpha of target->alpha (CanvasGroup) or of target->color (Image, Text).
    template<class T>
        requires HasAlpha<T> || HasColor<T>
    static TweenHandle Fade(Ref<T> target, float to, float seconds)
    {
        T* raw = target.get();
        if (!raw)
            return {};
        detail::TweenBinding b;
        b.target = TargetId(raw);
        b.parts = 0b1;
        b.count = 1;
        if constexpr (HasAlpha<T>) {
            b.property = detail::TweenProperty::Alpha;
            b.get = [target] { return detail::TweenValues{target->alpha, 0, 0, 0}; };
            b.set = [target](const detail::TweenValues& v) {
                if (T* t = target.get())
                    t->alpha = v[0];
            };
        } else {
            b.property = detail::TweenProperty::Color;
            b.parts = 0b1000;  // the alpha channel of the colour family
            b.get = [target] { return detail::TweenValues{target->color.a, 0, 0, 0}; };
            b.set = [target](const detail::TweenValues& v) {
                if (T* t = target.get())
                    t->color.a = v[0];
            };
        }
        return Make(Owner(target), std::move(b), {to, 0, 0, 0}, seconds);
    }

    // from -> to, handed to fn each frame. It has no target: KillAll and Replace do not see it; it dies with its
    // owner.
    static TweenHandle Value(Owner owner, float from, float to, float seconds, std::function<void(float)> fn);

    // An empty timeline that dies with its owner.
    static engine::Sequence Sequence(Owner owner = {});

    // Kills, silently, every tween on this target, and every sequence with a step on it; how many. A transform
    // counts as its object.
    static int KillAll(const Object* target);
    template<class T>
    static int KillAll(const Ref<T>& target)
    {
        return KillAll(static_cast<const Object*>(target.get()));
    }

    // Drops every tween and sequence (tests).
    static void Reset();

private:
    static const void* TargetId(const Object* target);
    static TweenHandle Make(Owner owner, detail::TweenBinding binding, detail::TweenValues to, float seconds);
    // A one-channel tween of an object's transform; nothing when the object is gone.
    static TweenHandle OnAxis(Ref<GameObject> target, detail::TweenBinding binding, float to, float seconds);
};

} // namespace engine
