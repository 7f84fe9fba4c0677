#!/usr/bin/env python3
"""Writes the emoji pictures under assets/Emojis/Tier<t>/<element>.png as RGBA PNGs.

An emoji id picks a tier (0 for -99..99, 1 for 100..199, 2 for 200..299, 3 above) and an element (the id modulo
100). Each tier's array is as long as the catalogue of assets/backend/metadata.json needs: tier 0 holds the free
ids 1..3, the others the highest id of the catalogue's groups in that tier. Element 0 of every tier is a neutral
placeholder that no emoji id of the catalogue uses. Run from anywhere after changing the catalogue or a shape;
the output is the same byte for byte. Only the standard library is used.
"""
import colorsys
import json
import math
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_drawing_assets import write_png  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "assets" / "Emojis"
CATALOGUE = ROOT / "assets" / "backend" / "metadata.json"
NUM_FREE_EMOJIS = 3
SIDE = 96
INK = (40, 40, 40, 255)


def tier_of(emoji_id):
    if -99 <= emoji_id <= 99:
        return 0
    if 100 <= emoji_id <= 199:
        return 1
    if 200 <= emoji_id <= 299:
        return 2
    return 3


def tier_lengths():
    """One more than the highest element each tier needs (element 0 is the placeholder)."""
    with CATALOGUE.open() as f:
        groups = json.load(f)["emojis"]
    ids = [emoji_id for group in groups.values() for emoji_id in group["ids"]]
    ids += list(range(1, NUM_FREE_EMOJIS + 1))
    lengths = [1, 1, 1, 1]
    for emoji_id in ids:
        tier = tier_of(emoji_id)
        lengths[tier] = max(lengths[tier], emoji_id % 100 + 1)
    return lengths


def face_colour(tier, element):
    """A colour per picture: the tier sets the hue family, the element steps through it."""
    hue = (0.12 + 0.27 * tier + 0.07 * element) % 1.0
    r, g, b = colorsys.hsv_to_rgb(hue, 0.75, 0.98)
    return (round(r * 255), round(g * 255), round(b * 255), 255)


def mouth(kind, x, y):
    """True on the mouth's stroke; kind picks a smile, a flat line, an open mouth or a frown."""
    r = math.hypot(x, y + 0.05)
    if kind == 0:
        return 0.35 < r < 0.48 and y < -0.15
    if kind == 1:
        return abs(y + 0.4) < 0.06 and abs(x) < 0.35
    if kind == 2:
        return math.hypot(x, y + 0.4) < 0.18
    return 0.35 < math.hypot(x, y + 0.85) < 0.48 and y > -0.5


def picture(tier, element):
    rows = []
    placeholder = element == 0
    fill = (200, 200, 200, 255) if placeholder else face_colour(tier, element)
    kind = (element + tier) % 4
    for py in range(SIDE):
        row = bytearray()
        for px in range(SIDE):
            x = (px + 0.5) / SIDE * 2 - 1
            y = 1 - (py + 0.5) / SIDE * 2
            d = (math.hypot(x, y) - 0.92) * SIDE / 2
            if d >= 0:
                colour = (0, 0, 0, 0)
            elif d > -3:
                colour = INK
            elif placeholder:
                colour = INK if abs(x) < 0.08 and abs(y) < 0.5 else fill
            elif math.hypot(x + 0.3, y - 0.25) < 0.11 or math.hypot(x - 0.3, y - 0.25) < 0.11:
                colour = INK
            elif mouth(kind, x, y):
                colour = INK
            else:
                colour = fill
            row += bytes(colour)
        rows.append(bytes(row))
    return rows


def main():
    for tier, length in enumerate(tier_lengths()):
        folder = OUT / f"Tier{tier}"
        for old in folder.glob("*.png"):
            old.unlink()
        for element in range(length):
            write_png(folder / f"{element}.png", SIDE, SIDE, picture(tier, element))


if __name__ == "__main__":
    main()
