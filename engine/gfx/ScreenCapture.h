#pragma once

#include "engine/core/Result.h"
#include "engine/core/Vec.h"
#include "engine/gfx/Picture.h"

#include <filesystem>
#include <optional>

namespace engine {

// Renders the current tree at the call (layout first), so a capture shows what was changed earlier in the
// frame. The rect is in screen pixels from the bottom-left, clamped to the screen; nothing left is a failure.
class ScreenCapture {
public:
    static Result<Picture> Capture(std::optional<RectInt> rect = std::nullopt);
    // The PNG is RGB.
    static Result<void> CaptureToPng(const std::filesystem::path& path, std::optional<RectInt> rect = std::nullopt);
};

} // namespace engine
