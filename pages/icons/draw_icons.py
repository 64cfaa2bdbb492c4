#!/usr/bin/python3
"""Draws the icons of the device pages into this folder with the shape and
PNG functions of the controls' icon script (standard library only):

    /usr/bin/python3 pages/icons/draw_icons.py

writeconfig.png  an arrow down onto a bar, white (the write and restore
                 buttons of the changed-parameter pane)
"""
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


ICONS = {
    "writeconfig.png": (write_symbol(), WHITE),
}


def main():
    for name, (shape, colour) in ICONS.items():
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(shapes.png(shapes.render(shape, colour)))


if __name__ == "__main__":
    main()
