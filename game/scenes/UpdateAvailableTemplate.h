#pragma once

#include "engine/core/GameObject.h"

namespace quillora::scenes {

// The forced-update notice ("PrefabUpdateAvailable"): a full-screen panel that blocks the scene, the store button
// "BtnOpenStore" and the hint "TextInstallManually".
engine::GameObject& BuildUpdateAvailable(engine::GameObject& parent);

} // namespace quillora::scenes
