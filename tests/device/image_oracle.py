#!/usr/bin/python3
"""Reference images for the image tests, from the formats alone (struct,
zint, no code of the program):

  qr TEXT WIDTH HEIGHT OUT
      a raw 8-bit grey frame of WIDTH x HEIGHT bytes (rows top first) with
      the QR Code of TEXT that `zint --dump -b 58` draws, its modules scaled
      up to whole pixels, dark 0 on light 255 with a quiet zone
  bmp IN WIDTH HEIGHT OUT
      the 8-bit grey BMP file of the raw frame IN: headers and the grey
      palette written with struct, rows bottom-up padded to a multiple of 4
Several commands may follow one another, separated by ";" arguments.
"""
import struct
import subprocess
import sys

QUIET_MODULES = 4
DARK, LIGHT = 0, 255


def zint_modules(text):
    """The QR Code's modules as rows of 0/1 from zint's --dump: hexadecimal
    digits of four modules each, most significant bit first, grouped in
    pairs by spaces (the last digit of a row may be a partial group)."""
    out = subprocess.run(["zint", "--dump", "-b", "58", "-d", text], check=True, capture_output=True,
                         timeout=60).stdout
    rows = ["".join(line.split()) for line in out.decode("ascii").splitlines() if line.strip()]
    size = len(rows)
    modules = []
    for row in rows:
        bits = []
        for digit in row:
            value = int(digit, 16)
            bits.extend((value >> (3 - i)) & 1 for i in range(4))
        if len(bits) < size:
            raise SystemExit("zint's dump row is shorter than the code")
        modules.append(bits[:size])
    return modules


def qr_frame(text, width, height):
    modules = zint_modules(text)
    n = len(modules)
    scale = min(width, height) // (n + 2 * QUIET_MODULES)
    if scale < 1:
        raise SystemExit("frame too small for the code")
    left = (width - n * scale) // 2
    top = (height - n * scale) // 2
    frame = bytearray([LIGHT]) * (width * height)
    for y in range(n):
        for x in range(n):
            if modules[y][x]:
                for dy in range(scale):
                    start = (top + y * scale + dy) * width + left + x * scale
                    frame[start:start + scale] = bytes([DARK]) * scale
    return bytes(frame)


def bmp_file(frame, width, height):
    stride = (width + 3) & ~3
    image = stride * height
    out = bytearray()
    out += struct.pack("<2sIHHI", b"BM", 1078 + image, 0, 0, 1078)
    out += struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, image, 7200, 7200, 256, 256)
    for i in range(256):
        out += struct.pack("<BBBB", i, i, i, 0)
    pad = bytes(stride - width)
    for row in range(height - 1, -1, -1):
        line = frame[row * width:(row + 1) * width]
        out += line.ljust(width, b"\0") + pad
    return bytes(out)


def main(argv):
    # Several commands in one run, separated by ";" arguments.
    command = []
    for arg in argv + [";"]:
        if arg != ";":
            command.append(arg)
        elif command:
            run(command)
            command = []


def run(argv):
    cmd = argv[0]
    if cmd == "qr":
        text, width, height, out = argv[1], int(argv[2]), int(argv[3]), argv[4]
        data = qr_frame(text, width, height)
    elif cmd == "bmp":
        with open(argv[1], "rb") as f:
            frame = f.read()
        width, height, out = int(argv[2]), int(argv[3]), argv[4]
        data = bmp_file(frame, width, height)
    else:
        raise SystemExit(__doc__)
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1:])
