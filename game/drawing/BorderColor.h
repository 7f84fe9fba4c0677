#pragma once

#include "engine/gfx/Texture.h"

#include <optional>
#include <string>

namespace quillora {

// The colour that frames a drawing: the RGB that covers more than half of the canvas border.
class BorderColor {
public:
    // "#" and six upper-case hex digits, or none when no colour covers more than half of the border. Border pixels
    // are counted column by column (bottom row, then top row), then the first and last pixel of each inner row
    // upwards; the leader changes only when a count passes the leader's, so ties keep the earlier colour.
    static std::optional<std::string> Dominant(const engine::Texture& canvas);
};

} // namespace quillora
