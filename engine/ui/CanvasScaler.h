#pragma once

#include "engine/core/Component.h"
#include "engine/core/Screen.h"
#include "engine/core/Vec.h"

namespace engine {

// Maps the reference space onto the screen for every root canvas: scale = 2^lerp(log2(w / refW),
// log2(h / refH), match). Phones match the width (0), tablets the height (1). The settings are shared by all
// canvases, so the scale is readable from the first Awake.
class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;

    void Awake() override { Apply(); }
    void Apply() const
    {
        Screen::SetReferenceResolution(referenceResolution);
        Screen::SetMatchWidthOrHeight(matchWidthOrHeight);
    }
    static float ScaleFactor() { return Screen::CanvasScale(); }
};

} // namespace engine
