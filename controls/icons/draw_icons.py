#!/usr/bin/python3
"""Draws the small icons of the configuration controls into this folder.

The icons are simple shapes (strokes and polygons) rasterised with 4x4
supersampling and written as RGBA PNG files with the standard library only,
so they can be redrawn on any machine:

    /usr/bin/python3 controls/icons/draw_icons.py

dropdown.png  the chevron of a combo box's drop-down button
moveUp.png    arrow up (move the selected entry up)
moveDown.png  arrow down (move the selected entry down)
delete.png    waste bin (delete the selected entry)
set.png       toothed wheel, white (title of the not-default parameters)
change.png    pencil, white (title of the modified parameters)
Terminal.png  prompt in a frame, white (title of the terminal)

add.png and sub.png (the plus and minus of the navigation groups and the
zoom buttons) are drawings of their own and not made here.
"""
import math
import os
import struct
import zlib

SIZE = 32
SAMPLES = 4
DARK = (0x01, 0x2B, 0x49)    # the dark blue of titles and selections
ORANGE = (0xEF, 0x82, 0x00)  # the action colour
GREY = (0x5A, 0x5B, 0x5E)    # the hint colour
WHITE = (0xFF, 0xFF, 0xFF)   # on the dark section titles


def segment(x0, y0, x1, y1, width):
    """A stroke with round caps from (x0, y0) to (x1, y1)."""
    r2 = (width / 2.0) ** 2
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        return px * px + py * py <= r2
    return inside


def polygon(points):
    """A filled polygon (even-odd rule)."""
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, *holes):
    return lambda x, y: shape(x, y) and not any(h(x, y) for h in holes)


def render(shape, colour):
    rows = []
    step = 1.0 / SAMPLES
    for py in range(SIZE):
        row = bytearray([0])  # filter type 0
        for px in range(SIZE):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    if shape(px + (sx + 0.5) * step, py + (sy + 0.5) * step):
                        hits += 1
            alpha = round(255 * hits / (SAMPLES * SAMPLES))
            row += bytes(colour) + bytes([alpha])
        rows.append(bytes(row))
    return b"".join(rows)


def png(pixels):
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def arrow(up):
    tip, base = (6.0, 26.0) if up else (26.0, 6.0)
    head = 14.0 if up else 18.0
    return union(segment(16, tip, 16, base, 4.0),
                 segment(16, tip, 8, head, 4.0),
                 segment(16, tip, 24, head, 4.0))


def waste_bin():
    lid = union(rect(5, 7, 27, 10), rect(12, 4, 20, 7))
    body = polygon([(7.5, 12), (24.5, 12), (22.5, 29), (9.5, 29)])
    slots = [rect(11.5, 15, 13.5, 26), rect(15, 15, 17, 26), rect(18.5, 15, 20.5, 26)]
    return union(lid, minus(body, *slots))


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out ** 2


def gear():
    teeth = []
    for i in range(8):
        a = i * math.pi / 4
        teeth.append(segment(16 + 9 * math.cos(a), 16 + 9 * math.sin(a),
                             16 + 13 * math.cos(a), 16 + 13 * math.sin(a), 4.5))
    return union(ring(16, 16, 10.5, 4.5), *teeth)


def pencil():
    body = polygon([(8, 20), (20, 8), (24, 12), (12, 24)])
    tip = polygon([(8, 20), (12, 24), (5, 27)])
    cap = polygon([(21, 7), (23, 5), (27, 9), (25, 11)])
    return union(body, tip, cap, rect(4, 28, 28, 29.5))


def prompt():
    frame = minus(rect(3, 5, 29, 27), rect(5, 9, 27, 25))
    chevron = union(segment(9, 13, 14, 17, 2.5), segment(14, 17, 9, 21, 2.5))
    return union(frame, chevron, rect(16, 20, 23, 22.5))


ICONS = {
    "dropdown.png": (union(segment(8, 12, 16, 21, 3.5), segment(16, 21, 24, 12, 3.5)), GREY),
    "moveUp.png": (arrow(True), DARK),
    "moveDown.png": (arrow(False), DARK),
    "delete.png": (waste_bin(), ORANGE),
    "set.png": (gear(), WHITE),
    "change.png": (pencil(), WHITE),
    "Terminal.png": (prompt(), WHITE),
}


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for name, (shape, colour) in ICONS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(png(render(shape, colour)))


if __name__ == "__main__":
    main()
