#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace quillora::scenes {

// The main menu's canvas with the scene shell; its screens come with the menu itself.
void BuildMainMenuScene(engine::Scene& scene);
// The join-with-code popup under parent (the menu and the solo lobby both offer it).
engine::GameObject& BuildJoinWithCodePopup(engine::GameObject& parent);

} // namespace quillora::scenes
