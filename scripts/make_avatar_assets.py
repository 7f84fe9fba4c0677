#!/usr/bin/env python3
"""Writes the built-in avatar pictures under assets/Avatars/<name>.png as RGBA PNGs.

Every id a player can show gets a picture: the free collection (ids 10..21, which the game adds itself), every
collection of the "avatars" section of assets/backend/metadata.json, the fallback "0", and the bot ("Bot") and
empty-seat ("Bg") pictures. The free ids are people, the "Animals" collection animals, and "Monsters" and any other
collection monsters (a collection of its own hue), so a new collection only needs a re-run. Run from anywhere
after changing the catalogue or a shape; the output is the same byte for byte. Only the standard library is used.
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
OUT = ROOT / "assets" / "Avatars"
CATALOGUE = ROOT / "assets" / "backend" / "metadata.json"
FREE_IDS = list(range(10, 22))
SIDE = 128
INK = (45, 40, 50)
WHITE = (255, 255, 255)
OUTLINE = 0.035


# Shapes: signed distances in picture units (x and y from -1 to 1, y up), negative inside.

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry, turn=0.0):
    c, s = math.cos(turn), math.sin(turn)

    def d(x, y):
        u, v = (x - cx) * c + (y - cy) * s, (y - cy) * c - (x - cx) * s
        return (math.hypot(u / rx, v / ry) - 1) * min(rx, ry)
    return d


def box(cx, cy, hw, hh, round_by=0.0):
    def d(x, y):
        qx, qy = abs(x - cx) - hw + round_by, abs(y - cy) - hh + round_by
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - round_by
    return d


def polygon(*points):
    def d(x, y):
        best = float("inf")
        inside = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            ex, ey = xj - xi, yj - yi
            wx, wy = x - xi, y - yi
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(wx - ex * t, wy - ey * t))
            if (yi > y) != (yj > y) and x < xi + (y - yi) * ex / ey:
                inside = not inside
            j = i
        return -best if inside else best
    return d


def segment(ax, ay, bx, by, width):
    def d(x, y):
        ex, ey = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
        return math.hypot(x - ax - ex * t, y - ay - ey * t) - width
    return d


def arc(cx, cy, r, width, below=True):
    """The lower (or upper) half of a ring: a smile (or a raised brow)."""
    def d(x, y):
        ring = abs(math.hypot(x - cx, y - cy) - r) - width
        return max(ring, (y - cy) if below else (cy - y))
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def clip(shape, to):
    return lambda x, y: max(shape(x, y), to(x, y))


def grown(shape, by):
    return lambda x, y: shape(x, y) - by


def both(shape):
    """A shape and its mirror image across the vertical middle."""
    return lambda x, y: min(shape(x, y), shape(-x, y))


# Painting: layers of (shape, colour), back to front, each edge smoothed over one pixel.

def paint(layers):
    half = SIDE / 2
    rows = []
    for py in range(SIDE):
        row = bytearray()
        for px in range(SIDE):
            x = (px + 0.5) / half - 1
            y = 1 - (py + 0.5) / half
            r = g = b = a = 0.0
            for shape, colour in layers:
                cover = 0.5 - shape(x, y) * half
                if cover <= 0:
                    continue
                cover = min(cover, 1.0)
                # One opaque layer over what is there, colours kept straight (not premultiplied).
                below = a * (1 - cover)
                a = cover + below
                r = (colour[0] * cover + r * below) / a
                g = (colour[1] * cover + g * below) / a
                b = (colour[2] * cover + b * below) / a
            if a <= 0:
                row += bytes(4)
            else:
                row += bytes((round(r), round(g), round(b), round(a * 255)))
        rows.append(bytes(row))
    return rows


def outlined(shape, colour, width=OUTLINE):
    return [(grown(shape, width), INK), (shape, colour)]


def hsv(hue, saturation, value):
    r, g, b = colorsys.hsv_to_rgb(hue % 1.0, saturation, value)
    return (round(r * 255), round(g * 255), round(b * 255))


def darker(colour, by=0.75):
    return tuple(round(c * by) for c in colour)


def lighter(colour, by=0.5):
    return tuple(round(c + (255 - c) * by) for c in colour)


DISC = circle(0, 0, 0.97)


def backdrop(colour):
    """Round pictures on a pastel disc with a soft rim."""
    return [(DISC, darker(colour, 0.85)), (circle(0, 0, 0.91), colour)]


def on_disc(shape):
    return clip(shape, circle(0, 0, 0.91))


# Face parts shared by people, animals and monsters.

def eyes(kind, spread, y, size=0.075):
    if kind == "dots":
        return [(both(circle(spread, y, size)), INK), (both(circle(spread - size * 0.35, y + size * 0.4,
                                                                     size * 0.32)), WHITE)]
    if kind == "happy":
        return [(both(arc(spread, y - size * 0.6, size * 1.1, size * 0.3, False)), INK)]
    if kind == "big":
        return ([(both(circle(spread, y, size * 1.7)), INK), (both(circle(spread, y, size * 1.4)), WHITE),
                 (both(circle(spread + size * 0.1, y - size * 0.2, size * 0.85)), INK),
                 (both(circle(spread - size * 0.2, y + size * 0.2, size * 0.3)), WHITE)])
    if kind == "wink":
        return [(circle(-spread, y, size), INK), (circle(-spread - size * 0.35, y + size * 0.4, size * 0.32), WHITE),
                (arc(spread, y - size * 0.6, size * 1.1, size * 0.3, False), INK)]
    raise ValueError(kind)


def mouth(kind, y, width=0.22):
    if kind == "smile":
        return [(arc(0, y + width * 0.6, width, 0.03), INK)]
    if kind == "open":
        shape = clip(ellipse(0, y + 0.03, width * 0.85, width * 0.7), lambda x, yy: yy - (y + 0.03))
        return [(grown(shape, 0.025), INK), (shape, (200, 60, 80)),
                (clip(circle(0, y - width * 0.75, width * 0.45), shape), (250, 130, 150))]
    if kind == "grin":
        shape = clip(ellipse(0, y + 0.05, width, width * 0.6), lambda x, yy: yy - (y + 0.05))
        return [(grown(shape, 0.025), INK), (shape, WHITE),
                (clip(lambda x, yy: abs(yy - (y - 0.04)) - 0.012, shape), INK)]
    if kind == "o":
        return [(ellipse(0, y, width * 0.35, width * 0.42), INK), (ellipse(0, y - 0.01, width * 0.22, width * 0.28),
                                                                   (200, 60, 80))]
    if kind == "tongue":
        return [(clip(ellipse(0, y - 0.07, width * 0.4, width * 0.5), lambda x, yy: (y - 0.02) - yy),
                 (240, 100, 120)),
                (arc(0, y + width * 0.6, width, 0.03), INK)]
    raise ValueError(kind)


def cheeks(spread, y, colour=(255, 140, 150), size=0.07):
    return [(both(circle(spread, y, size)), colour)]


# People: the free collection.

SKINS = [(255, 220, 185), (240, 190, 150), (205, 150, 110), (150, 100, 70), (255, 205, 170), (120, 80, 55)]
HAIRS = [(70, 45, 30), (240, 200, 90), (30, 30, 35), (200, 90, 40), (120, 80, 200), (60, 140, 220)]
PEOPLE_EYES = ["dots", "happy", "big", "wink"]
PEOPLE_MOUTHS = ["smile", "open", "grin", "smile", "tongue", "o"]


def person(index, hue):
    skin = SKINS[(index * 5) % len(SKINS)]
    hair = HAIRS[(index * 7 + index // 6) % len(HAIRS)]
    style = index % 6
    shirt = hsv(hue + 0.5, 0.55, 0.85)
    head = circle(0, 0.02, 0.5)
    layers = backdrop(hsv(hue, 0.3, 0.97))
    body = on_disc(ellipse(0, -0.95, 0.62, 0.45))
    if style == 2:  # long hair, behind the head and shoulders
        layers += outlined(on_disc(union(circle(0, 0.1, 0.58), box(0, -0.35, 0.58, 0.45, 0.12))), hair)
    layers += outlined(body, shirt)
    layers += [(on_disc(clip(ellipse(0, -0.5, 0.18, 0.12), body)), lighter(shirt, 0.4))]
    layers += outlined(both(circle(0.5, 0.0, 0.09)), skin)  # ears
    layers += outlined(head, skin)
    if style == 0:  # short hair: a cap of hair with a side parting
        cap = clip(circle(0, 0.1, 0.53), lambda x, y: max(0.3 - y + 0.25 * x, -1))
        layers += outlined(clip(cap, grown(head, 0.06)), hair)
    elif style == 1:  # spikes
        spikes = union(*(polygon((-0.5 + 0.2 * k, 0.3), (-0.4 + 0.2 * k, 0.72 - 0.04 * abs(k - 2)),
                                 (-0.3 + 0.2 * k, 0.3)) for k in range(5)), clip(circle(0, 0.02, 0.52),
                                                                                lambda x, y: 0.34 - y))
        layers += outlined(spikes, hair)
    elif style == 2:
        fringe = clip(circle(0, 0.1, 0.5), lambda x, y: 0.32 - y)
        layers += outlined(fringe, hair)
    elif style == 3:  # a bun on top
        layers += outlined(circle(0, 0.62, 0.17), hair)
        layers += outlined(clip(circle(0, 0.06, 0.51), lambda x, y: 0.28 - y), hair)
    elif style == 4:  # a beanie with a bobble
        hat = clip(circle(0, 0.05, 0.55), lambda x, y: 0.22 - y)
        layers += outlined(circle(0, 0.66, 0.1), WHITE)
        layers += outlined(hat, hsv(hue + 0.25, 0.7, 0.9))
        layers += outlined(box(0, 0.22, 0.56, 0.07, 0.05), lighter(hsv(hue + 0.25, 0.7, 0.9), 0.5))
    else:  # curls
        curls = union(*(circle(0.42 * math.cos(a), 0.12 + 0.42 * math.sin(a), 0.14)
                        for a in (0.25 + 0.42 * k for k in range(7))))
        layers += outlined(curls, hair)
    layers += eyes(PEOPLE_EYES[(index + index // 4) % len(PEOPLE_EYES)], 0.18, 0.05)
    layers += cheeks(0.3, -0.1)
    layers += mouth(PEOPLE_MOUTHS[index % len(PEOPLE_MOUTHS)], -0.2, 0.16)
    if index % 4 == 3:  # glasses
        rims = both(lambda x, y: abs(math.hypot(x - 0.18, y - 0.05) - 0.13) - 0.02)
        layers += [(union(rims, segment(-0.05, 0.07, 0.05, 0.07, 0.02)), INK)]
    return layers


# Animals: one drawing each, the colour of the disc steps on when a collection holds more ids than drawings.

def whiskers(y, colour=INK):
    return [(union(*(segment(s * 0.16, y + dy * 0.3, s * 0.5, y + dy, 0.012) for s in (-1, 1)
                     for dy in (0.06, -0.03))), colour)]


def animal_face(snout=None, nose=INK, eye="dots"):
    layers = []
    if snout:
        layers += [(ellipse(0, -0.2, 0.22, 0.16), snout)]
    layers += eyes(eye, 0.19, 0.08)
    layers += [(ellipse(0, -0.1, 0.07, 0.05), nose)]
    layers += [(union(arc(-0.06, -0.15, 0.06, 0.02), arc(0.06, -0.15, 0.06, 0.02)), INK)]
    return layers


def cat(hue):
    fur = (250, 170, 80)
    return (backdrop(hsv(hue, 0.3, 0.97))
            + outlined(both(polygon((-0.48, 0.15), (-0.42, 0.75), (-0.1, 0.4))), fur)
            + [(both(polygon((-0.4, 0.3), (-0.38, 0.6), (-0.2, 0.42))), (255, 170, 180))]
            + outlined(ellipse(0, -0.05, 0.56, 0.48), fur)
            + [(both(polygon((-0.05, 0.45), (0.05, 0.45), (0, 0.25))), darker(fur, 0.8))]
            + whiskers(-0.12) + animal_face(nose=(240, 110, 130)) + cheeks(0.33, -0.15))


def dog(hue):
    fur = (200, 150, 100)
    return (backdrop(hsv(hue, 0.3, 0.97))
            + outlined(ellipse(0, -0.02, 0.5, 0.52), fur)
            + outlined(both(ellipse(-0.5, 0.05, 0.15, 0.34, -0.3)), darker(fur, 0.65))
            + [(ellipse(0.22, 0.15, 0.15, 0.13), lighter(fur, 0.3))]
            + [(clip(ellipse(0, -0.5, 0.1, 0.14), lambda x, y: y + 0.3), (240, 100, 120))]
            + outlined(ellipse(0, -0.24, 0.24, 0.17), lighter(fur, 0.5))
            + eyes("dots", 0.19, 0.12) + [(ellipse(0, -0.13, 0.09, 0.065), INK)]
            + [(union(arc(-0.06, -0.22, 0.06, 0.02), arc(0.06, -0.22, 0.06, 0.02)), INK)])


def bear(hue):
    fur = (150, 100, 65)
    return (backdrop(hsv(hue, 0.3, 0.97))
            + outlined(both(circle(-0.42, 0.42, 0.17)), fur)
            + [(both(circle(-0.42, 0.42, 0.09)), (230, 170, 130))]
            + outlined(circle(0, -0.05, 0.52), fur)
            + animal_face(snout=(230, 190, 150)) + cheeks(0.33, -0.12, (240, 130, 120)))


def rabbit(hue):
    fur = (245, 245, 250)
    return (backdrop(hsv(hue, 0.3, 0.95))
            + outlined(both(ellipse(-0.2, 0.6, 0.12, 0.33, 0.12)), fur)
            + [(both(ellipse(-0.2, 0.6, 0.06, 0.24, 0.12)), (255, 170, 190))]
            + outlined(ellipse(0, -0.15, 0.48, 0.44), fur)
            + eyes("dots", 0.17, -0.02) + [(ellipse(0, -0.2, 0.06, 0.045), (240, 110, 140))]
            + outlined(union(box(-0.035, -0.33, 0.03, 0.06), box(0.035, -0.33, 0.03, 0.06)), WHITE, 0.02)
            + [(union(arc(-0.06, -0.24, 0.06, 0.02), arc(0.06, -0.24, 0.06, 0.02)), INK)]
            + cheeks(0.3, -0.24))


def fox(hue):
    fur = (240, 120, 40)
    return (backdrop(hsv(hue, 0.3, 0.97))
            + outlined(both(polygon((-0.55, 0.1), (-0.5, 0.78), (-0.12, 0.35))), fur)
            + [(both(polygon((-0.45, 0.25), (-0.45, 0.6), (-0.22, 0.38))), (60, 40, 40))]
            + outlined(polygon((-0.62, 0.15), (0, 0.45), (0.62, 0.15), (0, -0.55)), fur)
            + [(union(polygon((-0.58, 0.1), (0, -0.52), (-0.05, -0.1)), polygon((0.58, 0.1), (0, -0.52),
                                                                                  (0.05, -0.1))), WHITE)]
            + eyes("happy", 0.2, 0.07) + [(ellipse(0, -0.42, 0.07, 0.05), INK)])


def panda(hue):
    return (backdrop(hsv(hue, 0.35, 0.9))
            + outlined(both(circle(-0.42, 0.42, 0.17)), INK)
            + outlined(circle(0, -0.05, 0.52), WHITE)
            + [(both(ellipse(-0.19, 0.03, 0.11, 0.15, -0.5)), INK)]
            + [(both(circle(-0.18, 0.06, 0.045)), WHITE), (both(circle(-0.18, 0.06, 0.022)), INK)]
            + [(ellipse(0, -0.15, 0.07, 0.05), INK)]
            + [(union(arc(-0.06, -0.2, 0.06, 0.02), arc(0.06, -0.2, 0.06, 0.02)), INK)]
            + cheeks(0.33, -0.18))


def pig(hue):
    skin = (255, 175, 190)
    return (backdrop(hsv(hue, 0.3, 0.97))
            + outlined(both(polygon((-0.5, 0.2), (-0.45, 0.62), (-0.15, 0.42))), skin)
            + outlined(circle(0, -0.05, 0.52), skin)
            + eyes("dots", 0.2, 0.12)
            + outlined(ellipse(0, -0.15, 0.2, 0.14), (245, 130, 160))
            + [(both(ellipse(-0.07, -0.15, 0.035, 0.06)), darker((245, 130, 160), 0.6))]
            + [(arc(0, -0.28, 0.1, 0.02), INK)] + cheeks(0.34, -0.12, (250, 120, 140)))


def frog(hue):
    skin = (110, 200, 90)
    return (backdrop(hsv(hue, 0.3, 0.97))
            + outlined(ellipse(0, -0.12, 0.6, 0.42), skin)
            + outlined(both(circle(-0.25, 0.3, 0.17)), skin)
            + [(both(circle(-0.25, 0.3, 0.11)), WHITE), (both(circle(-0.23, 0.28, 0.06)), INK)]
            + [(arc(0, 0.02, 0.34, 0.03), INK)] + cheeks(0.4, -0.12, (250, 150, 130))
            + [(both(circle(-0.06, 0.02, 0.02)), darker(skin, 0.5))])


def mouse(hue):
    fur = (170, 170, 185)
    return (backdrop(hsv(hue, 0.3, 0.97))
            + outlined(both(circle(-0.45, 0.35, 0.27)), fur)
            + [(both(circle(-0.45, 0.35, 0.17)), (255, 170, 190))]
            + outlined(ellipse(0, -0.12, 0.42, 0.45), fur)
            + eyes("big", 0.15, 0.0, 0.06) + [(circle(0, -0.2, 0.06), (240, 110, 140))]
            + whiskers(-0.22) + [(arc(0, -0.25, 0.07, 0.018), INK)])


def owl(hue):
    feathers = (150, 105, 70)
    return (backdrop(hsv(hue, 0.3, 0.95))
            + outlined(union(ellipse(0, -0.1, 0.5, 0.6), both(polygon((-0.45, 0.2), (-0.42, 0.62), (-0.15, 0.35)))),
                       feathers)
            + [(on_disc(ellipse(0, -0.45, 0.32, 0.3)), (235, 205, 160))]
            + [(both(circle(-0.2, 0.1, 0.2)), (250, 190, 80)), (both(circle(-0.2, 0.1, 0.15)), WHITE),
               (both(circle(-0.18, 0.08, 0.08)), INK), (both(circle(-0.21, 0.12, 0.03)), WHITE)]
            + outlined(polygon((-0.08, -0.05), (0.08, -0.05), (0, -0.2)), (250, 160, 50), 0.02))


def lion(hue):
    mane = (200, 110, 40)
    face = (250, 200, 100)
    return (backdrop(hsv(hue, 0.3, 0.97))
            + outlined(union(*(circle(0.5 * math.cos(a), -0.02 + 0.5 * math.sin(a), 0.2)
                               for a in (k * math.pi / 6 for k in range(12)))), mane)
            + outlined(both(circle(-0.32, 0.33, 0.1)), face)
            + outlined(circle(0, -0.04, 0.43), face)
            + animal_face(snout=(255, 235, 190), nose=(120, 70, 50)) + whiskers(-0.2, darker(face, 0.6)))


def penguin(hue):
    return (backdrop(hsv(hue, 0.35, 0.95))
            + outlined(ellipse(0, -0.08, 0.52, 0.56), (50, 55, 75))
            + [(union(both(circle(-0.17, -0.02, 0.23)), ellipse(0, -0.3, 0.36, 0.3)), WHITE)]
            + eyes("dots", 0.17, 0.0)
            + outlined(polygon((-0.1, -0.1), (0.1, -0.1), (0, -0.25)), (250, 170, 40), 0.02)
            + cheeks(0.3, -0.15))


ANIMALS = [cat, dog, bear, rabbit, fox, panda, pig, frog, mouse, owl, lion, penguin]


# Monsters: one body, eye, horn and mouth kind per id from small tables.

def monster(index, hue):
    skin = hsv(hue + 0.11 * index, 0.6, 0.88)
    body = [ellipse(0, -0.2, 0.58, 0.62), box(0, -0.25, 0.5, 0.65, 0.35), ellipse(0, -0.3, 0.68, 0.5),
            union(circle(0, -0.1, 0.5), ellipse(0, -0.55, 0.62, 0.3))][index % 4]
    body = on_disc(body)
    horns = index % 3
    layers = backdrop(hsv(hue + 0.11 * index + 0.5, 0.25, 0.97))
    if horns == 0:
        layers += outlined(both(polygon((-0.35, 0.3), (-0.5, 0.78), (-0.15, 0.38))), (250, 240, 215))
    elif horns == 1:
        layers += [(both(segment(-0.2, 0.3, -0.32, 0.7, 0.025)), INK)]
        layers += outlined(both(circle(-0.32, 0.72, 0.08)), lighter(skin, 0.4))
    layers += outlined(body, skin)
    if index % 2:  # spots
        layers += [(clip(union(circle(-0.35, -0.45, 0.08), circle(0.4, -0.2, 0.06), circle(0.3, -0.6, 0.07)), body),
                    darker(skin, 0.82))]
    count = [1, 2, 3][(index + index // 3) % 3]
    spots = {1: [(0, 0.12, 0.2)], 2: [(-0.2, 0.12, 0.14), (0.2, 0.12, 0.14)],
             3: [(-0.26, 0.08, 0.11), (0, 0.22, 0.12), (0.26, 0.08, 0.11)]}[count]
    for cx, cy, r in spots:
        layers += [(circle(cx, cy, r + 0.03), INK), (circle(cx, cy, r), WHITE),
                   (circle(cx + r * 0.15, cy - r * 0.15, r * 0.5), INK),
                   (circle(cx - r * 0.1, cy + r * 0.15, r * 0.18), WHITE)]
    teeth = index % 4
    mouth_shape = clip(ellipse(0, -0.3, 0.3, 0.2), lambda x, y: y + 0.3)
    layers += [(grown(mouth_shape, 0.03), INK), (mouth_shape, (120, 30, 50))]
    if teeth in (0, 2):  # fangs
        layers += [(clip(both(polygon((-0.17, -0.3), (-0.05, -0.3), (-0.11, -0.42))), mouth_shape), WHITE)]
    if teeth in (1, 2):  # a row of teeth
        layers += [(clip(union(*(polygon((-0.28 + 0.1 * k, -0.3), (-0.18 + 0.1 * k, -0.3), (-0.23 + 0.1 * k, -0.38))
                                 for k in range(5))), mouth_shape), WHITE)]
    if teeth == 3:
        layers += [(clip(circle(0, -0.5, 0.13), mouth_shape), (240, 100, 130))]
    return layers


# The fallback, the bot and the empty seat.

def nobody():
    grey = (175, 180, 190)
    return backdrop((225, 228, 235)) + [(on_disc(union(circle(0, 0.15, 0.3), ellipse(0, -0.75, 0.55, 0.45))), grey)]


def bot():
    metal = (150, 185, 215)
    return (backdrop((200, 235, 210))
            + [(segment(0, 0.45, 0, 0.68, 0.025), INK)] + outlined(circle(0, 0.72, 0.08), (240, 80, 80))
            + outlined(both(box(-0.55, -0.05, 0.07, 0.15, 0.04)), darker(metal, 0.8))
            + outlined(box(0, -0.05, 0.5, 0.45, 0.12), metal)
            + outlined(box(0, 0.03, 0.37, 0.22, 0.08), (40, 60, 80), 0.02)
            + [(both(circle(-0.17, 0.05, 0.08)), (120, 240, 255)), (arc(0, 0.02, 0.14, 0.02), (120, 240, 255))]
            + [(union(*(box(-0.2 + 0.1 * k, -0.35, 0.035, 0.05, 0.01) for k in range(5))), darker(metal, 0.6))])


def empty_seat():
    rim = (190, 195, 205)

    def dashes(x, y):
        return max(abs(math.hypot(x, y) - 0.8) - 0.035, math.sin(math.atan2(y, x) * 12) * 0.15)
    return ([(DISC, (232, 234, 240)), (dashes, rim)]
            + [(union(box(0, 0, 0.2, 0.04, 0.03), box(0, 0, 0.04, 0.2, 0.03)), rim)])


def pictures():
    """Every picture by file name, in the order they are written."""
    with CATALOGUE.open() as f:
        collections = json.load(f)["avatars"]
    drawn = {"0": nobody, "Bot": bot, "Bg": empty_seat}
    for index, avatar_id in enumerate(FREE_IDS):
        drawn[str(avatar_id)] = lambda i=index: person(i, 0.07 * i)
    for order, tier in enumerate(sorted(collections)):
        collection = collections[tier]
        for index, avatar_id in enumerate(collection["ids"]):
            if collection["name"] == "Animals":
                hue = 0.083 * index + 0.17 * (index // len(ANIMALS))
                make = lambda i=index, h=hue: ANIMALS[i % len(ANIMALS)](h)
            else:
                hue = 0.0 if collection["name"] == "Monsters" else 0.37 * order
                make = lambda i=index, h=hue: monster(i, h)
            drawn[str(avatar_id)] = make
    return drawn


def main():
    for old in OUT.glob("*.png"):
        old.unlink()
    for name, make in pictures().items():
        write_png(OUT / f"{name}.png", SIDE, SIDE, paint(make()))


if __name__ == "__main__":
    main()
