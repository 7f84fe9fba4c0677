#!/usr/bin/env python3
"""Writes the backgrounds of the age-group buttons under assets/Ui/ as RGBA PNGs.

The plain one and the chosen one, white and grey so the button's colour tints them: the chosen one has a light rim
around a darker middle. They have the buttons' proportions (600 x 110), so the corners keep their shape when drawn
at that size. Drawn from simple shapes, the same byte for byte at every run; only the standard library is used.
"""
import math
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_drawing_assets import write_png  # noqa: E402

OUT = Path(__file__).resolve().parent.parent / "assets" / "Ui"
WIDTH, HEIGHT = 240, 44
RADIUS = 10
RIM = 5
WHITE = (255, 255, 255, 255)
GREY = (150, 150, 150, 255)


def inset(px, py):
    """Distance in pixels from the pixel's centre to the rounded rectangle's edge, positive inside."""
    x = abs(px + 0.5 - WIDTH / 2) - (WIDTH / 2 - RADIUS)
    y = abs(py + 0.5 - HEIGHT / 2) - (HEIGHT / 2 - RADIUS)
    return RADIUS - math.hypot(max(x, 0), max(y, 0)) - min(max(x, y), 0)


def picture(middle):
    rows = []
    for py in range(HEIGHT):
        row = bytearray()
        for px in range(WIDTH):
            d = inset(px, py)
            row += bytes((0, 0, 0, 0) if d <= 0 else WHITE if d <= RIM else middle)
        rows.append(bytes(row))
    return rows


def main():
    write_png(OUT / "AgeGroupDefault.png", WIDTH, HEIGHT, picture(WHITE))
    write_png(OUT / "AgeGroupSelected.png", WIDTH, HEIGHT, picture(GREY))


if __name__ == "__main__":
    main()
