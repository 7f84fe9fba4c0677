#pragma once

#include "engine/gfx/FillMethod.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/Graphic.h"

#include <optional>

namespace engine {

// A sprite, or a plain colour without one, tinted by color.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    using FillMethod = engine::FillMethod;  // the painter's own, so a fill passes straight through

    std::optional<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom,
    // 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;  // 0..1, Filled only
    bool preserveAspect = false;

    // A copy of the sprite, or none for null.
    void SetSprite(const Sprite* s)
    {
        if (s)
            sprite = *s;
        else
            sprite.reset();
    }
};

} // namespace engine
