#!/usr/bin/env python3
"""Draws the application's own pictures into PNG files beside this script:

    logo.png                 the mark: a white "k" on the accent, 512 by 512
    images/auth_retail.png   the sign-in illustration: a shop counter with a till, 960 by 720,
                             on a transparent ground (it stands on the dark brand panel)

Only the standard library is used, so the files can be drawn again anywhere:

    python3 app/shell/assets/draw_assets.py

Shapes are signed distance functions; a pixel's coverage is clamp(0.5 - distance), which gives
anti-aliased edges with one evaluation per pixel.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def hex_rgb(h, a=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        # Premultiplied RGBA as floats.
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def fill(self, sdf, bbox, color, grow=1.5):
        """Paints the shape `sdf` (x, y) -> distance in pixels, negative inside. `color` is an RGBA
        tuple or a function (x, y) -> RGBA; `bbox` (x0, y0, x1, y1) bounds the shape."""
        x0 = max(0, int(math.floor(bbox[0] - grow)))
        y0 = max(0, int(math.floor(bbox[1] - grow)))
        x1 = min(self.w, int(math.ceil(bbox[2] + grow)))
        y1 = min(self.h, int(math.ceil(bbox[3] + grow)))
        solid = not callable(color)
        for y in range(y0, y1):
            cy = y + 0.5
            row = y * self.w
            for x in range(x0, x1):
                cx = x + 0.5
                cov = 0.5 - sdf(cx, cy)
                if cov <= 0.0:
                    continue
                if cov > 1.0:
                    cov = 1.0
                r, g, b, a = color if solid else color(cx, cy)
                a *= cov
                p = self.px[row + x]
                inv = 1.0 - a
                p[0] = r * a + p[0] * inv
                p[1] = g * a + p[1] * inv
                p[2] = b * a + p[2] * inv
                p[3] = a + p[3] * inv

    def save(self, path):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if a > 0:
                    r, g, b = r / a, g / a, b / a
                raw += bytes(
                    (
                        int(round(min(1, r) * 255)),
                        int(round(min(1, g) * 255)),
                        int(round(min(1, b) * 255)),
                        int(round(min(1, a) * 255)),
                    )
                )

        def chunk(kind, data):
            c = struct.pack(">I", len(data)) + kind + data
            return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        png += chunk(b"IEND", b"")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png)


# ---- shapes ----


def circle(cx, cy, r):
    return (lambda x, y: math.hypot(x - cx, y - cy) - r), (cx - r, cy - r, cx + r, cy + r)


def ellipse(cx, cy, rx, ry):
    k = min(rx, ry)
    return (lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * k), (
        cx - rx,
        cy - ry,
        cx + rx,
        cy + ry,
    )


def rrect(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        out = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return out + min(max(qx, qy), 0.0) - r

    return d, (x0, y0, x1, y1)


def capsule(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy

    def d(x, y):
        t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - r

    return d, (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r)


def polygon(points):
    """A convex polygon, its points in either order."""
    edges = []
    n = len(points)
    area = sum(points[i][0] * points[(i + 1) % n][1] - points[(i + 1) % n][0] * points[i][1] for i in range(n))
    sign = 1.0 if area > 0 else -1.0
    for i in range(n):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
        ex, ey = x1 - x0, y1 - y0
        ln = math.hypot(ex, ey)
        # The outward normal: for a positive area (clockwise on screen, y down) it is (ey, -ex).
        edges.append((x0, y0, sign * ey / ln, -sign * ex / ln))

    def d(x, y):
        return max((x - x0) * nx + (y - y0) * ny for x0, y0, nx, ny in edges)

    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return d, (min(xs), min(ys), max(xs), max(ys))


def ring(shape, width):
    d, box = shape
    return (lambda x, y: abs(d(x, y)) - width / 2), box


def clip(shape, by):
    d1, box = shape
    d2, _ = by
    return (lambda x, y: max(d1(x, y), d2(x, y))), box


def vertical(top, bottom, y0, y1):
    def c(x, y):
        t = max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return tuple(top[i] + (bottom[i] - top[i]) * t for i in range(4))

    return c


def draw(canvas, shape, color):
    canvas.fill(shape[0], shape[1], color)


# ---- palette (the application's theme and the side menu's dark tones) ----

ACCENT = hex_rgb("#2563EB")
ACCENT_LIGHT = hex_rgb("#3B82F6")
ACCENT_DEEP = hex_rgb("#1D4ED8")
SKY = hex_rgb("#93C5FD")
PALE = hex_rgb("#EAF0FF")
WHITE = hex_rgb("#FFFFFF")
PAPER = hex_rgb("#F7F8FA")
LINE = hex_rgb("#E4E7EC")
GREY = hex_rgb("#98A2B3")
INK = hex_rgb("#101828")
AMBER = hex_rgb("#F79009")
AMBER_LIGHT = hex_rgb("#FDB022")
GREEN = hex_rgb("#12B76A")
GREEN_DEEP = hex_rgb("#039855")
PINK = hex_rgb("#F472B6")
TEAL = hex_rgb("#14B8A6")
PANEL_1 = hex_rgb("#2A303A")
PANEL_2 = hex_rgb("#353C48")
PANEL_3 = hex_rgb("#434B59")


def draw_logo(path, size=512):
    c = Canvas(size, size)
    s = size / 512.0
    draw(c, rrect(0, 0, size, size, 0), vertical(ACCENT_LIGHT, ACCENT_DEEP, 0, size))
    # A lower-case "k": the stem, the arm and the leg, in rounded strokes.
    w = 30 * s
    draw(c, capsule(190 * s, 120 * s, 190 * s, 392 * s, w), WHITE)
    draw(c, capsule(206 * s, 300 * s, 330 * s, 200 * s, w), WHITE)
    draw(c, capsule(262 * s, 262 * s, 340 * s, 392 * s, w), WHITE)
    # The price tag's dot, in the warm colour of the badges.
    draw(c, circle(352 * s, 150 * s, 28 * s), AMBER)
    c.save(path)


def draw_counter(path, w=960, h=720):
    c = Canvas(w, h)
    # Floor shadow.
    draw(c, ellipse(480, 690, 430, 26), hex_rgb("#000000", 0.28))

    # Shelves behind the counter.
    draw(c, rrect(70, 90, 430, 470, 18), PANEL_1)
    for y in (200, 320):
        draw(c, rrect(86, y, 414, y + 12, 4), PANEL_3)
    boxes = [
        (104, 130, 170, 200, ACCENT_LIGHT),
        (180, 150, 236, 200, AMBER),
        (246, 118, 300, 200, SKY),
        (312, 140, 396, 200, TEAL),
        (104, 258, 152, 320, PINK),
        (160, 240, 244, 320, PALE),
        (254, 262, 320, 320, ACCENT),
        (330, 250, 396, 320, AMBER_LIGHT),
        (104, 380, 190, 450, SKY),
        (200, 364, 262, 450, GREEN),
        (272, 386, 396, 450, PANEL_3),
    ]
    for x0, y0, x1, y1, col in boxes:
        draw(c, rrect(x0, y0, x1, y1, 6), col)
    # Labels on a few boxes.
    for x0, y0, x1 in ((104, 150, 170), (160, 262, 244), (272, 408, 396)):
        draw(c, rrect(x0 + 12, y0, x1 - 12, y0 + 10, 5), hex_rgb("#FFFFFF", 0.7))

    # A potted plant at the right.
    px = 40
    draw(c, capsule(800 + px, 420, 770 + px, 250, 14), GREEN_DEEP)
    draw(c, capsule(800 + px, 420, 860 + px, 270, 16), GREEN)
    draw(c, capsule(800 + px, 420, 740 + px, 320, 13), GREEN)
    draw(c, capsule(800 + px, 420, 872 + px, 350, 12), GREEN_DEEP)
    draw(c, capsule(800 + px, 420, 812 + px, 220, 12), GREEN)
    draw(c, polygon([(742 + px, 400), (858 + px, 400), (842 + px, 470), (758 + px, 470)]), AMBER)
    draw(c, rrect(734 + px, 392, 866 + px, 412, 8), AMBER_LIGHT)

    # The counter: the top slab and the front.
    draw(c, rrect(130, 470, 890, 690, 20), vertical(ACCENT, ACCENT_DEEP, 470, 690))
    draw(c, rrect(130, 560, 890, 576, 0), hex_rgb("#FFFFFF", 0.14))
    draw(c, rrect(110, 448, 910, 486, 14), vertical(WHITE, LINE, 448, 486))

    # The till: stand, screen, and what it shows.
    draw(c, polygon([(500, 448), (580, 448), (568, 410), (512, 410)]), GREY)
    draw(c, capsule(540, 414, 540, 380, 14), GREY)
    draw(c, rrect(420, 230, 660, 396, 16), hex_rgb("#CBD5E1"))
    draw(c, rrect(432, 242, 648, 384, 10), INK)
    draw(c, rrect(444, 254, 636, 282, 6), ACCENT)
    for i, ln in enumerate((150, 120, 168)):
        y = 298 + i * 22
        draw(c, rrect(448, y, 448 + ln, y + 10, 5), hex_rgb("#FFFFFF", 0.75))
        draw(c, rrect(600, y, 632, y + 10, 5), hex_rgb("#FFFFFF", 0.45))
    draw(c, rrect(540, 352, 632, 374, 8), GREEN)

    # The card reader beside it.
    draw(c, rrect(330, 372, 398, 452, 12), PANEL_2)
    draw(c, rrect(342, 384, 386, 402, 4), SKY)
    for row in range(3):
        for col in range(3):
            draw(c, circle(348 + col * 16, 418 + row * 11, 4), hex_rgb("#FFFFFF", 0.8))

    # The receipt printer and its receipt, its torn edge in small teeth.
    draw(c, rrect(690, 300, 762, 404, 0), WHITE)
    for i in range(6):
        x = 690 + i * 12
        draw(c, polygon([(x, 300.5), (x + 6, 292), (x + 12, 300.5)]), WHITE)
    for i, ln in enumerate((48, 36, 52, 30)):
        y = 318 + i * 18
        draw(c, rrect(702, y, 702 + ln, y + 7, 3.5), LINE)
    draw(c, rrect(670, 396, 782, 450, 12), PAPER)
    draw(c, rrect(684, 404, 768, 414, 5), GREY)

    # A shopping bag at the left end of the counter.
    draw(c, ring(capsule(210, 356, 270, 356, 26), 10), AMBER_LIGHT)
    draw(c, polygon([(178, 360), (302, 360), (312, 450), (168, 450)]), AMBER)
    draw(c, rrect(168, 440, 312, 450, 0), hex_rgb("#000000", 0.10))

    c.save(path)


if __name__ == "__main__":
    draw_logo(os.path.join(HERE, "logo.png"))
    draw_counter(os.path.join(HERE, "images", "auth_retail.png"))
