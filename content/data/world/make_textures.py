#!/usr/bin/env python3
"""Paints the road and sign textures of the built worlds into content/prefabs/env/.

The renderer's own built-in textures are fine for walls, grass and paving,
but lane markings and signs need real contrast: white paint on dark asphalt,
a red ring round a black "80". Run from the repository root:

    python3 content/data/world/make_textures.py

Every texture tiles where it is meant to repeat (the noise is periodic), and
the same script always paints the same pixels.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "prefabs", "env")


def write_png(name, w, h, pixels, out=OUT):
    """pixels: rows of (r, g, b, a) floats in 0..1, top row first."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(max(0, min(255, int(c * 255 + 0.5))) for c in (r, g, b, a))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(out, name), "wb") as f:
        f.write(png)


def rand(x, y, seed):
    h = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def noise(u, v, period, seed):
    """Value noise over `period` cells, tiling across the texture."""
    x, y = u * period, v * period
    x0, y0 = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - x0, y - y0

    def at(i, j):
        return rand(i % period, j % period, seed)

    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx
    b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx
    return a + (b - a) * sy


def fbm(u, v, period, seed):
    return (noise(u, v, period, seed) * 0.5 + noise(u, v, period * 2, seed + 1) * 0.3 +
            noise(u, v, period * 4, seed + 2) * 0.2)


def paint(w, h, f):
    return [[f((x + 0.5) / w, (y + 0.5) / h, x, y) for x in range(w)] for y in range(h)]


def asphalt(u, v, x, y):
    n = 0.33 + 0.09 * fbm(u, v, 8, 3) + (0.07 if rand(x, y, 9) > 0.97 else 0)
    return n


def road(u, v, x, y):
    # Across u: a white edge line 0.5 m in from each kerb of a 10 m road and a
    # dashed centre line; along v one dash and one gap per tile.
    n = asphalt(u, v, x, y)
    paint_ = (0.045 < u < 0.065 or 0.935 < u < 0.955 or (0.491 < u < 0.509 and v < 0.5))
    if paint_:
        p = 0.86 + 0.08 * fbm(u, v, 16, 5)
        return (p, p, p * 0.97, 1)
    return (n, n, n * 1.03, 1)


def zebra(u, v, x, y):
    n = asphalt(u, v, x, y)
    if u < 0.5:
        p = 0.86 + 0.08 * fbm(u, v, 4, 6)
        return (p, p, p * 0.97, 1)
    return (n, n, n * 1.03, 1)


def dirt(u, v, x, y):
    n = fbm(u, v, 8, 11)
    r, g, b = 0.52 + 0.12 * n, 0.41 + 0.1 * n, 0.29 + 0.08 * n
    rut = min(abs(u - 0.32), abs(u - 0.68))
    if rut < 0.05:
        k = 0.82 + 0.18 * (rut / 0.05)
        r, g, b = r * k, g * k, b * k
    if rand(x, y, 13) > 0.96:
        r, g, b = r * 1.2, g * 1.2, b * 1.2
    edge = min(u, 1 - u)
    if edge < 0.08:
        t = 1 - edge / 0.08
        gr = 0.4 + 0.12 * fbm(u, v, 16, 17)
        r, g, b = r + (gr * 0.9 - r) * t, g + (gr * 1.25 - g) * t, b + (gr * 0.6 - b) * t
    return (r, g, b, 1)


def dirt_patch(u, v, x, y):
    # The track's dirt without ruts or verges, for junctions and yards.
    n = fbm(u, v, 8, 11)
    r, g, b = 0.52 + 0.12 * n, 0.41 + 0.1 * n, 0.29 + 0.08 * n
    if rand(x, y, 13) > 0.96:
        r, g, b = r * 1.2, g * 1.2, b * 1.2
    return (r, g, b, 1)


def fence(u, v, x, y):
    # A post and two rails every tile (2.5 m); the rest see-through.
    wood = 0.75 + 0.25 * noise(u * 2, v, 8, 29)
    col = (0.5 * wood, 0.36 * wood, 0.22 * wood, 1)
    if u < 0.07 or 0.18 < v < 0.3 or 0.6 < v < 0.72:
        return col
    return (col[0], col[1], col[2], 0)


def planks(u, v, x, y):
    # Boards laid across a wooden bridge: 16 to a tile along it, each its own shade.
    row = int(v * 16)
    fv = v * 16 - row
    shade = 0.82 + 0.18 * rand(row, 0, 19)
    grain = 0.9 + 0.1 * noise(u * 4, fv * 0.25, 8, 23 + row)
    k = shade * grain * (0.55 if fv < 0.08 else 1.0)
    return (0.56 * k, 0.4 * k, 0.26 * k, 1)


def bay(u, v, x, y):
    # A bus bay: a yellow outline with hatched ends, the rest see-through.
    yellow = (1.0, 0.82, 0.12, 0.95)
    border = 0.05
    if u < border or u > 1 - border or v < border / 4 or v > 1 - border / 4:
        return yellow
    if v < 0.12 or v > 0.88:
        if ((u + v * 0.5) * 10) % 1.0 < 0.35:
            return yellow
    return (1, 1, 1, 0)


def finish(u, v, x, y):
    c = 0.95 if (int(u * 8) + int(v * 8)) % 2 == 0 else 0.06
    return (c, c, c, 1)


# Seven-segment digits on a 4 x 7 grid: a b c d e f g.
SEGMENTS = {"8": "abcdefg", "0": "abcdef"}


def digit_ink(ch, gx, gy):
    """gx, gy in 0..1 inside the digit's box."""
    t = 0.2  # stroke
    on = SEGMENTS[ch]
    segs = {
        "a": gy < t and t * 0.5 < gx < 1 - t * 0.5,
        "d": gy > 1 - t and t * 0.5 < gx < 1 - t * 0.5,
        "g": abs(gy - 0.5) < t * 0.5 and t * 0.5 < gx < 1 - t * 0.5,
        "f": gx < t * 1.6 and gy < 0.5,
        "b": gx > 1 - t * 1.6 and gy < 0.5,
        "e": gx < t * 1.6 and gy > 0.5,
        "c": gx > 1 - t * 1.6 and gy > 0.5,
    }
    return any(segs[s] for s in on)


def sign80(u, v, x, y):
    dx, dy = u - 0.5, v - 0.5
    r = math.sqrt(dx * dx + dy * dy) * 2
    if r > 0.98:
        return (0.55, 0.55, 0.56, 1)
    if r > 0.74:
        return (0.82, 0.08, 0.07, 1)
    for ch, x0 in (("8", 0.27), ("0", 0.53)):
        gx, gy = (u - x0) / 0.2, (v - 0.31) / 0.38
        if 0 <= gx <= 1 and 0 <= gy <= 1 and digit_ink(ch, gx, gy):
            return (0.05, 0.05, 0.05, 1)
    return (0.97, 0.97, 0.97, 1)


def stop_sign(u, v, x, y):
    # A green disc with a white ring and a white bus seen from the side.
    dx, dy = u - 0.5, v - 0.5
    r = math.sqrt(dx * dx + dy * dy) * 2
    green = (0.08, 0.42, 0.28, 1)
    white = (0.97, 0.97, 0.97, 1)
    if r > 0.98:
        return (0.55, 0.55, 0.56, 1)
    if r > 0.84:
        return white
    if 0.22 < u < 0.78 and 0.36 < v < 0.6:
        if 0.4 < v < 0.48 and ((u - 0.26) / 0.1) % 1.0 < 0.7 and u < 0.74:
            return green  # windows
        return white
    for wx in (0.34, 0.66):
        if (u - wx) ** 2 + (v - 0.62) ** 2 < 0.05 ** 2:
            return white
    return green


def marker(u, v, x, y):
    # A glowing frame where the bus must halt, soft towards the middle.
    edge = min(u, 1 - u, (v if v < 0.5 else 1 - v) * 0.3)
    a = max(0.0, 1 - edge / 0.09) * 0.9 + 0.12
    return (0.35, 1.0, 0.45, min(a, 1.0))


def main(out=OUT):
    """Writes every texture into `out` (the content's prefabs/env/ by default;
    content/scripts/make_content.py calls this too, into its own output)."""
    os.makedirs(out, exist_ok=True)
    for name, w, h, painter in [
        ("road.png", 256, 256, road),
        ("zebra.png", 64, 64, zebra),
        ("dirt.png", 256, 256, dirt),
        ("dirt_patch.png", 128, 128, dirt_patch),
        ("fence.png", 64, 64, fence),
        ("planks.png", 128, 128, planks),
        ("bay.png", 128, 256, bay),
        ("finish.png", 64, 64, finish),
        ("sign80.png", 128, 128, sign80),
        ("stop_sign.png", 128, 128, stop_sign),
        ("marker.png", 64, 128, marker),
    ]:
        write_png(name, w, h, paint(w, h, painter), out)

if __name__ == "__main__":
    main()
