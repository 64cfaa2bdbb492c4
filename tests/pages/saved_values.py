#!/usr/bin/python3
"""Reads a saved configuration with Python's json, so that a test checks what
a file holds without the program's own reader.

    saved_values.py <saved file>
        prints one JSON object: each item's command code and the value the
        file holds for it ("cmd" -> "value", in file order; a code given
        twice keeps the last). Exits 1, saying why, when the file is not a
        saved configuration: not an object of groups, each an object of
        sub-groups, each an array of elements that name items with "cmd",
        "type" and "value".

    saved_values.py <saved file> <store dump>
        prints the values in the form the scanner simulator's store dump
        uses. The dump ({code: {"kind", "value"}}, as the simulator's
        "values" command gives it) tells each code's kind. Output: {"values":
        {code: {"kind", "value"}}, "problems": [text]}; number, hex and
        char_code kinds as integers (a saved number from 2^31 up is written
        negative), two_char from its "0x" text, choice as text, text as the
        hexadecimal of its unescaped bytes ("\\\\" a backslash, a backslash
        and two hexadecimal digits a byte). An entry whose code the dump
        lacks or whose value does not read is a problem.
"""
import json
import os
import sys

# The catalogue's reading of escaped text serves here too.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "core"))
from lint_catalogue import unescape  # noqa: E402


def entries(root):
    """Yields (where, body) for each entry; raises ValueError naming the
    first member that is not of a saved configuration's shape."""
    if not isinstance(root, dict):
        raise ValueError("not an object")
    for group, subgroups in root.items():
        if not isinstance(subgroups, dict):
            raise ValueError("%s is not an object" % group)
        for subgroup, elements in subgroups.items():
            if not isinstance(elements, list):
                raise ValueError("%s:%s is not an array" % (group, subgroup))
            for element in elements:
                if not isinstance(element, dict):
                    raise ValueError("%s:%s has an element that is not an object" % (group, subgroup))
                for name, body in element.items():
                    if not isinstance(body, dict) or not {"cmd", "type", "value"} <= body.keys():
                        raise ValueError("%s:%s:%s is not an entry" % (group, subgroup, name))
                    yield "%s/%s/%s (%s)" % (group, subgroup, name, body["cmd"]), body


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


def main(saved_path, store_path=None):
    with open(saved_path, encoding="utf-8") as f:
        saved = json.load(f)
    try:
        found = list(entries(saved))
    except ValueError as e:
        print(e)
        return 1
    if store_path is None:
        print(json.dumps({body["cmd"]: body["value"] for _, body in found}))
        return 0
    with open(store_path, encoding="utf-8") as f:
        store = json.load(f)
    values, problems = {}, []
    for where, body in found:
        code = body["cmd"]
        if code not in store:
            problems.append(where + ": the device keeps no such code")
            continue
        kind = store[code]["kind"]
        try:
            values[code] = {"kind": kind, "value": converted(kind, body["value"])}
        except (ValueError, TypeError) as e:
            problems.append("%s: %r does not read as %s (%s)" % (where, body["value"], kind, e))
    print(json.dumps({"values": values, "problems": problems}))
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
