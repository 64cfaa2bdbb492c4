#!/usr/bin/python3
"""Draws the icons of the device pages into this folder with the shape and
PNG functions of the controls' icon script (standard library only):

    /usr/bin/python3 pages/icons/draw_icons.py

writeconfig.png       an arrow down onto a bar (the write and restore buttons
                      of the changed-parameter pane)
power.png             the power symbol (close or reopen the port)
firmwareDownload.png  a chip with an arrow into it (firmware upgrade)
pic.png               a framed picture with a mountain and a sun (image window)
fold.png              an open folder (load a configuration file)
saveconfig.png        a floppy disk (save a configuration file)
picload.png           a framed picture with an arrow down (save a captured
                      image)

All are white: they stand on orange buttons or on the dark title bars.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, os.path.join(HERE, "..", "..", "controls", "icons"))

import draw_icons as shapes  # noqa: E402  (the controls' script)

WHITE = (0xFF, 0xFF, 0xFF)


def write_symbol():
    arrow = shapes.union(shapes.segment(16, 4, 16, 20, 4.0),
                         shapes.segment(16, 21, 9, 14, 4.0),
                         shapes.segment(16, 21, 23, 14, 4.0))
    return shapes.union(arrow, shapes.rect(5, 25, 27, 28.5))


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width):
    return shapes.minus(disc(cx, cy, r + width / 2.0), disc(cx, cy, r - width / 2.0))


def power():
    # An open ring with a gap at the top and a bar through the gap.
    def gap(x, y):
        return y < 16 and abs(math.atan2(x - 16, 16 - y)) < math.radians(35)
    return shapes.union(shapes.minus(ring(16, 17, 10, 3.5), gap), shapes.segment(16, 3.5, 16, 15, 3.5))


def firmware():
    chip = shapes.minus(shapes.rect(8, 12, 24, 28), shapes.rect(11, 15, 21, 25))
    pins = [shapes.rect(4, y, 8, y + 2) for y in (15, 19, 23)] + \
           [shapes.rect(24, y, 28, y + 2) for y in (15, 19, 23)]
    arrow = shapes.union(shapes.segment(16, 2, 16, 20, 3.0),
                         shapes.segment(16, 21, 11.5, 16.5, 3.0),
                         shapes.segment(16, 21, 20.5, 16.5, 3.0))
    return shapes.union(chip, arrow, *pins)


def picture():
    frame = shapes.minus(shapes.rect(3, 6, 29, 26), shapes.rect(6, 9, 26, 23))
    mountain = shapes.polygon([(7, 22), (14, 13), (19, 19), (22, 16), (26, 22)])
    return shapes.union(frame, mountain, disc(21, 12.5, 2.2))


def folder():
    back = shapes.polygon([(3, 7), (12, 7), (15, 10), (26, 10), (26, 14), (3, 14)])
    front = shapes.polygon([(3, 26), (7, 15), (29, 15), (25, 26)])
    return shapes.union(back, front, shapes.rect(3, 7, 5, 26))


def floppy():
    body = shapes.polygon([(4, 4), (24, 4), (28, 8), (28, 28), (4, 28)])
    label = shapes.rect(9, 4, 21, 11)
    slot = shapes.rect(17, 5.5, 19.5, 9.5)
    window = shapes.rect(8, 16, 24, 25)
    return shapes.minus(body, shapes.minus(label, slot), window)


def picture_save():
    frame = shapes.minus(shapes.rect(3, 4, 23, 20), shapes.rect(6, 7, 20, 17))
    mountain = shapes.polygon([(7, 16), (12, 10), (15, 13), (17, 11.5), (19, 16)])
    arrow = shapes.union(shapes.segment(25, 12, 25, 26, 3.0),
                         shapes.segment(25, 27, 20.5, 22.5, 3.0),
                         shapes.segment(25, 27, 29.5, 22.5, 3.0))
    return shapes.union(frame, mountain, arrow, shapes.rect(3, 27.5, 22, 30))


ICONS = {
    "writeconfig.png": (write_symbol(), WHITE),
    "power.png": (power(), WHITE),
    "firmwareDownload.png": (firmware(), WHITE),
    "pic.png": (picture(), WHITE),
    "fold.png": (folder(), WHITE),
    "saveconfig.png": (floppy(), WHITE),
    "picload.png": (picture_save(), WHITE),
}


def main():
    for name, (shape, colour) in ICONS.items():
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(shapes.png(shapes.render(shape, colour)))


if __name__ == "__main__":
    main()
