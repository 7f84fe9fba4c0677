#!/usr/bin/env python3
"""Writes the solo bot's drawings: one drawing document per word, made of simple shapes.

Usage: scripts/make_bot_drawings.py [output folder]   (default: assets/backend/drawings)

A document is a JSON array of stroke texts (each the compact JSON of a pencil stroke object, keys in the written
order: points, type, thickness, color, totalSeconds) followed by the canvas entry. Points are pad units 0-799.
The output is committed; run the script again after changing a shape.
"""
import json
import math
import os
import sys

BLACK, RED, GREEN, BROWN, BLUE, YELLOW, ORANGE, GREY, PINK = (
    "#000000", "#E53935", "#43A047", "#6D4C41", "#1E88E5", "#FDD835", "#FB8C00", "#757575", "#EC407A")
THICK = "0.1"  # 12 px strokes at pad scale


def stroke(points, color=BLACK, thickness=THICK):
    pts = [[int(round(x)), int(round(y))] for x, y in points]
    length = sum(math.dist(a, b) for a, b in zip(pts, pts[1:]))
    seconds = round(max(0.2, length / 600.0), 3)
    obj = {"points": pts, "type": "pencil", "thickness": thickness, "color": color, "totalSeconds": seconds}
    return json.dumps(obj, separators=(",", ":"))


def line(x0, y0, x1, y1, steps=8):
    return [(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps) for i in range(steps + 1)]


def poly(*corners, closed=True):
    pts = []
    seq = list(corners) + ([corners[0]] if closed else [])
    for a, b in zip(seq, seq[1:]):
        pts += line(a[0], a[1], b[0], b[1])[:-1]
    pts.append(seq[-1])
    return pts


def ellipse(cx, cy, rx, ry, start=0.0, end=360.0, steps=36):
    return [(cx + rx * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + ry * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


def circle(cx, cy, r, **kw):
    return ellipse(cx, cy, r, r, **kw)


def rect(x0, y0, x1, y1):
    return poly((x0, y0), (x1, y0), (x1, y1), (x0, y1))


def star_points(cx, cy, r_out, r_in, n=5):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(-90 + 180 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return poly(*pts)


def sun():
    s = [stroke(circle(400, 400, 140), ORANGE)]
    for i in range(12):
        a = math.radians(30 * i)
        s.append(stroke(line(400 + 180 * math.cos(a), 400 + 180 * math.sin(a),
                             400 + 260 * math.cos(a), 400 + 260 * math.sin(a), 2), ORANGE))
    return s


def house():
    return [stroke(rect(220, 380, 580, 680)), stroke(poly((190, 390), (400, 180), (610, 390), closed=False), RED),
            stroke(rect(360, 540, 440, 680), BROWN), stroke(rect(250, 430, 330, 500), BLUE),
            stroke(rect(470, 430, 550, 500), BLUE)]


def tree():
    return [stroke(rect(370, 480, 430, 720), BROWN), stroke(circle(400, 340, 170), GREEN)]


def apple():
    return [stroke(circle(400, 450, 200), RED), stroke(line(400, 250, 420, 160, 3), BROWN),
            stroke(ellipse(470, 190, 50, 25), GREEN)]


def fish():
    return [stroke(ellipse(370, 400, 200, 110), BLUE), stroke(poly((560, 400), (700, 300), (700, 500)), BLUE),
            stroke(circle(260, 380, 15)), stroke(ellipse(330, 400, 30, 60, 300, 420, 12))]


def car():
    return [stroke(poly((120, 500), (680, 500), (680, 400), (540, 400), (480, 300), (280, 300), (220, 400),
                        (120, 400)), RED),
            stroke(circle(250, 520, 60)), stroke(circle(550, 520, 60)),
            stroke(poly((300, 320), (390, 320), (390, 400), (250, 400)), BLUE)]


def boat():
    return [stroke(poly((150, 520), (650, 520), (560, 640), (240, 640)), BROWN),
            stroke(line(400, 520, 400, 160, 6)), stroke(poly((410, 180), (600, 480), (410, 480)), RED),
            stroke([(x, 700 + 20 * math.sin(x / 40)) for x in range(60, 760, 20)], BLUE)]


def cup():
    return [stroke(poly((250, 300), (550, 300), (510, 640), (290, 640)), BLUE),
            stroke(ellipse(560, 450, 80, 90, -80, 100, 16), BLUE),
            stroke([(330 + 10 * math.sin(y / 20), y) for y in range(260, 150, -10)], GREY)]


def clock():
    return [stroke(circle(400, 400, 250)), stroke(line(400, 400, 400, 220, 4)), stroke(line(400, 400, 520, 400, 4))] + \
        [stroke(line(400 + 225 * math.cos(math.radians(30 * i)), 400 + 225 * math.sin(math.radians(30 * i)),
                     400 + 245 * math.cos(math.radians(30 * i)), 400 + 245 * math.sin(math.radians(30 * i)), 1))
         for i in range(12)]


def flower():
    s = [stroke(line(400, 420, 400, 740, 6), GREEN), stroke(ellipse(460, 600, 60, 25), GREEN)]
    for i in range(6):
        a = math.radians(60 * i)
        s.append(stroke(circle(400 + 110 * math.cos(a), 300 + 110 * math.sin(a), 60), PINK))
    s.append(stroke(circle(400, 300, 55), YELLOW))
    return s


def star():
    return [stroke(star_points(400, 420, 300, 120), YELLOW)]


def moon():
    return [stroke(ellipse(400, 400, 250, 250, 60, 300, 30) + ellipse(480, 400, 190, 230, 250, 110, 30), YELLOW)]


def heart():
    pts = []
    for i in range(61):
        t = 2 * math.pi * i / 60
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((400 + 17 * x, 380 - 17 * y))
    return [stroke(pts, RED)]


def eye():
    return [stroke(ellipse(400, 400, 300, 150, 180, 360, 24) + ellipse(400, 400, 300, 150, 0, 180, 24)[1:]),
            stroke(circle(400, 400, 100), BLUE), stroke(circle(400, 400, 35))]


def balloon():
    return [stroke(ellipse(400, 300, 170, 210), RED), stroke(poly((400, 510), (380, 540), (420, 540)), RED),
            stroke([(400 + 25 * math.sin(y / 30), y) for y in range(540, 780, 15)])]


def kite():
    return [stroke(poly((400, 100), (580, 330), (400, 560), (220, 330)), ORANGE),
            stroke(line(400, 100, 400, 560, 4)), stroke(line(220, 330, 580, 330, 4)),
            stroke([(400 + 60 * math.sin(y / 40), y) for y in range(560, 780, 15)])]


def umbrella():
    return [stroke(ellipse(400, 380, 300, 220, 180, 360, 30) + line(700, 380, 100, 380, 6)[1:], BLUE),
            stroke(line(400, 380, 400, 650, 5)), stroke(ellipse(350, 650, 50, 40, 0, 180, 10))]


def door():
    return [stroke(rect(270, 150, 530, 720), BROWN), stroke(circle(480, 450, 18))]


def flag():
    return [stroke(line(220, 120, 220, 740, 8), BROWN),
            stroke([(220 + x, 150 + 25 * math.sin(x / 50)) for x in range(0, 401, 25)] +
                   [(220 + x, 400 + 25 * math.sin(x / 50)) for x in range(400, -1, -25)], RED)]


def key():
    return [stroke(circle(230, 400, 100), YELLOW), stroke(line(330, 400, 650, 400, 8), YELLOW),
            stroke(line(560, 400, 560, 470, 2), YELLOW), stroke(line(620, 400, 620, 470, 2), YELLOW)]


def ring():
    return [stroke(circle(400, 470, 190), YELLOW), stroke(poly((340, 280), (400, 200), (460, 280), (400, 320)), BLUE)]


def snowman():
    return [stroke(circle(400, 570, 170), GREY), stroke(circle(400, 290, 115), GREY),
            stroke(circle(360, 270, 10)), stroke(circle(440, 270, 10)),
            stroke(poly((400, 300), (470, 315), (400, 320)), ORANGE),
            stroke(poly((310, 190), (490, 190), (460, 180), (460, 90), (340, 90), (340, 180)))]


def ladder():
    s = [stroke(line(300, 80, 300, 740, 8), BROWN), stroke(line(500, 80, 500, 740, 8), BROWN)]
    s += [stroke(line(300, y, 500, y, 3), BROWN) for y in range(140, 740, 100)]
    return s


def rainbow():
    colors = [RED, ORANGE, YELLOW, GREEN, BLUE]
    return [stroke(ellipse(400, 600, 330 - 30 * i, 330 - 30 * i, 180, 360, 30), c) for i, c in enumerate(colors)]


DRAWINGS = {
    "APPLE": apple, "BALLOON": balloon, "BOAT": boat, "CAR": car, "CLOCK": clock, "CUP": cup, "DOOR": door,
    "EYE": eye, "FISH": fish, "FLAG": flag, "FLOWER": flower, "HEART": heart, "HOUSE": house, "KEY": key,
    "KITE": kite, "LADDER": ladder, "MOON": moon, "RAINBOW": rainbow, "RING": ring, "SNOWMAN": snowman,
    "STAR": star, "SUN": sun, "TREE": tree, "UMBRELLA": umbrella,
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "backend", "drawings")
    os.makedirs(out, exist_ok=True)
    for word, make in sorted(DRAWINGS.items()):
        document = make() + [{"_canvas": "#ffffff", "_canvasImage": "#FFFFFF"}]
        for element in document[:-1]:
            for x, y in json.loads(element)["points"]:
                assert 0 <= x <= 799 and 0 <= y <= 799, (word, x, y)
        with open(os.path.join(out, word + ".json"), "w") as f:
            f.write(json.dumps(document, separators=(",", ":")))


if __name__ == "__main__":
    main()
