#pragma once

#include "engine/core/GameObject.h"

namespace quillora::scenes {

// The shell every scene carries, on its own layer above the scene's content: the object "SceneHandler" with the
// SceneHandler component, and under it, bottom to top, "DynamicallyAddedObjects" (the parent of popups made at
// run time), the question popup, the not-enough-coins popup "PopupNotEnoughCoins" and the loading spinner (all
// hidden), and the toast container "ContainerToast" (tagged "ContainerToast", on the top layer, at the top of the
// screen). Scene builders add the rest of the shell's references (shop, ad break, reward popups, drawing pads) to
// the SceneHandler they get here.
engine::GameObject& BuildSceneShell(engine::GameObject& parent);

} // namespace quillora::scenes
