#!/usr/bin/python3
"""Reads a saved configuration file with Python's json and prints its item
values in the form the scanner simulator's store dump uses, so that a test
compares them with what a device holds without the program's own reader:

    saved_values.py <saved file> <store dump>

The store dump ({code: {"kind", "value"}}, as the simulator's "values"
command gives it) tells each code's kind. Output: {"values": {code: {"kind",
"value"}}, "problems": [text]}; number, hex and char_code kinds as integers
(a saved number from 2^31 up is written negative), two_char from its "0x"
text, choice as text, text as the hexadecimal of its unescaped bytes ("\\\\"
a backslash, a backslash and two hexadecimal digits a byte). An entry whose
code the dump lacks or whose value does not read is a problem."""
import json
import os
import sys

# The catalogue's reading of escaped text serves here too.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "core"))
from lint_catalogue import unescape  # noqa: E402


def converted(kind, value):
    if kind in ("number", "hex", "char_code"):
        if isinstance(value, bool) or not isinstance(value, int):
            raise ValueError("not an integer")
        return value & 0xFFFFFFFF
    if kind == "two_char":
        if not isinstance(value, str) or not value.lower().startswith("0x"):
            raise ValueError("not a 0x text")
        return int(value[2:], 16)
    if kind == "choice":
        if not isinstance(value, str):
            raise ValueError("not a text")
        return value
    if kind == "text":
        raw = unescape(value) if isinstance(value, str) else None
        if raw is None:
            raise ValueError("not an escaped text")
        return raw.hex()
    raise ValueError("kind %s" % kind)


def main(saved_path, store_path):
    with open(saved_path, encoding="utf-8") as f:
        saved = json.load(f)
    with open(store_path, encoding="utf-8") as f:
        store = json.load(f)
    values, problems = {}, []
    for group, subgroups in saved.items():
        for subgroup, elements in subgroups.items():
            for element in elements:
                for name, body in element.items():
                    code = body.get("cmd")
                    where = "%s/%s/%s (%s)" % (group, subgroup, name, code)
                    if code not in store:
                        problems.append(where + ": the device keeps no such code")
                        continue
                    kind = store[code]["kind"]
                    try:
                        values[code] = {"kind": kind, "value": converted(kind, body.get("value"))}
                    except (ValueError, TypeError) as e:
                        problems.append("%s: %r does not read as %s (%s)" % (where, body.get("value"), kind, e))
    print(json.dumps({"values": values, "problems": problems}))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
