#!/usr/bin/python3
"""Reads an 8-bit BMP file with struct and compares its pixels with a raw
grey frame (rows of WIDTH bytes, top row first):

  bmp_check.py BMP FRAME

Prints one JSON object: the header fields (file size field and real size,
pixel offset, width, height, bits, compression, colours used), whether the
palette is the 256 greys, and whether every row equals the frame's row.
"""
import json
import struct
import sys


def main(bmp_path, frame_path):
    data = open(bmp_path, "rb").read()
    frame = open(frame_path, "rb").read()
    magic, file_size, _, offset = struct.unpack_from("<2sIII", data, 0)
    (header_size, width, height, planes, bits, compression, image_size, _, _, used,
     important) = struct.unpack_from("<IiiHHIIiiII", data, 14)
    palette = [struct.unpack_from("<BBBB", data, 54 + 4 * i) for i in range(256)]
    stride = (width + 3) // 4 * 4
    rows_equal = len(frame) == width * abs(height)
    if rows_equal:
        for y in range(abs(height)):
            # Positive height: the file stores the bottom row first.
            stored = (abs(height) - 1 - y) if height > 0 else y
            row = data[offset + stored * stride: offset + stored * stride + width]
            if row != frame[y * width:(y + 1) * width]:
                rows_equal = False
                break
    print(json.dumps({
        "magic": magic.decode("latin-1"),
        "file_size": file_size,
        "real_size": len(data),
        "offset": offset,
        "header_size": header_size,
        "width": width,
        "height": height,
        "planes": planes,
        "bits": bits,
        "compression": compression,
        "colours": used,
        "grey_palette": all(p == (i, i, i, 0) for i, p in enumerate(palette)),
        "rows_equal": rows_equal,
    }))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
