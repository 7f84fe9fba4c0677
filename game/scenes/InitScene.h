#pragma once

#include "engine/core/Scene.h"

namespace quillora::scenes {

// The start screen. The first time in a run it also makes the objects kept for the whole run: the app shell
// (Toast, SoundManager) and the root "InitHandler" with InitHandler, FirebaseManager, Metadata, GameState,
// UserDetails, CommonCloudApis and both notification managers.
void BuildInitScene(engine::Scene& scene);

} // namespace quillora::scenes
