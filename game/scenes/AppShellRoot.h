#pragma once

#include "engine/core/Scene.h"

namespace quillora::scenes {

// The objects kept for the whole run, on one root "AppShell" that the Toast component moves into the persistent
// scene when it wakes: Toast with the toast template, AdsManager with the ads of the whole run, and SoundManager
// with the game's clips. The start-up scene builds it once.
engine::GameObject& BuildAppShellRoot(engine::Scene& scene);

} // namespace quillora::scenes
