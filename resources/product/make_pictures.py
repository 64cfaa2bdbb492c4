#!/usr/bin/python3
"""Draws the small product pictures (64 x 64 RGBA PNG): the catalogue's and
the compiled-in default ../icons/product4.png; and the close button of the
home page's history items, ../icons/close_icon.png.

Run by hand after changing a drawing: /usr/bin/python3 make_pictures.py
The PNG files are committed; the build only copies them.
"""
import os
import struct
import zlib

SIZE = 64


def png(pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def canvas():
    return [[0] * (SIZE * 4) for _ in range(SIZE)]


def rect(img, x0, y0, x1, y1, rgb):
    for y in range(max(0, y0), min(SIZE, y1)):
        for x in range(max(0, x0), min(SIZE, x1)):
            img[y][4 * x:4 * x + 4] = [rgb[0], rgb[1], rgb[2], 255]


DARK = (0x01, 0x2B, 0x49)
ORANGE = (0xEF, 0x82, 0x00)
GLASS = (0x9C, 0xD3, 0xF0)
GREY = (0x8A, 0x8F, 0x96)


def handheld(img, dx=0, body=DARK, scale=1.0):
    s = lambda v: int(v * scale)
    rect(img, dx + s(14), s(10), dx + s(50), s(28), body)   # head
    rect(img, dx + s(44), s(13), dx + s(50), s(25), GLASS)  # window
    rect(img, dx + s(20), s(28), dx + s(32), s(56), body)   # handle
    rect(img, dx + s(32), s(30), dx + s(36), s(36), ORANGE)  # trigger


def presentation(img, body=DARK, accent=ORANGE):
    rect(img, 16, 8, 48, 44, body)
    rect(img, 20, 12, 44, 28, GLASS)
    rect(img, 12, 44, 52, 54, accent)


def dongle(img, dx=0, dy=0):
    rect(img, dx + 24, dy + 8, dx + 40, dy + 16, GREY)      # plug
    rect(img, dx + 20, dy + 16, dx + 44, dy + 48, DARK)     # body
    rect(img, dx + 28, dy + 24, dx + 36, dy + 32, ORANGE)   # light


def close_icon():
    """A grey disc with a white cross, edges smoothed by 4 x 4 sampling."""
    img = canvas()
    centre, radius, half_bar, arm = SIZE / 2, SIZE / 2 - 2, 3.2, 15
    for y in range(SIZE):
        for x in range(SIZE):
            disc = cross = 0
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.5) / 4 - centre, y + (sy + 0.5) / 4 - centre
                    if px * px + py * py <= radius * radius:
                        disc += 1
                        # distance to the two diagonals, within the arm length
                        on_bar = min(abs(px - py), abs(px + py)) / 2 ** 0.5 <= half_bar
                        if on_bar and max(abs(px), abs(py)) <= arm:
                            cross += 1
            if disc:
                alpha = disc * 255 // 16
                mix = cross / disc
                rgb = [int(GREY[i] + (255 - GREY[i]) * mix) for i in range(3)]
                img[y][4 * x:4 * x + 4] = rgb + [alpha]
    return img


def build():
    pictures = {}
    img = canvas(); rect(img, 12, 12, 52, 52, GREY); rect(img, 20, 20, 44, 44, GLASS); pictures["default"] = img
    img = canvas(); handheld(img); pictures["larkspur"] = img
    img = canvas(); presentation(img); pictures["heron"] = img
    img = canvas(); presentation(img, accent=GLASS); rect(img, 12, 44, 52, 54, ORANGE); rect(img, 22, 46, 42, 52, DARK)
    pictures["heron_pro"] = img
    img = canvas(); dongle(img); pictures["wireless"] = img
    img = canvas(); handheld(img, dx=-6, scale=0.9); rect(img, 46, 36, 58, 60, DARK); rect(img, 50, 42, 54, 46, ORANGE)
    pictures["wireless_set"] = img
    img = canvas(); handheld(img, body=ORANGE); pictures["series_handheld"] = img
    img = canvas(); presentation(img, body=ORANGE, accent=DARK); pictures["series_presentation"] = img
    img = canvas(); dongle(img); rect(img, 28, 52, 36, 60, ORANGE); pictures["series_wireless"] = img
    pictures["close_icon"] = close_icon()
    return pictures


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for name, pixels in build().items():
        # The default picture is compiled into the programs (":/product4");
        # the others are catalogue files.
        if name == "default":
            target = os.path.join(here, "..", "icons", "product4.png")
        elif name == "close_icon":
            target = os.path.join(here, "..", "icons", "close_icon.png")
        else:
            target = os.path.join(here, name + ".png")
        with open(target, "wb") as f:
            f.write(png(pixels))
