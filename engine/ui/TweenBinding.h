#pragma once

#include <array>
#include <functional>

namespace engine::detail {

// Up to four floats: a scalar, a Vec2, a Vec3 or a colour, channel by channel.
using TweenValues = std::array<float, 4>;

// Property families that tweens can fight over; the parts mask tells which pieces of the family one tween writes,
// so MoveX and LocalMove overlap on x and ScaleX and ScaleY do not.
enum class TweenProperty { None, Scale, Position, Color, Alpha };

// What a tween drives: a getter and a setter bound to one object.
struct TweenBinding {
    const void* target = nullptr;  // identity for KillAll and Replace; none for Value tweens
    TweenProperty property = TweenProperty::None;
    unsigned parts = 0;
    int count = 1;         // channels in use
    bool uniform = false;  // a scalar From fills every channel (uniform scale)
    std::function<TweenValues()> get;  // read once, when the tween starts playing
    std::function<void(const TweenValues&)> set;
};

} // namespace engine::detail
