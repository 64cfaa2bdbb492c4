#!/usr/bin/python3
"""Reads a Coroway manual with Python's json module and the manual's rules,
independently of the program, and compares the result with the tree the
program read (a JSON dump written by the test).

Usage: manual_oracle.py MANUAL DUMP
  DUMP: {"first": 0|1, "second": 0|1, "tree": [groups]}, a group
  {"name", "sections": [{"name", "items": [{"name", "codes": [code]}]}]},
  a code {"name", "cmd", "tip_ch", "tip_en", "tip_ru", "type", "setFlag"}.
Exit 0 when they agree; otherwise prints both and exits 1.

Rules: members of an object are taken in ascending order of their names
(sort_keys order); the one member of an item or code object is the one whose
name sorts first; array elements keep file order. A section is looked up in
its own group. Elements that are not objects, objects without members and
code values that are not objects are skipped.
"""
import json
import sys


def sorted_members(value):
    return sorted(value) if isinstance(value, dict) else []


def text(fields, key):
    v = fields.get(key)
    return v if isinstance(v, str) else ""


def code_record(name, fields):
    t = fields.get("type")
    return {
        "name": name,
        "cmd": text(fields, "cmd"),
        "tip_ch": text(fields, "tip_ch"),
        "tip_en": text(fields, "tip_en"),
        "tip_ru": text(fields, "tip_ru"),
        "type": 1 if t == "DM" else 2 if t == "QR" else 0,
        "setFlag": fields.get("setFlag") is True,
    }


def read_manual(path):
    try:
        with open(path, encoding="utf-8") as f:
            root = json.load(f)
    except (OSError, ValueError):
        return {"first": 0, "second": 0, "tree": []}
    # A root array has no members.
    tree = []
    for g in sorted_members(root):
        tree.append({"name": g, "sections": [{"name": s, "items": []} for s in sorted_members(root[g])]})
    if not tree:
        return {"first": 1, "second": 0, "tree": []}
    for group in tree:
        group_value = root[group["name"]]
        if not isinstance(group_value, dict):
            continue
        for section in group["sections"]:
            items = group_value[section["name"]]
            if not isinstance(items, list):
                continue
            for element in items:
                if not isinstance(element, dict) or not element:
                    continue
                name = min(element)
                item = {"name": name, "codes": []}
                codes = element[name] if isinstance(element[name], list) else []
                for code in codes:
                    if not isinstance(code, dict) or not code:
                        continue
                    code_name = min(code)
                    if isinstance(code[code_name], dict):
                        item["codes"].append(code_record(code_name, code[code_name]))
                section["items"].append(item)
    return {"first": 1, "second": 1, "tree": tree}


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    want = read_manual(argv[0])
    with open(argv[1], encoding="utf-8") as f:
        got = json.load(f)
    if got == want:
        return 0
    print("program read:")
    print(json.dumps(got, ensure_ascii=False, indent=1))
    print("expected:")
    print(json.dumps(want, ensure_ascii=False, indent=1))
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
