#pragma once

#include <string>
#include <string_view>

namespace quillora::Utils {

// Scene loads go through these (engine::SceneManager: carried out at the end of the frame).

// Loads that scene in place of the current one.
void LoadScene(std::string_view name);
// Loads the active scene again by its name.
void ReloadCurrentScene();
std::string GetCurrentSceneName();

} // namespace quillora::Utils
