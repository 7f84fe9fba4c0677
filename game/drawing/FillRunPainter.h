#pragma once

#include "engine/core/Result.h"
#include "engine/gfx/Color32.h"
#include "engine/gfx/Texture.h"
#include "engine/json/Json.h"

#include <cstdint>

namespace quillora {

// The viewer side of fill runs: paints a recorded fill onto a canvas of any size. Each recorded row is widened to
// the texture rows within 5 of it and each span by 5 columns on both sides, to make up for rounding between canvas
// sizes; once the second pad row of the runs has been met, a texture row that lies more than one row above the
// previous recorded row is joined to it. Only pixels whose RGB is within 25 of the old colour take the paint.
//
// The runs come from other players. The whole object is checked before a pixel is painted, and rows and columns
// are cut to the canvas before anything is expanded, so the work is bounded by the text and the canvas whatever
// the numbers say; the pixels painted for well-formed runs are those of the plain row-by-row reading.
class FillRunPainter {
public:
    // Pad rows above this are never expanded, whatever the scale.
    static constexpr int64_t kMaxPadRow = 65535;

    // k is canvas width / PadSize × the replayer's point scale. Malformed runs (not an object, a key that is not
    // "_r" or "a_b", a value that is not spans "x1_x2" joined by ",") and a scale that is not a positive finite
    // number are errors, and nothing is painted.
    static engine::Result<void> Paint(engine::Texture& canvas, const engine::Json& runs, engine::Color32 oldColor,
                                      engine::Color32 paint, float k);

    // True when each of R, G and B differs by at most 25.
    static bool Matches(engine::Color32 pixel, engine::Color32 oldColor);
};

} // namespace quillora
