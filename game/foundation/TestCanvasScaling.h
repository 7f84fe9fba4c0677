#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace quillora {

// A developer's button for checking the canvas scaling on a device: it writes the screen's size and the main
// canvas's size and scale to the engine's log. Nothing in the game places it.
class TestCanvasScaling : public engine::Component {
public:
    engine::Ref<engine::GameObject> MainCanvas;
    // Set in the scene beside the canvas; the log lines are the canvas's alone.
    engine::Ref<engine::GameObject> GoDrawingPad;
    engine::Ref<engine::GameObject> MeshRenderer;

    void OnClick();
};

} // namespace quillora
