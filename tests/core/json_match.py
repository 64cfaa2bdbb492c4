#!/usr/bin/python3
"""Reads a JSON file that the program wrote with Python's json module and
compares it with an expected document given as text, types included (1 is
neither "1" nor true nor 1.0). With --sorted-keys the members of every object
in the file must also stand in ascending key order.

Usage: json_match.py [--sorted-keys] FILE EXPECTED_JSON
Exit 0 when they match; otherwise prints where they differ and exits 1.
"""
import json
import sys


def pairs(items):
    return {"__pairs__": items}


def plain(value, problems, path, sorted_keys):
    """Turns the pair lists of the file into dicts, checking key order."""
    if isinstance(value, dict) and "__pairs__" in value:
        items = value["__pairs__"]
        keys = [k for k, _ in items]
        if len(set(keys)) != len(keys):
            problems.append(f"{path}: duplicate keys {keys}")
        if sorted_keys and keys != sorted(keys):
            problems.append(f"{path}: keys not in ascending order: {keys}")
        return {k: plain(v, problems, f"{path}/{k}", sorted_keys) for k, v in items}
    if isinstance(value, list):
        return [plain(v, problems, f"{path}[{i}]", sorted_keys) for i, v in enumerate(value)]
    return value


def compare(got, want, path, problems):
    if type(got) is not type(want):
        problems.append(f"{path}: got {type(got).__name__} {got!r}, want {type(want).__name__} {want!r}")
    elif isinstance(got, dict):
        if set(got) != set(want):
            problems.append(f"{path}: keys {sorted(got)} != {sorted(want)}")
        for key in set(got) & set(want):
            compare(got[key], want[key], f"{path}/{key}", problems)
    elif isinstance(got, list):
        if len(got) != len(want):
            problems.append(f"{path}: {len(got)} elements, want {len(want)}")
        for i, (g, w) in enumerate(zip(got, want)):
            compare(g, w, f"{path}[{i}]", problems)
    elif got != want:
        problems.append(f"{path}: got {got!r}, want {want!r}")


def main(argv):
    sorted_keys = "--sorted-keys" in argv
    args = [a for a in argv if a != "--sorted-keys"]
    if len(args) != 2:
        print(__doc__)
        return 2
    with open(args[0], encoding="utf-8") as f:
        raw = json.load(f, object_pairs_hook=pairs)
    problems = []
    got = plain(raw, problems, "", sorted_keys)
    compare(got, json.loads(args[1]), "", problems)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
