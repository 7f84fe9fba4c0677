#pragma once

#include "engine/core/Scene.h"

namespace quillora::scenes {

// The main menu's canvas with the scene shell; its screens come with the menu itself.
void BuildMainMenuScene(engine::Scene& scene);

} // namespace quillora::scenes
