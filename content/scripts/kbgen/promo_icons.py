"""The cross-promotion icons the main menu cycles through: one 128 x 128
picture per promoted game, painted from a few shapes and written as PNG.

What must stay true: the pictures come out byte for byte the same on every
run (no clock, no random numbers, a fixed compression level), and every name
in PROMO_GAMES has its picture under sprites/promo/.
"""
import math
import os
import struct
import zlib

from . import common

SIZE = 128

# Link and picture of each promoted game, in the order the icon shows them.
PROMO_GAMES = [
    ("https://kerbside.example/more/night-shift", "promo/night_shift"),
    ("https://kerbside.example/more/tram-town", "promo/tram_town"),
    ("https://kerbside.example/more/coach-trip", "promo/coach_trip"),
]


class Canvas:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]

    def put(self, x, y, c, a=1.0):
        if 0 <= x < SIZE and 0 <= y < SIZE and a > 0:
            r, g, b, _ = self.px[y][x]
            k = min(1.0, a)
            self.px[y][x] = (r + (c[0] - r) * k, g + (c[1] - g) * k, b + (c[2] - b) * k, 1)

    def gradient(self, top, bottom):
        for y in range(SIZE):
            t = y / (SIZE - 1)
            c = [top[i] + (bottom[i] - top[i]) * t for i in range(3)]
            for x in range(SIZE):
                self.put(x, y, c)

    def box(self, x0, y0, x1, y1, c, radius=0):
        """A filled box from (x0, y0) to (x1, y1), y down, corners rounded."""
        for y in range(int(y0), int(math.ceil(y1))):
            for x in range(int(x0), int(math.ceil(x1))):
                cx = min(max(x + 0.5, x0 + radius), x1 - radius)
                cy = min(max(y + 0.5, y0 + radius), y1 - radius)
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                self.put(x, y, c, radius + 0.5 - d if radius else 1.0)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                self.put(x, y, c, r + 0.5 - math.hypot(x + 0.5 - cx, y + 0.5 - cy))

    def line(self, x0, y0, x1, y1, c, w=2):
        n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(n + 1):
            t = i / n
            self.disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, w / 2, c)

    def round_corners(self, radius=26):
        """Clears what lies outside the icon's rounded square."""
        for y in range(SIZE):
            for x in range(SIZE):
                cx = min(max(x + 0.5, radius), SIZE - radius)
                cy = min(max(y + 0.5, radius), SIZE - radius)
                a = max(0.0, min(1.0, radius + 0.5 - math.hypot(x + 0.5 - cx, y + 0.5 - cy)))
                r, g, b, _ = self.px[y][x]
                self.px[y][x] = (r, g, b, a)

    def png(self):
        rows = b"".join(
            b"\x00" + bytes(int(round(max(0.0, min(1.0, v)) * 255)) for p in row for v in p)
            for row in self.px)

        def chunk(tag, data):
            return (struct.pack(">I", len(data)) + tag + data +
                    struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))
        head = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def bus_side(cv, x, y, w, body, windows, stripe=None):
    """A bus seen from the side, `w` wide, its wheels' bottom at `y`."""
    h = w * 0.42
    cv.box(x, y - h - 8, x + w, y - 8, body, 6)
    if stripe:
        cv.box(x, y - h * 0.45 - 8, x + w, y - h * 0.3 - 8, stripe)
    n = 4
    for i in range(n):
        wx = x + 6 + i * (w - 12) / n
        cv.box(wx, y - h - 2, wx + (w - 12) / n - 4, y - h * 0.5 - 8, windows, 3)
    for wx in (x + w * 0.22, x + w * 0.8):
        cv.disc(wx, y - 8, 9, (0.1, 0.1, 0.12))
        cv.disc(wx, y - 8, 4, (0.6, 0.62, 0.66))


def night_shift():
    cv = Canvas()
    cv.gradient((0.05, 0.08, 0.25), (0.2, 0.12, 0.38))
    cv.disc(92, 32, 16, (1.0, 0.9, 0.55))
    cv.disc(100, 26, 14, (0.08, 0.09, 0.27))  # the moon's shadow
    for sx, sy in ((22, 20), (44, 34), (66, 16), (30, 50), (112, 58)):
        cv.disc(sx, sy, 1.6, (1, 1, 1))
    for bx, bh in ((0, 40), (22, 56), (48, 34), (70, 50), (96, 44)):
        cv.box(bx, 100 - bh, bx + 24, 100, (0.1, 0.1, 0.2))
    cv.box(0, 100, SIZE, SIZE, (0.12, 0.12, 0.14))
    bus_side(cv, 14, 112, 100, (1.0, 0.58, 0.1), (1.0, 0.93, 0.6))
    cv.round_corners()
    return cv


def tram_town():
    cv = Canvas()
    cv.gradient((0.45, 0.8, 0.85), (0.9, 0.95, 0.9))
    cv.line(0, 30, SIZE, 30, (0.2, 0.22, 0.25), 2)
    cv.line(52, 52, 64, 31, (0.2, 0.22, 0.25), 3)
    cv.line(76, 52, 64, 31, (0.2, 0.22, 0.25), 3)
    cv.box(14, 52, 114, 100, (0.85, 0.16, 0.2), 10)
    cv.box(14, 86, 114, 92, (1, 1, 1))
    for i in range(4):
        cv.box(22 + i * 23, 60, 40 + i * 23, 80, (0.85, 0.95, 1.0), 3)
    cv.box(0, 104, SIZE, SIZE, (0.45, 0.45, 0.48))
    cv.line(0, 108, SIZE, 108, (0.8, 0.8, 0.82), 2)
    for wx in (32, 96):
        cv.disc(wx, 102, 7, (0.1, 0.1, 0.12))
    cv.round_corners()
    return cv


def coach_trip():
    cv = Canvas()
    cv.gradient((0.35, 0.65, 0.98), (0.75, 0.9, 1.0))
    cv.disc(30, 28, 13, (1.0, 0.85, 0.2))
    cv.disc(40, 150, 70, (0.25, 0.62, 0.3))
    cv.disc(110, 160, 80, (0.2, 0.52, 0.26))
    cv.box(0, 104, SIZE, SIZE, (0.3, 0.3, 0.33))
    cv.box(8, 112, 30, 115, (1, 1, 1))
    cv.box(52, 112, 74, 115, (1, 1, 1))
    cv.box(96, 112, 118, 115, (1, 1, 1))
    bus_side(cv, 10, 110, 108, (0.97, 0.97, 0.95), (0.25, 0.35, 0.55), (0.18, 0.5, 0.92))
    cv.round_corners()
    return cv


PAINTERS = {"promo/night_shift": night_shift, "promo/tram_town": tram_town,
            "promo/coach_trip": coach_trip}


def write_promo_icons():
    for _, name in PROMO_GAMES:
        path = os.path.join(common._out["dir"], "sprites", name + ".png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(PAINTERS[name]().png())
