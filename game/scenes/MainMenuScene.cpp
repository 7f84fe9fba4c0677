#include "game/scenes/MainMenuScene.h"

#include "game/scenes/SceneCanvas.h"
#include "game/scenes/Widgets.h"

namespace quillora::scenes {

void BuildMainMenuScene(engine::Scene& scene)
{
    engine::GameObject& canvas = BuildSceneCanvas(scene);
    Widgets::AddImage(canvas, {0.13f, 0.15f, 0.32f, 1}, false);
    AddSceneShell(canvas);
}

} // namespace quillora::scenes
