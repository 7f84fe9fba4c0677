#!/usr/bin/env python3
"""Writes the canvas's sticker bitmaps and spray stamp under assets/Drawing/ as RGBA PNGs.

The pictures are drawn from simple shapes so they can be made again byte for byte: run this script from the
repository root after changing a shape. Only the standard library is used (zlib for the PNG stream).
"""
import math
import random
import struct
import zlib
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "assets" / "Drawing"
SIDE = 128


def write_png(path, width, height, rows):
    """rows: top row first, each a bytes object of width * 4 RGBA bytes (PNG's own order)."""
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


def render(shape, fill, outline=(40, 40, 40, 255), width=SIDE, height=SIDE):
    """shape(x, y) -> signed distance in pixels (negative inside), x and y from -1 to 1, y up."""
    rows = []
    for py in range(height):
        row = bytearray()
        for px in range(width):
            x = (px + 0.5) / width * 2 - 1
            y = 1 - (py + 0.5) / height * 2
            d = shape(x, y) * width / 2
            if d < -4:
                colour = fill(x, y)
            elif d < 0:
                colour = outline
            else:
                colour = (0, 0, 0, 0)
            row += bytes(colour)
        rows.append(bytes(row))
    return rows


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def star(points, outer, inner):
    def d(x, y):
        a = math.atan2(y, x)
        sector = math.pi / points
        t = (a + math.pi / 2) % (2 * sector) / sector  # 0 at a tip, 1 between tips
        t = abs(1 - t)
        edge = inner + (outer - inner) * t
        return math.hypot(x, y) - edge
    return d


def heart(x, y):
    y = y + 0.15
    v = (x * x + y * y - 0.55) ** 3 - x * x * y ** 3 * 1.2
    return v * 4


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def box(cx, cy, hw, hh):
    return lambda x, y: max(abs(x - cx) - hw, abs(y - cy) - hh)


def solid(c):
    return lambda x, y: c


def smiley_fill(x, y):
    if math.hypot(x + 0.3, y - 0.25) < 0.12 or math.hypot(x - 0.3, y - 0.25) < 0.12:
        return (40, 40, 40, 255)
    if 0.35 < math.hypot(x, y + 0.05) < 0.5 and y < -0.15:
        return (40, 40, 40, 255)
    return (255, 214, 10, 255)


def ball_fill(x, y):
    return (230, 57, 70, 255) if y > 0.05 else (255, 255, 255, 255) if y < -0.05 else (40, 40, 40, 255)


STICKERS = [
    (star(5, 0.95, 0.42), solid((255, 200, 0, 255))),
    (heart, solid((230, 57, 70, 255))),
    (circle(0, 0, 0.92), smiley_fill),
    (union(circle(-0.35, -0.1, 0.4), circle(0.1, 0.15, 0.5), circle(0.5, -0.15, 0.38), box(0.05, -0.3, 0.7, 0.2)),
     solid((235, 244, 250, 255))),
    (union(circle(0, 0, 0.45), *[circle(0.72 * math.cos(k * math.pi / 4), 0.72 * math.sin(k * math.pi / 4), 0.16)
                                for k in range(8)]), solid((255, 170, 0, 255))),
    (union(circle(0, 0.35, 0.35), box(0, -0.35, 0.12, 0.55)), solid((42, 157, 143, 255))),
    (circle(0, 0, 0.9), ball_fill),
    (star(4, 0.95, 0.3), solid((131, 56, 236, 255))),
]


def spray_rows(side=64, seed=3104):
    """A round cloud of dots, denser in the middle; opaque dots on transparent ground."""
    rng = random.Random(seed)
    dots = set()
    for _ in range(side * side // 4):
        r = abs(rng.gauss(0, 0.38))
        if r >= 1:
            continue
        a = rng.uniform(0, 2 * math.pi)
        px = int((r * math.cos(a) + 1) / 2 * side)
        py = int((r * math.sin(a) + 1) / 2 * side)
        if 0 <= px < side and 0 <= py < side:
            dots.add((px, py))
    rows = []
    for py in range(side):
        row = bytearray()
        for px in range(side):
            row += bytes((0, 0, 0, 255) if (px, py) in dots else (0, 0, 0, 0))
        rows.append(bytes(row))
    return side, rows


def main():
    for index, (shape, fill) in enumerate(STICKERS):
        write_png(OUT / "Stickers" / f"{index}.png", SIDE, SIDE, render(shape, fill))
    side, rows = spray_rows()
    write_png(OUT / "SprayBrush.png", side, side, rows)


if __name__ == "__main__":
    main()
