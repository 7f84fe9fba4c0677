#pragma once

namespace quillora {

// Thickness to pixels. The stored thickness of a solo stroke is the chosen one times 0.74, so each row of the table
// also takes that product and a stored stroke maps to the size the player chose.
class BrushSizes {
public:
    // Base size at PadSize scale: 0.01 -> 2, 0.03 -> 4, 0.05 -> 6, 0.7 -> 8, 0.1 -> 12, 0.2 -> 20, anything
    // else 40.
    static int GetBrushSize(float thickness);
    // Sticker side at PadSize scale for a base size: 2 -> 50, 4 -> 91, 6 and 8 -> 100, 12 -> 150, 20 -> 200,
    // anything else 300.
    static int GetStickerBrushSize(int baseSize);
    // The engine's approximate float equality: within a millionth of the larger magnitude (or 8 of the smallest
    // positive float).
    static bool Approximately(float a, float b);
};

} // namespace quillora
