"""Decodes write commands the way a device reads them, with the scanner
simulator's wire formats (tests/sim/frames.py), which share no code with the
program.

Input: a file with one command per line, "<protocol kind> <hex bytes>".
Output (stdout): a JSON list, one object per command:
  kind 1: {"items": [[code, mark, value hex], ...]}, mark "=" (string, value
          unescaped), "X" (hexadecimal digits as written), "#" (number text),
          "?" (query) or "" (bare code)
  kind 2: {"body": hex of the bytes between STX and ETX}
  kind 4: {"type": frame type, "payload": hex}
  or {"error": text} when the command is not a well-formed one of its kind.
"""

import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sim"))
import frames  # noqa: E402


def decode(kind, data):
    if kind == 1:
        if not (data.startswith(b"{YV:") and data.endswith(b"}")) or data.count(b"}") != 1:
            return {"error": "not one text frame"}
        items = frames.split_text_items(data[4:-1])
        return {"items": [[c.decode("latin-1"), m.decode("latin-1"), v.hex()] for c, m, v in items]}
    if kind == 2:
        if len(data) < 2 or data[0] != 0x02 or data[-1] != 0x03 or b"\x02" in data[1:-1] or b"\x03" in data[1:-1]:
            return {"error": "not one STX/ETX frame"}
        return {"body": data[1:-1].hex()}
    if kind == 4:
        if not data or data[0] != 0x7E:
            return {"error": "no frame start"}
        status, n = frames.take_frame(data)
        if status != "ok" or n != len(data):
            return {"error": "frame %s (%d of %d bytes)" % (status, n, len(data))}
        frame_type, payload = frames.frame_parts(data)
        return {"type": frame_type, "payload": payload.hex()}
    return {"error": "unknown kind %d" % kind}


def main():
    out = []
    with open(sys.argv[1]) as f:
        for line in f:
            line = line.strip()
            if line:
                kind, _, hexbytes = line.partition(" ")
                out.append(decode(int(kind), bytes.fromhex(hexbytes)))
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
