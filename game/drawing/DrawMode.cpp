/*
 * Maps each tool to its stroke type text, falling back to "pencil" for a value outside the
 * enumerators.
 */
#include "game/drawing/DrawMode.h"

namespace quillora {

std::string_view StrokeTypeName(DrawMode mode)
{
    switch (mode) {
    case DrawMode::Pencil: return "pencil";
    case DrawMode::PaintBucket: return "paintBucket";
    case DrawMode::Magic: return "magic";
    case DrawMode::Sticker: return "sticker";
    case DrawMode::Spray: return "spray";
    }
    return "pencil";
}

} // namespace quillora
