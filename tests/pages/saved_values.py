#!/usr/bin/python3
"""Reads a saved configuration as Python's json module does and prints one
JSON object: each item's command code and the value the file holds for it
("cmd" -> "value", in file order; a code given twice keeps the last).

Exits 1, saying why, when the file is not a saved configuration: not an
object of groups, each an object of sub-groups, each an array of elements
that name items with "cmd", "type" and "value".
"""
import json
import sys


def main(path):
    with open(path, encoding="utf-8") as f:
        root = json.load(f)
    if not isinstance(root, dict):
        print("not an object")
        return 1
    values = {}
    for group, subgroups in root.items():
        if not isinstance(subgroups, dict):
            print("%s is not an object" % group)
            return 1
        for subgroup, elements in subgroups.items():
            if not isinstance(elements, list):
                print("%s:%s is not an array" % (group, subgroup))
                return 1
            for element in elements:
                for name, body in element.items():
                    if not isinstance(body, dict) or not {"cmd", "type", "value"} <= body.keys():
                        print("%s:%s:%s is not an entry" % (group, subgroup, name))
                        return 1
                    values[body["cmd"]] = body["value"]
    print(json.dumps(values))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
