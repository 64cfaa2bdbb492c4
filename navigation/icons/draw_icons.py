#!/usr/bin/python3
"""Draws the icons of the page area and the detected-device list into this
folder with the shape and PNG functions of the controls' icon script
(standard library only):

    /usr/bin/python3 navigation/icons/draw_icons.py

refresh.png  a circular arrow (the device list's refresh button; it turns
             while the monitors report changes), white on the dark header
close.png    a diagonal cross (the close button of a tab), grey on the tab
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, os.path.join(HERE, "..", "..", "controls", "icons"))

import draw_icons as shapes  # noqa: E402  (the controls' script)

WHITE = (0xFF, 0xFF, 0xFF)
GREY = (0x5A, 0x5B, 0x5E)


def refresh():
    # Three quarters of a ring, open at the top right, with an arrow head at
    # the open end pointing along the turn.
    def arc(x, y):
        r = math.hypot(x - 16, y - 16)
        if abs(r - 10) > 1.9:
            return False
        angle = math.degrees(math.atan2(16 - y, x - 16)) % 360
        return not (20 <= angle <= 80)
    head = shapes.polygon([(26.5, 9), (19.5, 4), (28, 1.5)])
    return shapes.union(arc, head)


def close():
    return shapes.union(shapes.segment(10, 10, 22, 22, 2.6), shapes.segment(22, 10, 10, 22, 2.6))


ICONS = {
    "refresh.png": (refresh(), WHITE),
    "close.png": (close(), GREY),
}


def main():
    for name, (shape, colour) in ICONS.items():
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(shapes.png(shapes.render(shape, colour)))


if __name__ == "__main__":
    main()
