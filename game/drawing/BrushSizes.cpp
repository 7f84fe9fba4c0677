/*
 * Maps a stroke's thickness to a pixel size, and that size to a sticker side. Thicknesses are
 * floats that may have been scaled, so they are matched by tolerance or by formatted text rather
 * than by exact equality.
 */
#include "game/drawing/BrushSizes.h"

#include "game/drawing/DrawingDocumentWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillora {

bool BrushSizes::Approximately(float a, float b)
{
    // The second term keeps the tolerance above zero, so 0 compared with 0 still passes the strict
    // test below.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                     std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::fabs(b - a) < tolerance;
}

int BrushSizes::GetBrushSize(float thickness)
{
    const std::string text = DrawingDocumentWriter::FormatThickness(thickness);
    // 0.01 times 0.74 is 0.0074, too far from 0.007 for Approximately, so the scaled form is
    // matched as text.
    if (Approximately(thickness, 0.01f) || text == "0.007")
        return 2;
    if (Approximately(thickness, 0.03f) || text == "0.022")
        return 4;
    if (Approximately(thickness, 0.05f) || Approximately(thickness, 0.037f))
        return 6;
    if (Approximately(thickness, 0.7f) || Approximately(thickness, 0.518f))
        return 8;
    if (Approximately(thickness, 0.1f) || Approximately(thickness, 0.074f))
        return 12;
    if (Approximately(thickness, 0.2f) || Approximately(thickness, 0.148f))
        return 20;
    return 40;
}

int BrushSizes::GetStickerBrushSize(int baseSize)
{
    // GetBrushSize's fallback of 40 has no case here and takes the default, 300.
    switch (baseSize) {
    case 2: return 50;
    case 4: return 91;
    case 6: return 100;
    case 8: return 100;
    case 12: return 150;
    case 20: return 200;
    default: return 300;
    }
}

} // namespace quillora
