#!/usr/bin/env python3
"""Writes the backgrounds of the age-group buttons under assets/Ui/ as RGBA PNGs.

The plain one and the chosen one, both white and grey so the button's colour tints them: the chosen one has a
light rim around a darker middle. Drawn from simple shapes, the same byte for byte at every run; only the standard
library is used.
"""
import math
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_drawing_assets import render, solid, write_png  # noqa: E402

OUT = Path(__file__).resolve().parent.parent / "assets" / "Ui"
SIDE = 96
WHITE = (255, 255, 255, 255)


def rounded(hw, hh, radius):
    return lambda x, y: math.hypot(max(abs(x) - hw + radius, 0), max(abs(y) - hh + radius, 0)) - radius


def chosen_fill(x, y):
    edge = max(abs(x) / 0.96, abs(y) / 0.9)
    return WHITE if edge > 0.8 else (150, 150, 150, 255)


def main():
    button = rounded(0.98, 0.94, 0.25)
    write_png(OUT / "AgeGroupDefault.png", SIDE, SIDE, render(button, solid(WHITE), WHITE, SIDE, SIDE))
    write_png(OUT / "AgeGroupSelected.png", SIDE, SIDE, render(button, chosen_fill, WHITE, SIDE, SIDE))


if __name__ == "__main__":
    main()
