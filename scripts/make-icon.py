#!/usr/bin/env python3
# Draws Vellport's icon (a folder with a navy arrow into it) and writes it as a
# Windows .ico with 16, 24, 32 and 48 pixel images in 32-bit colour with an
# alpha channel. The result is committed as frontend/vellport.ico; run
#   python3 scripts/make-icon.py frontend/vellport.ico
# to draw it again. Only Python's standard library is used.
import math
import struct
import sys

SIZES = (16, 24, 32, 48)
SAMPLES = 8  # per pixel and axis, for smooth edges


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y, grow):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return math.hypot(x - cx, y - cy) <= r + grow
    return inside


def polygon(points):
    edges = list(zip(points, points[1:] + points[:1]))

    def distance_to_edge(x, y, a, b):
        ax, ay = a
        bx, by = b
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (ax + t * dx), y - (ay + t * dy))

    def inside(x, y, grow):
        crossings = 0
        for (ax, ay), (bx, by) in edges:
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                crossings += 1
        if crossings % 2 == 1:
            return True
        return grow > 0 and min(distance_to_edge(x, y, a, b) for a, b in edges) <= grow
    return inside


# Shapes in a unit square, y pointing down, drawn in this order. Each has a
# fill colour; the outline is the shape grown by `OUTLINE` in a darker tone.
OUTLINE = 0.035
BACK = rounded_rect(0.06, 0.24, 0.94, 0.86, 0.05)
TAB = rounded_rect(0.06, 0.14, 0.44, 0.34, 0.05)
FRONT = polygon([(0.14, 0.38), (0.98, 0.38), (0.90, 0.86), (0.06, 0.86)])
ARROW = polygon([(0.30, 0.54), (0.56, 0.54), (0.56, 0.44), (0.80, 0.62),
                 (0.56, 0.80), (0.56, 0.70), (0.30, 0.70)])

LAYERS = [
    (TAB, OUTLINE, (120, 78, 8)),
    (BACK, OUTLINE, (120, 78, 8)),
    (TAB, 0.0, (214, 148, 30)),
    (BACK, 0.0, (214, 148, 30)),
    (FRONT, OUTLINE, (150, 100, 12)),
    (FRONT, 0.0, (250, 200, 72)),
    (ARROW, OUTLINE * 0.8, (255, 255, 255)),
    (ARROW, 0.0, (0, 0, 128)),
]


def render(size):
    """Returns rows of (r, g, b, a) pixels, top row first."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0.0  # premultiplied
            for shape, grow, colour in LAYERS:
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        x = (px + (sx + 0.5) / SAMPLES) / size
                        y = (py + (sy + 0.5) / SAMPLES) / size
                        if shape(x, y, grow):
                            hits += 1
                cover = hits / (SAMPLES * SAMPLES)
                if cover == 0:
                    continue
                r = colour[0] * cover + r * (1 - cover)
                g = colour[1] * cover + g * (1 - cover)
                b = colour[2] * cover + b * (1 - cover)
                a = 255 * cover + a * (1 - cover)
            if a > 0:
                scale = 255 / a
                row.append((round(r * scale), round(g * scale), round(b * scale), round(a)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def bitmap(size):
    """A BITMAPINFOHEADER, the BGRA pixels bottom-up and the AND mask."""
    rows = render(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(rows) for p in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + pixels + bytes(mask)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-icon.py OUTPUT.ico")
    images = [bitmap(size) for size in SIZES]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(SIZES, images):
        data += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    data += b"".join(images)
    with open(sys.argv[1], "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
