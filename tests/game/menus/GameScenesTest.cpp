#include "game/foundation/Constants.h"
#include "game/scenes/GameScenes.h"

#include "engine/core/SceneManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The menu and the routing load scenes by name; a name without a builder is logged and ignored, so a scene the
// game builds but the app never registers is a dead button. Every scene the game has must be registered.
TEST(GameScenesTest, EverySceneTheGameBuildsIsRegistered)
{
    engine::SceneManager::Reset(true);
    quillora::scenes::RegisterGameScenes();
    namespace Name = quillora::Constants::SceneName;
    for (const std::string& name : {Name::Init, Name::Login, Name::MainMenu, Name::BannedDevice, Name::VipPass,
                             Name::GamePlaySolo})
        EXPECT_TRUE(engine::SceneManager::IsRegistered(name)) << name;
    engine::SceneManager::Reset(true);
}

} // namespace
