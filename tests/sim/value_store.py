"""The value store of a simulated device.

A real scanner knows each of its parameters: what kind of value it holds and
in which form it is written. The store gives the simulated devices the same
knowledge, read from the product description files the program ships
(data/json/scan/<family>/ui_descript.json), or from the small table in
device_contract.FALLBACK_ITEMS when those files are not there. Each entry has
a kind and a value; the personas take writes and answer queries through the
functions below, one set per protocol, so that a value written and read back
travels the wire in the forms the protocols use.

Kinds: "number" (RADIO, EDIT_NUM, SELT of numbers), "hex" (SELT whose numbers
are written in hexadecimal), "choice" (SELT of texts), "two_char" (a one- or
two-character code), "text" (bytes of an EDIT_CHAR), "char_code" (one
character of an STX/ETX long text, 255 ending the text), "rules" (the stored
text of the data-editing rules, bytes; see the functions at the end),
"ocr_template" (the OCR template an STX/ETX scanner keeps, bytes; empty for
none; see ocr_write). Codes given without
a description (identity values, test options, codes written that the device
did not know) are "number" for integers and "text" for strings.
"""

import json
import os
import re

import device_contract as dc
import frames

DESCRIPTION_ROOT = os.path.normpath(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "json", "scan"))

HEX_RE = re.compile(rb"^[0-9A-Fa-f]+$")
DIGITS_RE = re.compile(rb"^[+-]?[0-9]+$")
OCR_SWITCH_RE = re.compile(re.escape(dc.STX_OCR_SWITCH_TAG) + rb"([0-9A-Za-z]+)([01]);$")
OCR_TEMPLATE_RE = re.compile(re.escape(dc.STX_OCR_TEMPLATE_TAG) + rb"[0-9]+$")


class Entry:
    __slots__ = ("kind", "value")

    def __init__(self, kind, value):
        self.kind = kind
        self.value = value

    def __repr__(self):
        return "Entry(%s, %r)" % (self.kind, self.value)


def _unescape_description(text):
    """An EDIT_CHAR value of a description: escaped text ("\\\\" a backslash,
    "\\0D" a byte)."""
    return frames.unescape_text(text.encode("latin-1"))


def _items_of(family):
    """(code, kind, value) of every described item of a family, in file
    order; the fallback table when the family's file is missing."""
    path = os.path.join(DESCRIPTION_ROOT, family, "ui_descript.json")
    try:
        with open(path, encoding="utf-8") as f:
            description = json.load(f)
    except (OSError, ValueError):
        return list(dc.FALLBACK_ITEMS.get(family, []))
    out = []
    for group, subgroups in description.items():
        if group == "SELT_CHAR_LIST" or not isinstance(subgroups, dict):
            continue
        for entries in subgroups.values():
            for entry in entries if isinstance(entries, list) else []:
                for item in entry.values() if isinstance(entry, dict) else []:
                    converted = _convert_item(item)
                    if converted:
                        out.append(converted)
    return out


def _convert_item(item):
    if not isinstance(item, dict) or not isinstance(item.get("cmd"), str) or not item["cmd"]:
        return None
    kind, value, code = item.get("type"), item.get("value"), item["cmd"]
    try:
        if kind in ("RADIO", "EDIT_NUM"):
            return code, "number", int(value or 0)
        if kind == "SELT":
            value_type = item.get("valueType")
            if value_type == "str":
                return code, "choice", str(value if value is not None else "")
            return code, "hex" if value_type == "hex" else "number", int(value or 0)
        if kind == "SELT_TWO_CHAR":
            return code, "two_char", int(str(value or "0"), 16)
        if kind == "EDIT_CHAR":
            return code, "text", _unescape_description(str(value or ""))
        if kind == "CUSTOMONE":
            return code, RULES_KIND, empty_rules()
        if kind == "CUSTOMTWO":
            return code, OCR_TEMPLATE_KIND, b""
        if kind == "CUSTOMFOUR":
            return code, "text", dc.BIN_FACTORY_CUSTOM_KEYS
    except (TypeError, ValueError):
        return None
    return None  # the other custom kinds: views of the page, nothing the device keeps


def learned_entry(mark, value):
    """What a text-command write of an unknown code keeps (Store.learn)."""
    value = bytes(value)
    if mark == b"#" and DIGITS_RE.match(value):
        return Entry("number", int(value))
    return Entry("text", value)


class Store:
    """The parameters of one device by code.

    The factory configuration is what the descriptions and the device's
    identity give (before a test's own values are laid over it); the user
    default is a saved copy of the parameters, the factory configuration
    until the first save. The special sets work on these copies."""

    def __init__(self, family, seeds=None, identity=None):
        self.entries = {}
        for code, kind, value in _items_of(family) if family else []:
            if kind == "text" and code in dc.STX_LONG_TEXT_IDS:
                self._spread_long_text(code, value)
            else:
                self.entries[code] = Entry(kind, value)
        for code, value in (identity or {}).items():
            self.seed(code, value)
        self.factory = self._copy()
        for code, value in (seeds or {}).items():
            self.seed(code, value)
        self.user_default = _copy_entries(self.factory)

    def _copy(self):
        return _copy_entries(self.entries)

    def special_set(self, name):
        """Carries out a special set: "restore_factory", "save_default" or
        "restore_default". False for another name."""
        if name == "restore_factory":
            self.entries = _copy_entries(self.factory)
        elif name == "save_default":
            self.user_default = self._copy()
        elif name == "restore_default":
            self.entries = _copy_entries(self.user_default)
        else:
            return False
        return True

    def _spread_long_text(self, code, text):
        """An STX/ETX long text: one character code per id, 255 after the
        last character."""
        ids = dc.STX_LONG_TEXT_IDS[code]
        for i, code_id in enumerate(ids):
            value = text[i] if i < len(text) else 255
            self.entries[code_id] = Entry("char_code", value)

    def seed(self, code, value):
        """A value given without a description (it takes the kind of its
        Python type), or a value for a described code (converted to the
        code's kind; a text for a numeric kind is read in that kind's base)."""
        entry = self.entries.get(code)
        if entry is None:
            if isinstance(value, int):
                self.entries[code] = Entry("number", value)
            else:
                self.entries[code] = Entry("text", _as_bytes(value))
        else:
            entry.value = as_kind(entry.kind, value)

    def learn(self, code, mark, value):
        """A text-command write of a code the device does not describe: a
        string ("=") or hexadecimal digits ("X") are kept as text, anything
        else as a number when it is one."""
        self.entries[code] = learned_entry(mark, value)

    def get(self, code):
        return self.entries.get(code)

    def value(self, code):
        """The stored value of a code (None when unknown), for tests."""
        entry = self.entries.get(code)
        if entry is None:
            return None
        return entry.value.decode("latin-1") if isinstance(entry.value, bytes) else entry.value

    def dump(self):
        return {code: {"kind": e.kind, "value": e.value.hex() if isinstance(e.value, bytes) else e.value}
                for code, e in self.entries.items()}


def as_kind(kind, value):
    """A value given in a test's terms (an int, or a text read in the kind's
    base) as an entry of that kind keeps it."""
    if kind in ("number", "char_code"):
        return value if isinstance(value, int) else _number(_as_bytes(value))
    if kind in ("hex", "two_char"):
        return value if isinstance(value, int) else _number(_as_bytes(value), 16)
    if kind == "choice":
        return value if isinstance(value, str) else str(value)
    return _as_bytes(value)


def _copy_entries(entries):
    # Values are ints, strings and bytes: copying the entries is enough.
    return {code: Entry(e.kind, e.value) for code, e in entries.items()}


def _as_bytes(value):
    if isinstance(value, bytes):
        return value
    return str(value).encode("latin-1")


def _number(data, base=10):
    data = bytes(data).strip()
    if base == 16 and data[:1] in (b"x", b"X"):
        data = data[1:]
    if not data or not (HEX_RE.match(data) if base == 16 else DIGITS_RE.match(data)):
        return None
    return int(data, base) & 0xFFFFFFFF


# ---------------------------------------------------------------------------
# Text commands ("{YV:" items). mark is what frames.split_text_items gives:
# b"=" (string, unescaped), b"X" (hexadecimal digits), b"#" (anything else).


def text_write(entry, mark, value):
    """The new value of a written item, or None when the device refuses it."""
    kind = entry.kind
    if kind == "number":
        return _number(value) if mark == b"#" else None
    if kind == "hex":
        return _number(value, 16) if mark in (b"#", b"X") else None
    if kind == "two_char":
        number = _number(value, 16) if mark == b"X" else _number(value) if mark == b"#" else None
        return None if number is None or number > 0xFFFF else number
    if kind == "choice":
        return bytes(value).decode("latin-1") if mark in (b"#", b"=") else None
    if kind == "char_code":
        number = _number(value) if mark == b"#" else None
        return None if number is None or number > 255 else number
    return bytes(value) if mark in (b"=", b"#", b"X") else None  # text


def text_answer(code, entry):
    """One item of an "!{A|" answer: the form the value is written in."""
    kind, value = entry.kind, entry.value
    if kind in ("number", "char_code"):
        return code + str(value).encode("ascii")
    if kind == "hex":
        return code + (dc.TEXT_HEX_ANSWER % value).encode("ascii")
    if kind == "two_char":
        return code + (dc.TEXT_TWO_CHAR_ANSWER % value).encode("ascii")
    if kind == "choice":
        return code + value.encode("latin-1")
    return code + b"=" + frames.escape_answer_value(value)


# ---------------------------------------------------------------------------
# STX/ETX commands: code (five characters) and the value text after it.


def stx_write(entry, text):
    kind = entry.kind
    if kind == "number":
        return _number(text)
    if kind == "hex":
        return _number(text, 16)
    if kind == "two_char":
        number = _number(text, 16)
        return None if number is None or number > 0xFFFF else number
    if kind == "char_code":
        number = _number(text)
        return None if number is None or number > 255 else number
    if kind == "choice":
        return bytes(text).decode("latin-1")
    return bytes(text)


OCR_TEMPLATE_KIND = "ocr_template"


def entry_of_kind(store, kind):
    """The entry of the device's one item of that kind, or None."""
    for entry in store.entries.values():
        if entry.kind == kind:
            return entry
    return None


def is_ocr_command(body):
    """Whether an STX/ETX command body is an OCR setting command."""
    return body.startswith((dc.STX_OCR_SWITCH_TAG, dc.STX_OCR_TEMPLATE_TAG))


def ocr_write(store, body):
    """What an OCR setting command does to the store (device_contract
    STX_OCR_*): the effect that carries it out, or None when the scanner
    refuses it."""
    switch = OCR_SWITCH_RE.match(body)
    if switch:
        entry = store.get(switch.group(1).decode("ascii"))
        if entry is None or entry.kind != "number":
            return None
        return lambda: setattr(entry, "value", int(switch.group(2)))
    entry = entry_of_kind(store, OCR_TEMPLATE_KIND)
    if entry is not None and OCR_TEMPLATE_RE.match(body):
        return lambda: setattr(entry, "value", bytes(body))
    return None


def stx_answer(entry):
    """The value text of a query answer, in the form the value is written."""
    kind, value = entry.kind, entry.value
    if kind == "number":
        return str(value).encode("ascii")
    if kind == "char_code":
        return (dc.STX_CHAR_CODE_ANSWER % value).encode("ascii")
    if kind == "hex":
        return (dc.TEXT_HEX_ANSWER % value).encode("ascii")
    if kind == "two_char":
        return (dc.STX_TWO_CHAR_ANSWER % value).encode("ascii")
    if kind == "choice":
        return value.encode("latin-1")
    return bytes(value)


# ---------------------------------------------------------------------------
# 0x7E frames: the value bytes after the four code characters.


def frame_write(entry, data):
    data = bytes(data)
    kind = entry.kind
    if kind in ("number", "hex", "two_char", "char_code"):
        return _number(data)
    if kind == "text" and data[:1] == b"x" and len(data) % 2 == 1 and HEX_RE.match(data[1:]):
        return bytes.fromhex(data[1:].decode("ascii"))  # bytes spelled in hexadecimal (the custom keys)
    if not data.startswith(b"="):
        return None
    if kind == "choice":
        return data[1:].decode("latin-1")
    return data[1:]


def frame_answer(entry):
    kind, value = entry.kind, entry.value
    if kind in ("number", "hex", "two_char", "char_code"):
        return str(value).encode("ascii")
    raw = value.encode("latin-1") if kind == "choice" else bytes(value)
    return b"=" + escape_frame_value(raw)


def escape_frame_value(data):
    """A string value of a read answer: backslash doubled, bytes outside the
    printable ASCII range as a backslash and two upper-case hexadecimal
    digits."""
    out = bytearray()
    for b in data:
        if b == 0x5C:
            out += b"\\\\"
        elif 0x20 <= b <= 0x7E:
            out.append(b)
        else:
            out += b"\\%02X" % b
    return bytes(out)


# ---------------------------------------------------------------------------
# Data-editing rules (device_contract.DATA_EDIT_*): the rules item keeps the
# stored text of the four rules as bytes and answers it as it stands; a rule
# written as a command of its own replaces its Format ID's part.

RULES_KIND = "rules"


def empty_rules():
    """The stored text of a scanner without rules."""
    return dc.DATA_EDIT_TAG + b"|".join([dc.DATA_EDIT_NO_RULE] * dc.DATA_EDIT_SLOTS)


def rules_entry(store):
    """The entry of the device's rules item, or None when it has none."""
    return entry_of_kind(store, RULES_KIND)


def is_rule_command(body):
    """Whether an STX/ETX command body is a data-editing rule."""
    return bytes(body).startswith(dc.DATA_EDIT_TAG)


def _rule_head_ok(rule):
    head = rule[len(dc.DATA_EDIT_TAG):len(dc.DATA_EDIT_TAG) + 7]
    return (len(head) == 7 and 0x30 <= head[0] < 0x30 + dc.DATA_EDIT_SLOTS
            and HEX_RE.match(head[1:3]) is not None and head[3:7].isdigit())


def rules_write(stored, rule):
    """The stored text once the rule (the whole command body) is kept, or
    None when the scanner refuses it (see device_contract). A stored text
    that is not of four parts (set by a test) starts again empty."""
    rule = bytes(rule)
    if (not _rule_head_ok(rule) or len(rule) > dc.DATA_EDIT_MAX_RULE or b"|" in rule
            or any(b < 0x20 or b > 0x7E for b in rule)):
        return None
    parts = bytes(stored)[len(dc.DATA_EDIT_TAG):].split(b"|")
    if not bytes(stored).startswith(dc.DATA_EDIT_TAG) or len(parts) != dc.DATA_EDIT_SLOTS:
        parts = [dc.DATA_EDIT_NO_RULE] * dc.DATA_EDIT_SLOTS
    tag_and_format = len(dc.DATA_EDIT_TAG) + 1
    parts[rule[len(dc.DATA_EDIT_TAG)] - 0x30] = rule[tag_and_format:]
    return dc.DATA_EDIT_TAG + b"|".join(parts)
