#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace quillora {
class SceneHandler;
}

namespace quillora::scenes {

// The full-screen root canvas "Canvas" of a game scene, with the canvas scaler of the 1080 x 1920 reference space
// (matching the height on a tablet).
engine::GameObject& BuildSceneCanvas(engine::Scene& scene);
// The scene shell on top of the canvas, with the templates every scene's shell makes (the update notice).
SceneHandler& AddSceneShell(engine::GameObject& canvas);

} // namespace quillora::scenes
