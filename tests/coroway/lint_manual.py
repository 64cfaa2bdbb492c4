#!/usr/bin/python3
"""Checks Coroway's shipped manual and its translations.

Usage: lint_manual.py SOURCE_DIR              check the shipped files
       lint_manual.py --self-test SOURCE_DIR  break copies of them and
                                              expect every fault found

Files: data/program/json/Coroway.json and
tools/coroway/translations/Coroway_{ch,en,ru}.ts.

The manual: no duplicate member names; group and section names start with
their number ("2 ...", "2.1 ..."), and the numbers read in the order in which
Coroway lists the names (ascending by name), sections under their group's
number; section names unique across the manual; each item an object with one
member whose value is a list of codes; each code an object with one member
whose value holds a non-empty printable ASCII "cmd", "type" "DM" or "QR",
three non-empty tips and nothing else ("setFlag" a boolean, only on Data
Matrix codes). The manual has Data Matrix and QR codes and at least one
setFlag code. Each code name and each window text is translated (finished,
not empty) in the context "Common" of all three translation files.
Exit 0 when clean, 1 with one line per fault otherwise.
"""
import json
import os
import re
import shutil
import sys
import tempfile
import xml.etree.ElementTree as ET

MANUAL = "data/program/json/Coroway.json"
TS = "tools/coroway/translations/Coroway_%s.ts"
LANGS = ("ch", "en", "ru")
WINDOW_TEXTS = ("JSON file exception!", "Unable to load generated barcode image")
CODE_KEYS = {"cmd", "type", "setFlag", "tip_ch", "tip_en", "tip_ru"}
NUMBER = re.compile(r"^(\d+(?:\.\d+)*) \S")


class Pairs(list):
    """A JSON object as its members in file order."""


def number_of(name):
    m = NUMBER.match(name)
    return tuple(int(p) for p in m.group(1).split(".")) if m else None


def check_duplicates(value, path, faults):
    if isinstance(value, Pairs):
        keys = [k for k, _ in value]
        for k in sorted(set(keys)):
            if keys.count(k) > 1:
                faults.append(f"{path}: member {k!r} given {keys.count(k)} times")
        for k, v in value:
            check_duplicates(v, f"{path}/{k}", faults)
    elif isinstance(value, list):
        for i, v in enumerate(value):
            check_duplicates(v, f"{path}[{i}]", faults)


def check_numbered(names, where, parent, faults):
    """Names carry numbers whose order is the order of the names."""
    numbers = []
    for name in names:
        n = number_of(name)
        if n is None:
            faults.append(f"{where}: {name!r} does not start with its number")
            continue
        if parent is not None and (len(n) != len(parent) + 1 or n[:-1] != parent):
            faults.append(f"{where}: {name!r} is not numbered under {'.'.join(map(str, parent))}")
        numbers.append(n)
    if numbers != sorted(numbers):
        faults.append(f"{where}: the numbers do not read in the order of the names {names}")


def check_manual(path, faults):
    try:
        with open(path, encoding="utf-8") as f:
            raw = json.load(f, object_pairs_hook=Pairs)
    except (OSError, ValueError) as e:
        faults.append(f"{path}: {e}")
        return set()
    check_duplicates(raw, "", faults)
    if not isinstance(raw, Pairs) or not raw:
        faults.append(f"{path}: the root is not an object with groups")
        return set()
    names = set()
    types = set()
    flagged = 0
    sections_seen = {}
    groups = sorted(dict(raw))  # the order in which Coroway lists them
    check_numbered(groups, "groups", None, faults)
    root = dict(raw)
    for g in groups:
        if not isinstance(root[g], Pairs):
            faults.append(f"{g}: not an object of sections")
            continue
        sections = sorted(dict(root[g]))
        check_numbered(sections, g, number_of(g), faults)
        for s in sections:
            if s in sections_seen:
                faults.append(f"{g}/{s}: section name also used in {sections_seen[s]}")
            sections_seen[s] = g
            items = dict(root[g])[s]
            if not isinstance(items, list) or not items:
                faults.append(f"{g}/{s}: not a list of items")
                continue
            for i, item in enumerate(items):
                where = f"{g}/{s}[{i}]"
                if not isinstance(item, Pairs) or len(item) != 1:
                    faults.append(f"{where}: an item is an object with one member")
                    continue
                item_name, codes = item[0]
                if not isinstance(codes, list) or not codes:
                    faults.append(f"{where} {item_name!r}: not a list of codes")
                    continue
                for c, code in enumerate(codes):
                    cw = f"{where} {item_name!r}[{c}]"
                    if not isinstance(code, Pairs) or len(code) != 1 or not isinstance(code[0][1], Pairs):
                        faults.append(f"{cw}: a code is an object with one member holding an object")
                        continue
                    code_name, fields = code[0][0], dict(code[0][1])
                    names.add(code_name)
                    cw = f"{cw} {code_name!r}"
                    for k in sorted(set(fields) - CODE_KEYS):
                        faults.append(f"{cw}: unknown key {k!r}")
                    cmd = fields.get("cmd")
                    if not isinstance(cmd, str) or not cmd:
                        faults.append(f"{cw}: no cmd")
                    elif any(not 0x20 <= ord(ch) <= 0x7E for ch in cmd):
                        faults.append(f"{cw}: cmd holds characters outside printable ASCII")
                    t = fields.get("type")
                    if t not in ("DM", "QR"):
                        faults.append(f"{cw}: type {t!r} is neither \"DM\" nor \"QR\"")
                    types.add(t)
                    for tip in ("tip_ch", "tip_en", "tip_ru"):
                        if not isinstance(fields.get(tip), str) or not fields[tip].strip():
                            faults.append(f"{cw}: no {tip}")
                    if "setFlag" in fields:
                        if not isinstance(fields["setFlag"], bool):
                            faults.append(f"{cw}: setFlag is not true or false")
                        elif fields["setFlag"] and t != "DM":
                            faults.append(f"{cw}: setFlag only applies to Data Matrix codes")
                        flagged += fields["setFlag"] is True
    if not {"DM", "QR"} <= types:
        faults.append(f"{path}: the manual needs Data Matrix and QR codes")
    if not flagged:
        faults.append(f"{path}: no setFlag code")
    return names


def check_translations(source, names, faults):
    for lang in LANGS:
        path = os.path.join(source, TS % lang)
        try:
            root = ET.parse(path).getroot()
        except (OSError, ET.ParseError) as e:
            faults.append(f"{path}: {e}")
            continue
        done = {}
        for context in root.iter("context"):
            if context.findtext("name") != "Common":
                continue
            for message in context.iter("message"):
                tr = message.find("translation")
                if tr is not None and tr.get("type") not in ("unfinished", "obsolete", "vanished") \
                        and (tr.text or "").strip():
                    done[message.findtext("source")] = tr.text
        for text in sorted(names | set(WINDOW_TEXTS)):
            if text not in done:
                faults.append(f"{os.path.basename(path)}: {text!r} is not translated")


def lint(source):
    faults = []
    names = check_manual(os.path.join(source, MANUAL), faults)
    check_translations(source, names, faults)
    return faults


def self_test(source):
    """Each broken copy must be reported with the expected text."""
    with open(os.path.join(source, MANUAL), encoding="utf-8") as f:
        manual = f.read()
    cases = [
        ("duplicate section", lambda m: m.replace('"2.1 Read Mode"', '"1.1 Trigger and Scanning"'),
         "section name also used"),
        ("lower-case type", lambda m: m.replace('"type": "QR"', '"type": "qr"', 1), "neither"),
        ("missing tip", lambda m: m.replace('"tip_ru": "', '"tip_xx": "', 1), "no tip_ru"),
        ("empty cmd", lambda m: re.sub(r'"cmd": "[^"]*"', '"cmd": ""', m, count=1), "no cmd"),
        ("unnumbered group", lambda m: m.replace('"3 Wireless Sets"', '"Wireless Sets"'), "does not start"),
        ("order of numbers", lambda m: m.replace('"3 Wireless Sets"', '"10 Wireless Sets"'),
         "do not read in the order"),
        ("section under wrong group", lambda m: m.replace('"2.1 Read Mode"', '"3.9 Read Mode"'),
         "is not numbered under 2"),
        ("untranslated name", lambda m: m.replace('{"Manual Trigger":', '{"Manual Trigger!":'),
         "'Manual Trigger!' is not translated"),
        ("flag on QR", lambda m: m.replace('"type": "QR", "setFlag": false', '"type": "QR", "setFlag": true', 1),
         "only applies to Data Matrix"),
        ("duplicate member", lambda m: m.replace('"type": "DM",', '"type": "DM", "type": "DM",', 1),
         "given 2 times"),
    ]
    failures = []
    for name, breaker, expected in cases:
        broken = breaker(manual)
        if broken == manual:
            failures.append(f"{name}: the copy could not be broken")
            continue
        with tempfile.TemporaryDirectory() as tmp:
            os.makedirs(os.path.join(tmp, os.path.dirname(MANUAL)))
            with open(os.path.join(tmp, MANUAL), "w", encoding="utf-8") as f:
                f.write(broken)
            shutil.copytree(os.path.join(source, os.path.dirname(TS)), os.path.join(tmp, os.path.dirname(TS)))
            faults = lint(tmp)
        if not any(expected in fault for fault in faults):
            failures.append(f"{name}: expected a fault with {expected!r}, got {faults}")
    return failures


def main(argv):
    if argv and argv[0] == "--self-test":
        problems = self_test(argv[1])
    elif len(argv) == 1:
        problems = lint(argv[0])
    else:
        print(__doc__)
        return 2
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
