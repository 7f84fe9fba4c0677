#pragma once

#include "engine/core/Component.h"

namespace quillora {

// On a scene's root canvas, beside its canvas scaler: on a tablet (Globals::IsCanvasToBeScaledForTablet, decided
// at start-up) the canvas follows the screen's height instead of its width, so the layout keeps its height.
class CustomCanvasScaler : public engine::Component {
public:
    void Awake() override;
};

} // namespace quillora
