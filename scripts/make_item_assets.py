#!/usr/bin/env python3
"""Writes the item icons (assets/Items/<item>.png) that the main menu's rewarded-ad button shows beside the
next reward: "coins", "2xMultipliers", "bombs" and "changeGuesses". Run from anywhere after changing a shape;
the output is the same byte for byte. Only the standard library is used.
"""
import math
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_drawing_assets import box, circle, render, star, union, write_png  # noqa: E402

OUT = Path(__file__).resolve().parent.parent / "assets" / "Items"
SIDE = 96


def ring(r_outer, r_inner):
    return lambda x, y: max(math.hypot(x, y) - r_outer, r_inner - math.hypot(x, y))


def coin(x, y):
    return (250, 205, 60, 255) if math.hypot(x, y) > 0.55 else (255, 225, 110, 255)


ITEMS = {
    "coins": (circle(0, 0, 0.9), coin),
    "2xMultipliers": (star(5, 0.95, 0.45), lambda x, y: (245, 140, 40, 255)),
    "bombs": (union(circle(0, -0.15, 0.72), box(0.3, 0.62, 0.14, 0.16)), lambda x, y: (60, 60, 70, 255)),
    "changeGuesses": (union(ring(0.9, 0.5), box(0.0, 0.7, 0.12, 0.25)), lambda x, y: (70, 170, 230, 255)),
}


def main():
    for name, (shape, fill) in ITEMS.items():
        write_png(OUT / f"{name}.png", SIDE, SIDE, render(shape, fill, width=SIDE, height=SIDE))


if __name__ == "__main__":
    main()
