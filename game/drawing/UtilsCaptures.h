#pragma once

#include "engine/core/Result.h"

#include <filesystem>

namespace engine {
class GameObject;
}

namespace quillora::Utils {

// Screen captures of UI objects into PNG files (RGB). The object's pivot is expected at its bottom-left corner.
// The block is cut from what the screen shows now; a block reaching outside the screen is clamped to it, and a
// block with nothing left on screen, or a file that cannot be written, is a failure the caller gets back (an
// existing file at the path then stays as it was). A file that is written replaces the old one in one step.

// The object's screen rectangle: its pivot's screen point rounded half to even, its layout size times the canvas
// scale (screen height / 1920 with the tablet layout, else screen width / 1080).
engine::Result<void> SaveGameObjectScreenshot(const engine::GameObject& object, const std::filesystem::path& path);
// A block of the same size at the screen's bottom-left corner (the picture attached to a player report).
engine::Result<void> SaveGameObjectScreenshotForReporting(const engine::GameObject& object,
                                                         const std::filesystem::path& path);

} // namespace quillora::Utils
