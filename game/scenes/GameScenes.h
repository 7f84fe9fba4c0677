#pragma once

namespace quillora::scenes {

// Registers the builder of every scene the game has, under its Constants::SceneName.
void RegisterGameScenes();

} // namespace quillora::scenes
