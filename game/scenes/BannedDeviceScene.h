#pragma once

#include "engine/core/Scene.h"

namespace quillora::scenes {

// The screen of a banned device: a message, "BtnNotify" (opens the contact form "PopupNotifyForm", placed
// hidden) and "BtnExit" (quits).
void BuildBannedDeviceScene(engine::Scene& scene);

} // namespace quillora::scenes
