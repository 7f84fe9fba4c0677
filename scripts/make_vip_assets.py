#!/usr/bin/env python3
"""Writes the VIP avatar borders (assets/Vip/Avatars/<id>.png) and drawing frames (assets/Vip/Frames/<id>.png).

Nine of each, ids 0 to 8, as the VIP pickers offer them: a border is a ring drawn around a round avatar, a frame a
band around a drawing, both transparent inside. Run from anywhere after changing a shape; the output is the same
byte for byte. Only the standard library is used.
"""
import colorsys
import math
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_drawing_assets import write_png  # noqa: E402

OUT = Path(__file__).resolve().parent.parent / "assets" / "Vip"
COUNT = 9
SIDE = 96


def colour(index, value=0.95):
    r, g, b = colorsys.hsv_to_rgb((0.83 + index / COUNT) % 1.0, 0.7, value)
    return (round(r * 255), round(g * 255), round(b * 255), 255)


def rows_of(inside):
    """inside(x, y, index) -> an RGBA tuple or None (transparent); x and y from -1 to 1, y up."""
    def draw(index):
        rows = []
        for py in range(SIDE):
            row = bytearray()
            for px in range(SIDE):
                x = (px + 0.5) / SIDE * 2 - 1
                y = 1 - (py + 0.5) / SIDE * 2
                row += bytes(inside(x, y, index) or (0, 0, 0, 0))
            rows.append(bytes(row))
        return rows
    return draw


def border(x, y, index):
    r = math.hypot(x, y)
    if not 0.8 < r < 0.98:
        return None
    # Beads along the ring; their number grows with the id.
    beads = 6 + 2 * index
    a = math.atan2(y, x) % (2 * math.pi / beads) / (2 * math.pi / beads)
    return colour(index, 0.7 if abs(a - 0.5) < 0.15 else 0.95)


def frame(x, y, index):
    edge = max(abs(x), abs(y))
    if edge < 0.84 or edge >= 1:
        return None
    stripes = 4 + index
    t = (x + y + 2) * stripes % 2
    return colour(index, 0.65 if t < 1 else 0.95)


def main():
    for name, shape in (("Avatars", border), ("Frames", frame)):
        draw = rows_of(shape)
        for index in range(COUNT):
            write_png(OUT / name / f"{index}.png", SIDE, SIDE, draw(index))


if __name__ == "__main__":
    main()
