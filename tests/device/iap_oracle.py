#!/usr/bin/python3
"""Reference data for the IAP frame tests, built with binascii, base64,
struct and zlib from the frame and information-block layouts alone.

  image OUT SIZE [--name TEXT | --raw HEX] [--bad-crc]
      writes an image of SIZE bytes (SIZE >= 128) whose last 128 bytes are an
      information block: the Base64 of TEXT (or the raw 64 name bytes HEX),
      the words of WORDS, and the CRC in bytes 126 and 127 (wrong with
      --bad-crc)
  requests PORT:SIZE:IMAGE ...
      writes an image of SIZE bytes for the model name "NX-5800" to IMAGE
      and prints, for each, the frames the upgrade requests on that port type:
      "<case> step<S> <hex>" for steps 0, 1, 2, 3, 5, 8, 9 and 10 and
      "<case> data <hex>" for every data packet of the image in order
"""
import base64
import binascii
import struct
import sys
import zlib

WORDS = [0x01020304, 0x0A0B0C0D, 0x000000A7, 0x12345678, 0xFF0800C0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xBEEF0000]
LENGTHS = {1: 63, 2: 64, 3: 62}  # request frame length by port type


def contract_pattern():
    import os
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sim"))
    import device_contract
    return device_contract.IAP_REQUEST_PATTERN


def frame(n, command, data=b"", flag=0):
    assert len(data) <= n - 7
    f = bytearray(n)
    f[0] = 0x71
    f[1] = command
    f[2] = len(data)
    f[3:3 + len(data)] = data
    f[n - 4] = flag
    crc = binascii.crc_hqx(bytes(f[1:n - 3]), 0)
    f[n - 3] = crc & 0xFF
    f[n - 2] = crc >> 8
    f[n - 1] = 0x88
    return bytes(f)


def block(name_bytes, bad_crc=False):
    b = bytearray(name_bytes.ljust(64, b"\0")[:64]) + bytearray(struct.pack(">16I", *WORDS))
    crc = binascii.crc_hqx(bytes(b[:126]), 0)
    if bad_crc:
        crc ^= 0x0100
    b[126] = crc >> 8
    b[127] = crc & 0xFF
    return bytes(b)


def image(argv):
    out, size = argv[0], int(argv[1])
    if "--raw" in argv:
        name = bytes.fromhex(argv[argv.index("--raw") + 1])
    else:
        name = base64.b64encode(argv[argv.index("--name") + 1].encode())
    body = bytes((i * 7 + 3) & 0xFF for i in range(size - 128))
    open(out, "wb").write(body + block(name, "--bad-crc" in argv))


def requests(argv):
    pattern = contract_pattern()
    for case, item in enumerate(argv):
        port, size, path = item.split(":", 2)
        port = int(port)
        image([path, size, "--name", "NX-5800"])
        n = LENGTHS[port]
        payload = n - 9
        img = open(path, "rb").read()
        words = struct.unpack(">16I", img[-64:])
        count = (len(img) + payload - 1) // payload
        description = struct.pack(">IIHHBB", len(img), zlib.crc32(img), count & 0xFFFF, payload, words[2] & 0xFF,
                                  16) + (words[4] & 0xFFFFFF).to_bytes(3, "big")
        steps = {
            0: pattern if port == 2 else frame(n, 0x00, pattern),
            1: frame(n, 0x01),
            2: frame(n, 0x02, description),
            3: frame(n, 0x03),
            5: frame(n, 0x05),
            8: frame(n, 0x7E),
            9: frame(n, 0x7F, b"\x01"),
            10: frame(n, 0x08, b"\x01"),
        }
        for s, f in steps.items():
            print(case, "step%d" % s, f.hex())
        for i in range(count):
            chunk = img[i * payload:(i + 1) * payload]
            more = 1 if (i + 1) * payload < len(img) else 0
            print(case, "data", frame(n, 0x04, (i & 0xFFFF).to_bytes(2, "big") + chunk, more).hex())


if __name__ == "__main__":
    {"image": image, "requests": requests}[sys.argv[1]](sys.argv[2:])
