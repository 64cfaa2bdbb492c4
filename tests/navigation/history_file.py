#!/usr/bin/python3
"""Reads a history.json as Python's json module does and prints one line per
entry: productName|portName|portType|portPID|portVID|openTime|productType|deviceID.

Exits 1, saying why, when the file is not a history: no "histroyList" array,
more than four entries, or a number field that is not a string of decimal
digits.
"""
import json
import sys

NUMBERS = ("portType", "portPID", "portVID", "openTime", "productType", "compoistType")
TEXTS = ("productName", "portName", "platform", "deviceID")


def main(path):
    with open(path, encoding="utf-8") as f:
        root = json.load(f)
    entries = root.get("histroyList") if isinstance(root, dict) else None
    if not isinstance(entries, list):
        print("no histroyList array")
        return 1
    if len(entries) > 4:
        print("%d entries" % len(entries))
        return 1
    for entry in entries:
        for key in NUMBERS:
            value = entry.get(key)
            if not isinstance(value, str) or not value.isdigit() or not value.isascii():
                print("%s is %r" % (key, value))
                return 1
        for key in TEXTS:
            if not isinstance(entry.get(key), str):
                print("%s is %r" % (key, entry.get(key)))
                return 1
        print("|".join(entry[k] for k in ("productName", "portName", "portType", "portPID", "portVID",
                                           "openTime", "productType", "deviceID")))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
