#pragma once

#include "game/drawing/DrawingData.h"
#include "game/drawing/DrawingPadV2.h"

namespace canvastest {

// A replayer in its simplest form: every stroke of the drawing at once, with the canvas calls in the order the
// replayers make them, and one upload at the end. scale multiplies the stored points (1 / 0.74 for a solo drawing
// on a canvas of the solo recording's size).
inline void ReplayAll(quillora::DrawingPadV2& pad, const quillora::DrawingData& drawing, float scale = 1,
                      float sizeModifier = 1)
{
    pad.DrawCanvasColor(drawing.CanvasColorCode);
    for (const quillora::LineData& line : drawing.Lines) {
        pad.SetDrawMode(line.Type);
        pad.SetBrushSizeOnThicknessWithModifier(line.LineThickness, sizeModifier);
        pad.SetLineColor(line.ColorCode);
        pad.SetSticker(line.Sticker);
        const engine::Json* runs = line.FilledPoints ? &*line.FilledPoints : nullptr;
        for (size_t i = 0; i < line.Points.size(); ++i)
            pad.DrawPointForViewFastForward(static_cast<float>(line.Points[i].x) * scale,
                                            static_cast<float>(line.Points[i].y) * scale, i == 0, line.OldPaintColor,
                                            runs, line.AreaId, scale);
    }
    pad.UpdateTexture();
}

} // namespace canvastest
