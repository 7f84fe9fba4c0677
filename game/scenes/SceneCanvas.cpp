/*
 * Makes the root canvas that a scene's content hangs from and, in a separate call, adds the shared
 * shell to that canvas.
 */
#include "game/scenes/SceneCanvas.h"

#include "game/foundation/CustomCanvasScaler.h"
#include "game/foundation/SceneHandler.h"
#include "game/scenes/SceneShellTemplate.h"
#include "game/scenes/UpdateAvailableTemplate.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

namespace quillora::scenes {

engine::GameObject& BuildSceneCanvas(engine::Scene& scene)
{
    engine::GameObject& canvas = scene.CreateRoot("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::CanvasScaler>();
    canvas.AddComponent<CustomCanvasScaler>();
    canvas.transform().SetStretch();
    return canvas;
}

SceneHandler& AddSceneShell(engine::GameObject& canvas)
{
    auto& shell = *BuildSceneShell(canvas).GetComponent<SceneHandler>();
    // This stores the builder function itself, so no notice exists until something calls it with a
    // parent.
    shell.PrefabUpdateAvailable = BuildUpdateAvailable;
    return shell;
}

} // namespace quillora::scenes
