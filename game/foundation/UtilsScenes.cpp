/*
 * Passes scene loads and the question of the active scene's name straight to engine::SceneManager,
 * keeping no state.
 */
#include "game/foundation/UtilsScenes.h"

#include "engine/core/SceneManager.h"

namespace quillora::Utils {

void LoadScene(std::string_view name) { engine::SceneManager::LoadScene(name); }

void ReloadCurrentScene() { engine::SceneManager::ReloadCurrentScene(); }

std::string GetCurrentSceneName() { return engine::SceneManager::GetActiveScene().name(); }

} // namespace quillora::Utils
