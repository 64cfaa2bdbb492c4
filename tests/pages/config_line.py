#!/usr/bin/python3
"""Parses the image window's config.ini lines and prints them as JSON:
{"lines": [{"name", "size": [w, h], "text", "header": [4 values],
"points": [[x, y] * 5]}]}. A line that does not have the expected form
ends the run with exit code 1 and the line."""
import json
import re
import sys

LINE = re.compile(r"([^:]+):\[(\d+)\*(\d+)\]\[(.*)\]\[(\d+)\]\[(\d+)\]\[(\d+)\]\[(\d+)\]"
                  r"\[((?:\[\d+,\d+\]){4})\]\[(\d+),(\d+)\]")


def main(path):
    out = []
    with open(path, encoding="latin-1", newline="") as f:
        for line in f.read().split("\n")[:-1]:
            m = LINE.fullmatch(line)
            if not m:
                print("bad line: %r" % line)
                return 1
            g = m.groups()
            points = [[int(a), int(b)] for a, b in re.findall(r"\[(\d+),(\d+)\]", g[8])]
            out.append({"name": g[0], "size": [int(g[1]), int(g[2])], "text": g[3],
                        "header": [int(v) for v in g[4:8]],
                        "points": points + [[int(g[9]), int(g[10])]]})
    print(json.dumps({"lines": out}))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
