#pragma once

namespace engine {

// Easing curves: each maps progress 0..1 to eased progress with 0 -> 0 and 1 -> 1 exactly. Back and elastic
// curves leave 0..1 on the way.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    OutBounce,
    OutElastic,
};

// Eased progress for t; t is clamped to 0..1.
float ApplyEase(Ease ease, float t);

} // namespace engine
