/*
 * Connects scene names to the functions that fill those scenes. The functions are handed over
 * uncalled, so registering builds nothing by itself.
 */
#include "game/scenes/GameScenes.h"

#include "game/foundation/Constants.h"
#include "game/scenes/BannedDeviceScene.h"
#include "game/scenes/GamePlaySoloScene.h"
#include "game/scenes/InitScene.h"
#include "game/scenes/LoginScene.h"
#include "game/scenes/MainMenuScene.h"
#include "game/scenes/VipPassScene.h"

#include "engine/core/SceneManager.h"

namespace quillora::scenes {

// A new scene needs its own line here, pairing its name with a builder that takes the scene to
// fill, as BuildGamePlaySolo does.
void RegisterGameScenes()
{
    namespace Name = Constants::SceneName;
    engine::SceneManager::Register(Name::Init, BuildInitScene);
    engine::SceneManager::Register(Name::Login, BuildLoginScene);
    engine::SceneManager::Register(Name::MainMenu, BuildMainMenuScene);
    engine::SceneManager::Register(Name::BannedDevice, BuildBannedDeviceScene);
    engine::SceneManager::Register(Name::GamePlaySolo, BuildGamePlaySolo);
    engine::SceneManager::Register(Name::VipPass, BuildVipPassScene);
}

} // namespace quillora::scenes
