#pragma once

#include <cstdlib>

namespace drawingtest {

// The line walk exactly as written: every pixel from (x0, y0) to (x1, y1) visited, a disc at every
// (radius / 2 + 1)-th. The reference the canvas's shortened walk must match.
template<class OnDisc>
void LiteralLineWalk(int x0, int y0, int x1, int y1, int radius, OnDisc&& onDisc)
{
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx - dy, counter = 0;
    while (true) {
        if (++counter > radius / 2) {
            onDisc(x0, y0);
            counter = 0;
        }
        if (x0 == x1 && y0 == y1)
            break;
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x0 += sx;
        }
        if (e2 < dx) {
            err += dx;
            y0 += sy;
        }
    }
}

} // namespace drawingtest
