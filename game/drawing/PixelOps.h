#pragma once

#include "engine/gfx/Color32.h"

#include <span>

namespace quillora {

// Whole-buffer pixel passes shared by the canvas and its undo history.
class PixelOps {
public:
    // Every pixel equal to from in all four bytes becomes to.
    static void ReplaceColor(std::span<engine::Color32> pixels, engine::Color32 from, engine::Color32 to);
};

} // namespace quillora
