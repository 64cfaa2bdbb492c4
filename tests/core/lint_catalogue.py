#!/usr/bin/python3
"""Schema check of the product catalogue in an application folder.

Usage: lint_catalogue.py APP_DIR            check APP_DIR/json/scan
       lint_catalogue.py --self-test APP_DIR break copies of it and expect
                                             every fault to be reported

Checks every JSON file below json/scan: it parses, has no duplicate keys and
only the keys its place allows; platforms, mappings and catalogue buttons
refer to each other and to files that exist; item lists and descriptions
agree; command codes have the length and alphabet of the product's protocol
(six characters 0-9 A-Z _ for text commands, five 0-9 A-Z for STX/ETX, four
0-9 A-Z for 0x7E frames); lists are not empty; values fit their kind;
unions name items of their subgroup; custom items have their custom file
with the sub-items their page builds from (the OCR page's ten items in
order, the custom-keys page's eight, the data-editing page's rows of its
layout with heads of 17 characters, counts of two digits and mode lists that
write the operations of their group); and no file is left unreferenced. Exit
0 when clean, 1 with one line per fault otherwise.
"""
import json
import os
import re
import shutil
import sys
import tempfile

CODE_RULES = {1: re.compile(r"[0-9A-Z_]{6}"), 2: re.compile(r"[0-9A-Z]{5}"), 4: re.compile(r"[0-9A-Z]{4}")}
CUSTOM_CODE = re.compile(r"[0-9A-Z_]{1,6}")
CONFIG_TYPES = {"RADIO", "SELT_TWO_CHAR", "EDIT_NUM", "EDIT_CHAR", "SELT",
                "CUSTOMONE", "CUSTOMTWO", "CUSTOMTHREE", "CUSTOMFOUR", "CUSTOMFIVE"}
CUSTOM_FILE_TYPES = {"RADIO", "SELT_TWO_CHAR", "SELT_ONE_CHAR", "EDIT_NUM", "EDIT_CHAR", "SELT"}
# customList position of each custom kind
CUSTOM_POSITION = {"CUSTOMONE": 0, "CUSTOMTWO": 1, "CUSTOMTHREE": 2, "CUSTOMFOUR": 3, "CUSTOMFIVE": 2}
# What a custom page needs of its sub-items to build anything at all; any
# other file gives an empty page without a word. The OCR page: these ten
# items, by name and in this order (SELT items with number lists).
OCR_PAGE_ITEMS = [
    ("OCR Enable/Disable", "RADIO"), ("OCR type", "SELT"),
    ("Data type of the first row", "SELT"), ("Data Length of the first row", "EDIT_NUM"),
    ("Data type of the second row", "SELT"), ("Data Length of the second row", "EDIT_NUM"),
    ("Data type of the third row", "SELT"), ("Data Length of the third row", "EDIT_NUM"),
    ("Data type of the fourth row", "SELT"), ("Data Length of the fourth row", "EDIT_NUM"),
]
# The custom-keys page: eight items, type (SELT) and key (SELT_ONE_CHAR) of
# each of the four keys.
CUSTOM_KEYS_PAGE_TYPES = ["SELT", "SELT_ONE_CHAR"] * 4
# The data-editing page: the rows of each layout by group (mode row first,
# the Format ID group last). The New layout's file is the entry's "New"
# variant when it exists.
PREFIX_ROWS = ["Specify the first initial content", "Specify the second initial content",
               "Specify the third initial content", "Specify the fourth initial content",
               "Specify the fifth initial content", "Specify the content starting with the sixth item",
               "Specify the content starting with the seventh", "Specify the content starting with the eighth",
               "Specify the content starting with the ninth"]
FORMAT_ROWS = ["Switch Format ID", "Code ID", "Barcode character digits"]
REPLACE_ROWS = ["Replace character(s)", "Match and replace character(s) content", "Replaced character(s) content"]
DATA_EDIT_LAYOUTS = {
    False: [
        ["Cursor movement", "Number of moving characters"],
        ["Search character(s)", "Search character(s) content"],
        ["Insert character(s)", "Number of insert characters", "Insert character(s) content"],
        ["Delete character(s)", "Number of delete characters", "Delete the content that needs to be matched"],
        REPLACE_ROWS,
        ["Selected output", "Number of characters after cursor output", "Output to matching characters(s) content",
         "Specify the initial content"] + PREFIX_ROWS,
        FORMAT_ROWS,
    ],
    True: [
        ["Insert character(s)", "Specify the starting position1",
         "Specify the content of the starting position character(s)1", "Insert the same number of characters",
         "Inserted character(s)"],
        ["Delete character(s)", "Specify the starting position",
         "Specify the content of the starting position character(s)", "Number of characters deleted",
         "Specify the content of the ending position character(s)"],
        REPLACE_ROWS,
        ["Selected output", "Specify the starting position2",
         "Specify the content of the starting position character(s)2", "output character count",
         "Specify the content of the ending position character(s)2", "Specify the initial content"] + PREFIX_ROWS,
        FORMAT_ROWS,
    ],
}
# Rows holding numbers (EDIT_NUM); every other row but the lists holds text.
DATA_EDIT_NUMBERS = {"Number of moving characters", "Number of insert characters", "Number of delete characters",
                     "Number of characters after cursor output", "Specify the starting position1",
                     "Specify the starting position", "Specify the starting position2",
                     "Insert the same number of characters", "Number of characters deleted",
                     "output character count", "Barcode character digits"}
# Counts of "C1", "D1", "D2" and "F2": the scanner reads two digits.
DATA_EDIT_COUNTS = {"Number of insert characters", "Number of delete characters",
                    "Number of characters after cursor output", "Insert the same number of characters",
                    "Number of characters deleted", "output character count"}
# What a mode list writes at each position from 1 on: the basic layout's
# code (the mode row's letter and the entry's number), the New layout's
# insert and delete modes (the entry's number), output modes by position.
BASIC_MODE_CODES = [["A1", "A2", "A3", "A4"], ["B%d" % n for n in range(1, 9)], ["C1", "C2"],
                    ["D1", "D2", "D3", "D4"], ["E4", "E1"], ["F2", "F3", "F4", "F5", "F6", "F9"]]
NEW_MODE_COUNTS = [8, 10, None, 9]
ITEM_KEYS = {"type", "cmd", "tip", "visible", "read", "value", "reverse", "range", "length", "empty",
             "valueType", "list"}
VALUE_KEYS = {"value", "reverse", "range", "length", "empty", "valueType", "list"}
KEYS_BY_TYPE = {
    "RADIO": {"value", "reverse"},
    "SELT_TWO_CHAR": {"value"},
    "SELT_ONE_CHAR": {"value"},
    "EDIT_NUM": {"value", "range"},
    "EDIT_CHAR": {"value", "length", "empty"},
    "SELT": {"value", "valueType", "list"},
}
MAPPING_KEYS = {"item_path", "config_path", "table_path", "custom_path", "customList", "productImage",
                "productImage1", "model_ids"}
BUTTON_KEYS = {"buttonName", "buttonImage", "isSpecial", "productType", "productName", "detailButtons"}
DETAIL_KEYS = {"innerButtonName", "isSpecial", "productType", "items"}
DEFAULTS = ("json/scan/default/ItemData.json", "json/scan/default/ui_descript.json",
            "json/scan/default/unionCofing.json")
PNG_MAGIC = b"\x89PNG\r\n\x1a\n"


class Pairs(list):
    """A JSON object as the list of its members, in file order."""


def load_pairs(items):
    return Pairs(items)


def is_obj(v):
    return isinstance(v, Pairs)


def obj_keys(v):
    return [k for k, _ in v]


def get(v, key, default=None):
    for k, value in v:
        if k == key:
            return value
    return default


def is_int(v):
    return isinstance(v, int) and not isinstance(v, bool)


def unescape(text):
    """Bytes of an escaped text, or None when an escape is invalid."""
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            if ord(c) > 0xFF:
                return None
            out.append(ord(c))
            i += 1
        elif text[i + 1:i + 2] == "\\":
            out.append(0x5C)
            i += 2
        elif re.fullmatch(r"[0-9A-Fa-f]{2}", text[i + 1:i + 3] or ""):
            out.append(int(text[i + 1:i + 3], 16))
            i += 3
        else:
            return None
    return bytes(out)


class Linter:
    def __init__(self, app):
        self.app = app
        self.errors = []
        self.docs = {}
        self.referenced = set()
        self.new_layouts = set()

    def error(self, where, message):
        self.errors.append(f"{where}: {message}")

    # Files -----------------------------------------------------------------
    def load(self, rel):
        """Parses json/scan relative path rel (relative to the app folder)."""
        if rel in self.docs:
            return self.docs[rel]
        self.referenced.add(rel)
        path = os.path.join(self.app, rel)
        doc = None
        if not os.path.isfile(path):
            self.error(rel, "file does not exist")
        else:
            def no_duplicates(items):
                keys = [k for k, _ in items]
                for k in set(keys):
                    if keys.count(k) > 1:
                        self.error(rel, f"duplicate key {k!r}")
                return Pairs(items)
            try:
                with open(path, encoding="utf-8") as f:
                    doc = json.load(f, object_pairs_hook=no_duplicates)
            except (ValueError, UnicodeDecodeError) as e:
                self.error(rel, f"not valid JSON: {e}")
        self.docs[rel] = doc
        return doc

    def relative_path(self, where, value, kind="file"):
        if not isinstance(value, str) or not value:
            self.error(where, f"{kind} path missing or not a string")
            return None
        if value.startswith("/") or ".." in value.split("/"):
            self.error(where, f"{kind} path {value!r} must stay inside the application folder")
            return None
        return value

    def picture(self, where, rel):
        rel = self.relative_path(where, rel, "picture")
        if rel is None:
            return
        self.referenced.add(rel)
        path = os.path.join(self.app, rel)
        if not os.path.isfile(path):
            self.error(where, f"picture {rel} does not exist")
            return
        with open(path, "rb") as f:
            if f.read(8) != PNG_MAGIC:
                self.error(where, f"picture {rel} is not a PNG file")

    def allowed_keys(self, where, value, allowed, required=()):
        if not is_obj(value):
            self.error(where, "not an object")
            return False
        for k in obj_keys(value):
            if k not in allowed:
                self.error(where, f"unknown key {k!r}")
        for k in required:
            if get(value, k) is None:
                self.error(where, f"missing key {k!r}")
        return True

    # Catalogue -------------------------------------------------------------
    def run(self):
        platforms = self.check_platforms()
        mappings = self.check_mappings(platforms)
        kinds = self.check_buttons(platforms, mappings)
        for index, mapping in enumerate(mappings):
            kind = kinds.get(index)
            if kind is None:
                self.error(f"ProductConfig.json mapping {index}", "no catalogue product of a known type uses it")
                kind = 1
            self.check_product(f"ProductConfig.json mapping {index}", mapping, kind)
        default = {"item": DEFAULTS[0], "config": DEFAULTS[1], "table": DEFAULTS[2], "custom": []}
        self.check_product("default descriptions", default, 1)
        self.check_orphans()
        return self.errors

    def check_platforms(self):
        doc = self.load("json/scan/PlatformList.json")
        platforms = {}
        if doc is None or not self.allowed_keys("PlatformList.json", doc, {"platformList"}, ["platformList"]):
            return platforms
        entries = get(doc, "platformList")
        if not isinstance(entries, list) or not entries:
            self.error("PlatformList.json", "platformList is not a non-empty array")
            return platforms
        seen_products = {}
        for i, entry in enumerate(entries):
            where = f"PlatformList.json platform {i}"
            if not self.allowed_keys(where, entry, {"PlatformValue", "productList"}, ["PlatformValue", "productList"]):
                continue
            value = get(entry, "PlatformValue")
            products = get(entry, "productList")
            if not isinstance(value, str) or not value or len(value) >= 10:
                self.error(where, f"PlatformValue {value!r} must be a text of 1 to 9 characters")
                continue
            if value in platforms:
                self.error(where, f"platform {value} listed twice")
            if not isinstance(products, list) or not products:
                self.error(where, "productList is not a non-empty array")
                products = []
            for p in products:
                if not isinstance(p, str) or not p:
                    self.error(where, f"product name {p!r} is not a text")
                elif p in seen_products:
                    self.error(where, f"product {p!r} already listed under {seen_products[p]}")
                else:
                    seen_products[p] = value
            platforms[value] = [p for p in products if isinstance(p, str)]
        self.product_platform = seen_products
        return platforms

    def check_mappings(self, platforms):
        doc = self.load("json/scan/ProductConfig.json")
        mappings = []
        if doc is None or not self.allowed_keys("ProductConfig.json", doc, {"config_mappings"}, ["config_mappings"]):
            return mappings
        entries = get(doc, "config_mappings")
        if not isinstance(entries, list) or not entries:
            self.error("ProductConfig.json", "config_mappings is not a non-empty array")
            return mappings
        served = {}
        for i, entry in enumerate(entries):
            where = f"ProductConfig.json mapping {i}"
            required = ["item_path", "config_path", "table_path", "customList", "productImage", "model_ids"]
            if not self.allowed_keys(where, entry, MAPPING_KEYS, required):
                mappings.append({"item": None, "config": None, "table": None, "custom": []})
                continue
            mapping = {key: self.relative_path(where, get(entry, name)) for key, name in
                       (("item", "item_path"), ("config", "config_path"), ("table", "table_path"))}
            self.picture(where, get(entry, "productImage"))
            if get(entry, "productImage1") is not None:
                self.picture(where, get(entry, "productImage1"))
            ids = get(entry, "model_ids")
            if not isinstance(ids, list) or not ids:
                self.error(where, "model_ids is not a non-empty array")
                ids = []
            for model in ids:
                if model not in platforms:
                    self.error(where, f"model id {model!r} is no platform of PlatformList.json")
                elif model in served:
                    self.error(where, f"platform {model} is already served by mapping {served[model]}")
                else:
                    served[model] = i
            mapping["custom"] = self.check_custom_list(where, entry)
            mappings.append(mapping)
        for platform in platforms:
            if platform not in served:
                self.error("PlatformList.json", f"platform {platform} has no description mapping")
        self.served = served
        return mappings

    def check_custom_list(self, where, entry):
        custom = get(entry, "customList")
        folder = get(entry, "custom_path")
        out = []
        if not isinstance(custom, list) or len(custom) > 4:
            self.error(where, "customList is not an array of at most four entries")
            return out
        for position, name in enumerate(custom):
            if not isinstance(name, str):
                self.error(where, f"customList entry {position} is not a text")
                out.append(None)
                continue
            if not name:
                out.append(None)
                continue
            if self.relative_path(where, folder, "custom_path") is None:
                out.append(None)
                continue
            rel = f"{folder}/{name}"
            # The data-editing page reads the "New" variant beside the entry
            # when it exists (base name, "New.", complete suffix).
            if position == 0:
                base, dot, suffix = name.partition(".")
                variant = f"{folder}/{base}New.{suffix}"
                if os.path.isfile(os.path.join(self.app, variant)):
                    self.new_layouts.add(variant)
                    out.append(variant)
                    continue
            out.append(rel)
        return out

    def check_buttons(self, platforms, mappings):
        """Checks ProductList.json; returns the protocol kind of each mapping."""
        doc = self.load("json/scan/ProductList.json")
        kinds = {}
        if doc is None or not self.allowed_keys("ProductList.json", doc, {"productButtons"}, ["productButtons"]):
            return kinds
        buttons = get(doc, "productButtons")
        if not isinstance(buttons, list) or not buttons:
            self.error("ProductList.json", "productButtons is not a non-empty array")
            return kinds

        def product(where, name, product_type):
            platform = getattr(self, "product_platform", {}).get(name)
            if platform is None:
                self.error(where, f"product {name!r} is in no platform of PlatformList.json")
                return
            index = getattr(self, "served", {}).get(platform)
            if index is None:
                return
            if product_type not in (1, 2, 4):
                return
            if kinds.setdefault(index, product_type) != product_type:
                self.error(where, f"product {name!r} has type {product_type}, other products of its "
                                  f"descriptions have {kinds[index]}")

        names = set()
        for i, button in enumerate(buttons):
            where = f"ProductList.json button {i}"
            if not self.allowed_keys(where, button, BUTTON_KEYS, BUTTON_KEYS - {"productName"}):
                continue
            name = get(button, "buttonName")
            if not isinstance(name, str) or not name or name in names:
                self.error(where, f"buttonName {name!r} missing or repeated")
            names.add(name)
            self.picture(where, get(button, "buttonImage"))
            special = get(button, "isSpecial")
            product_type = get(button, "productType")
            if not isinstance(special, bool):
                self.error(where, "isSpecial is not true or false")
            if product_type not in (1, 2, 4) or not is_int(product_type):
                self.error(where, f"productType {product_type!r} is not 1, 2 or 4")
            details = get(button, "detailButtons")
            if not isinstance(details, list):
                self.error(where, "detailButtons is not an array")
                details = []
            if special is True:
                product(where, get(button, "productName"), product_type)
            elif not details:
                self.error(where, "a series button without detailButtons")
            for j, detail in enumerate(details):
                dwhere = f"{where} detail {j}"
                if not self.allowed_keys(dwhere, detail, DETAIL_KEYS, DETAIL_KEYS):
                    continue
                dtype = get(detail, "productType")
                if not isinstance(get(detail, "isSpecial"), bool):
                    self.error(dwhere, "isSpecial is not true or false")
                if dtype not in (1, 2, 4) or not is_int(dtype):
                    self.error(dwhere, f"productType {dtype!r} is not 1, 2 or 4")
                product(dwhere, get(detail, "innerButtonName"), dtype)
                items = get(detail, "items")
                if not isinstance(items, list) or not items:
                    self.error(dwhere, "items is not a non-empty array")
                    items = []
                for item in items:
                    product(dwhere, item, dtype)
        return kinds

    # Descriptions ----------------------------------------------------------
    def check_product(self, where, mapping, kind):
        item_rel, config_rel, table_rel = mapping["item"], mapping["config"], mapping["table"]
        groups = self.check_item_list(item_rel) if item_rel else None
        items = self.check_description(config_rel, groups, kind, mapping["custom"]) if config_rel and groups else None
        if table_rel:
            self.check_unions(table_rel, groups, items)

    def check_item_list(self, rel):
        doc = self.load(rel)
        if doc is None or not self.allowed_keys(rel, doc, set(obj_keys(doc)) if is_obj(doc) else set()):
            return None
        groups = {}
        if not doc:
            self.error(rel, "no groups")
        for group, subgroups in doc:
            if not isinstance(subgroups, list) or not subgroups:
                self.error(rel, f"group {group!r} has no subgroup list")
                continue
            if len(set(map(str, subgroups))) != len(subgroups):
                self.error(rel, f"group {group!r} lists a subgroup twice")
            for s in subgroups:
                if not isinstance(s, str) or not s:
                    self.error(rel, f"group {group!r}: subgroup {s!r} is not a text")
            groups[group] = [s for s in subgroups if isinstance(s, str)]
        return groups

    def check_description(self, rel, groups, kind, custom):
        doc = self.load(rel)
        if doc is None or not is_obj(doc):
            if doc is not None:
                self.error(rel, "not an object")
            return None
        subgroup_names = {s for subs in groups.values() for s in subs}
        items = {}  # subgroup name -> {item name: body}
        codes = {}
        for group, value in doc:
            if group == "SELT_CHAR_LIST":
                self.check_char_list(rel, value)
                continue
            if not is_obj(value):
                self.error(rel, f"group {group!r} is not an object")
                continue
            for subgroup, elements in value:
                where = f"{rel} {group}/{subgroup}"
                if subgroup not in subgroup_names:
                    self.error(where, "subgroup is in no group of the item list")
                if not isinstance(elements, list) or not elements:
                    self.error(where, "not a non-empty array")
                    continue
                names = items.setdefault(subgroup, {})
                for element in elements:
                    name, body = self.check_item(where, element, kind, CONFIG_TYPES, custom)
                    if name is None:
                        continue
                    if name in names:
                        self.error(where, f"item {name!r} twice in the subgroup")
                    names[name] = body
                    cmd = get(body, "cmd")
                    if cmd in codes:
                        self.error(where, f"item {name!r}: command code {cmd} already used by {codes[cmd]!r}")
                    codes[cmd] = name
        for group, subs in groups.items():
            for s in subs:
                if not items.get(s):
                    self.error(rel, f"subgroup {group}/{s} of the item list has no items")
        return items

    def check_char_list(self, rel, value):
        if not isinstance(value, list) or not value:
            self.error(rel, "SELT_CHAR_LIST is not a non-empty array")
            return
        codes = set()
        for element in value:
            if not is_obj(element) or len(element) != 1:
                self.error(rel, f"SELT_CHAR_LIST element {element!r} is not an object of one member")
                continue
            name, code = element[0]
            if not is_int(code) or not 0 <= code <= 0xFF:
                self.error(rel, f"SELT_CHAR_LIST {name!r}: code {code!r} is not a byte")
            elif code in codes:
                self.error(rel, f"SELT_CHAR_LIST: code {code} named twice")
            codes.add(code)

    def check_item(self, where, element, kind, types, custom):
        """Checks one {name: body} element; returns (name, body) or (None, None)."""
        if not is_obj(element) or len(element) != 1 or not is_obj(element[0][1]):
            self.error(where, f"element {element!r} is not an object of one item")
            return None, None
        name, body = element[0]
        where = f"{where} {name!r}"
        if not self.allowed_keys(where, body, ITEM_KEYS, ["type", "cmd"]):
            return None, None
        item_type = get(body, "type")
        cmd = get(body, "cmd")
        if item_type not in types:
            self.error(where, f"type {item_type!r} is not allowed here")
            return None, None
        rule = CODE_RULES.get(kind) if kind else CUSTOM_CODE
        if not isinstance(cmd, str) or not rule.fullmatch(cmd):
            self.error(where, f"command code {cmd!r} does not fit protocol kind {kind or 'custom'}")
        for flag in ("visible", "read", "reverse", "empty"):
            if get(body, flag) is not None and not isinstance(get(body, flag), bool):
                self.error(where, f"{flag} is not true or false")
        tip = get(body, "tip")
        if tip is not None and not isinstance(tip, str):
            self.error(where, "tip is not a text")
        if item_type in KEYS_BY_TYPE:
            for k in obj_keys(body):
                if k in VALUE_KEYS and k not in KEYS_BY_TYPE[item_type]:
                    self.error(where, f"key {k!r} does not belong to {item_type}")
            self.check_value(where, item_type, body)
        else:
            for k in obj_keys(body):
                if k in VALUE_KEYS:
                    self.error(where, f"a {item_type} item takes no {k!r}")
            position = CUSTOM_POSITION[item_type]
            entry = custom[position] if position < len(custom) else None
            if entry is None:
                self.error(where, f"{item_type} needs customList entry {position}")
            else:
                self.check_custom_file(entry, name, item_type)
        if isinstance(tip, str):
            allowed = 3 if item_type == "EDIT_NUM" and (get(body, "range") or [0, 0])[-1] else 1
            for n in re.findall(r"%(\d+)", tip):
                if not 1 <= int(n) <= allowed:
                    self.error(where, f"tip placeholder %{n} has no value (at most %{allowed})")
        return name, body

    def check_value(self, where, item_type, body):
        value = get(body, "value")
        if item_type == "RADIO":
            if value not in (None, 0, 1) or isinstance(value, bool):
                self.error(where, f"RADIO value {value!r} is not 0 or 1")
        elif item_type in ("SELT_TWO_CHAR", "SELT_ONE_CHAR"):
            limit = 0xFFFF if item_type == "SELT_TWO_CHAR" else 0xFF
            if not isinstance(value, str) or not re.fullmatch(r"(0[xX])?[0-9A-Fa-f]+", value) \
                    or int(value, 16) > limit:
                self.error(where, f"{item_type} value {value!r} is not hexadecimal up to {limit:#x}")
        elif item_type == "EDIT_NUM":
            rng = get(body, "range")
            if not isinstance(rng, list) or len(rng) != 2 or not all(is_int(v) and 0 <= v <= 0xFFFFFFFF for v in rng):
                self.error(where, f"range {rng!r} is not two unsigned numbers")
                rng = [0, 0]
            low, high = rng
            if high and low > high:
                self.error(where, f"range {rng!r} is empty")
            if not is_int(value) or value < low or (high and value > high) or value > 0xFFFFFFFF:
                self.error(where, f"EDIT_NUM value {value!r} is outside its range {rng!r}")
        elif item_type == "EDIT_CHAR":
            length = get(body, "length", 32)
            if not is_int(length) or not 0 <= length <= 32:
                self.error(where, f"length {length!r} is not 0 to 32")
                length = 32
            data = unescape(value) if isinstance(value, str) else None
            if data is None:
                self.error(where, f"EDIT_CHAR value {value!r} is not a valid escaped text")
            elif len(data) > length:
                self.error(where, f"EDIT_CHAR value {value!r} is longer than {length} bytes")
            elif not data and get(body, "empty") is False:
                self.error(where, "an empty default for an item that refuses empty texts")
        elif item_type == "SELT":
            value_type = get(body, "valueType")
            if value_type not in (None, "str", "hex"):
                self.error(where, f"valueType {value_type!r} is not str or hex")
            choices = get(body, "list")
            if not isinstance(choices, list) or not choices:
                self.error(where, "list is not a non-empty array")
                return
            values, names = [], set()
            for choice in choices:
                if not is_obj(choice) or len(choice) != 1:
                    self.error(where, f"choice {choice!r} is not an object of one member")
                    continue
                name, v = choice[0]
                if name in names:
                    self.error(where, f"choice {name!r} twice")
                names.add(name)
                ok = isinstance(v, str) if value_type == "str" else is_int(v) and 0 <= v <= 0xFFFFFFFF
                if not ok:
                    self.error(where, f"choice {name!r} has a value {v!r} of the wrong kind")
                values.append(v)
            if value not in values or isinstance(value, bool):
                self.error(where, f"SELT value {value!r} is not one of the choices")

    def check_custom_file(self, rel, name, item_type):
        doc = self.load(rel)
        if doc is None:
            return
        if not is_obj(doc):
            self.error(rel, "not an object")
            return
        elements = get(doc, name)
        if not isinstance(elements, list) or not elements:
            self.error(rel, f"no non-empty array for the item {name!r}")
            return
        if getattr(self, "_custom_seen", None) is None:
            self._custom_seen = set()
        if (rel, name) in self._custom_seen:
            return
        self._custom_seen.add((rel, name))
        names = set()
        found = []
        for element in elements:
            item, body = self.check_item(f"{rel} {name}", element, None, CUSTOM_FILE_TYPES, [])
            if item in names:
                self.error(rel, f"{name}: item {item!r} twice")
            names.add(item)
            found.append((item, body))
        self.check_page_items(f"{rel} {name}", item_type, found)
        if item_type == "CUSTOMONE":
            self.check_data_editing(f"{rel} {name}", found, rel in self.new_layouts)

    def check_data_editing(self, where, found, new_layout):
        """The data-editing page builds only from the rows of its layout, and
        the rows must not let it write a malformed rule."""
        layout = DATA_EDIT_LAYOUTS[new_layout]
        wanted = [n for group in layout for n in group]
        names = [n for n, _ in found]
        if sorted(names) != sorted(wanted):
            missing = sorted(set(wanted) - set(names))
            extra = sorted(set(names) - set(wanted))
            self.error(where, f"the data-editing page ({'New' if new_layout else 'basic'} layout) needs "
                              f"exactly its {len(wanted)} rows; missing {missing}, not its own {extra}")
            return
        body = {n: b for n, b in found}

        def numbers(name):
            """The values of a list of numbers, or None after an error."""
            b = body[name]
            if get(b, "type") != "SELT" or get(b, "valueType") is not None:
                self.error(where, f"{name!r} must be a SELT list of numbers")
                return None
            return [v for choice in get(b, "list") or [] for _, v in choice]

        for name in wanted:
            kind = get(body[name], "type")
            if name in DATA_EDIT_NUMBERS and kind != "EDIT_NUM":
                self.error(where, f"{name!r} must be EDIT_NUM, not {kind!r}")
            elif name not in DATA_EDIT_NUMBERS and name not in FORMAT_ROWS and \
                    name not in [g[0] for g in layout] and kind != "EDIT_CHAR":
                self.error(where, f"{name!r} must be EDIT_CHAR, not {kind!r}")
        # The head: Format ID 1 digit (the list positions 0 to 3), Code ID 2
        # hexadecimal digits, length 4 digits.
        formats = numbers("Switch Format ID")
        if formats is not None and formats != [0, 1, 2, 3]:
            self.error(where, f"'Switch Format ID' must list the numbers 0, 1, 2, 3 in this order, not {formats}")
        codes = numbers("Code ID")
        if codes is not None and any(v > 0xFF for v in codes):
            self.error(where, f"'Code ID' values must fit two hexadecimal digits, not {codes}")
        for name in DATA_EDIT_COUNTS | {"Barcode character digits"}:
            if name not in body or get(body[name], "type") != "EDIT_NUM":
                continue
            limit = 9999 if name == "Barcode character digits" else 99
            rng = get(body[name], "range") or [0, 0]
            if not (isinstance(rng, list) and len(rng) == 2 and all(is_int(v) for v in rng)) or \
                    not 0 < rng[1] <= limit:
                self.error(where, f"{name!r} must have a range ending at 1 to {limit}, not {rng}")
        # The mode lists.
        for g, group in enumerate(layout[:-1]):
            values = numbers(group[0])
            if values is None:
                continue
            if get(body[group[0]], "value") != values[0]:
                self.error(where, f"{group[0]!r} must start at its first entry (no operation)")
            if not new_layout:
                code = get(body[group[0]], "cmd")
                written = [f"{code}{v}" for v in values[1:]]
                if written != BASIC_MODE_CODES[g]:
                    self.error(where, f"{group[0]!r} writes {written}, not {BASIC_MODE_CODES[g]}")
            elif group == REPLACE_ROWS:
                code = get(body[group[0]], "cmd")
                written = [f"{code}{v}" for v in values[1:]]
                if written != BASIC_MODE_CODES[4]:
                    self.error(where, f"{group[0]!r} writes {written}, not {BASIC_MODE_CODES[4]}")
            else:
                modes = NEW_MODE_COUNTS[g]
                by_value = group[0] != "Selected output"
                chosen = values[1:] if by_value else list(range(1, len(values)))
                if any(not 1 <= m <= modes for m in chosen):
                    self.error(where, f"{group[0]!r} chooses modes {chosen}, outside 1 to {modes}")

    def check_page_items(self, where, item_type, found):
        """The sub-items a custom page builds from (name and body per element,
        None for an element that is not an item)."""
        types = [get(body, "type") if body is not None else None for _, body in found]
        if item_type == "CUSTOMTWO":
            if [n for n, _ in found] != [n for n, _ in OCR_PAGE_ITEMS]:
                self.error(where, "the OCR page needs exactly the items " +
                           ", ".join(repr(n) for n, _ in OCR_PAGE_ITEMS) + " in this order")
                return
            for (item, body), (_, wanted) in zip(found, OCR_PAGE_ITEMS):
                if get(body, "type") != wanted:
                    self.error(where, f"OCR page item {item!r} must be {wanted}, not {get(body, 'type')!r}")
                elif wanted == "SELT" and get(body, "valueType") is not None:
                    self.error(where, f"OCR page item {item!r} needs a list of numbers")
        elif item_type == "CUSTOMFOUR":
            if types != CUSTOM_KEYS_PAGE_TYPES:
                self.error(where, "the custom-keys page needs eight items alternating SELT and "
                                  f"SELT_ONE_CHAR (type and key of keys 1 to 4), not {types}")

    def check_unions(self, rel, groups, items):
        doc = self.load(rel)
        if doc is None or groups is None or items is None:
            return
        if not is_obj(doc):
            self.error(rel, "not an object")
            return
        for group, subs in doc:
            if group not in groups:
                self.error(rel, f"group {group!r} is not in the item list")
                continue
            if not is_obj(subs):
                self.error(rel, f"group {group!r} is not an object")
                continue
            for subgroup, entries in subs:
                where = f"{rel} {group}/{subgroup}"
                if subgroup not in groups[group]:
                    self.error(where, "subgroup is not in this group of the item list")
                    continue
                if not isinstance(entries, list) or not entries:
                    self.error(where, "not a non-empty array")
                    continue
                known = items.get(subgroup, {})
                for entry in entries:
                    self.check_union(where, entry, known)

    def check_union(self, where, entry, known):
        if not is_obj(entry):
            self.error(where, "union entry is not an object")
            return
        for k in obj_keys(entry):
            if k not in ("type", "configs") and not re.fullmatch(r"possibility\d", k):
                self.error(where, f"unknown key {k!r}")
        union_type = get(entry, "type")
        configs = get(entry, "configs")
        counts = {"MAXMINVALUE": 2, "THREEINTER": 3, "TWOINTER_R": 2}
        if union_type not in counts:
            self.error(where, f"union type {union_type!r} is unknown")
            return
        if not isinstance(configs, list) or len(configs) != counts[union_type]:
            self.error(where, f"{union_type} needs {counts[union_type]} item names")
            return
        types = []
        for name in configs:
            body = known.get(name)
            if body is None:
                self.error(where, f"{union_type} names {name!r}, which is no item of this subgroup")
                return
            types.append(get(body, "type"))
        if union_type == "MAXMINVALUE" and types != ["EDIT_NUM", "EDIT_NUM"]:
            self.error(where, f"MAXMINVALUE joins two EDIT_NUM items, not {types}")
        if union_type == "TWOINTER_R" and types[0] != "RADIO":
            self.error(where, f"TWOINTER_R begins with a RADIO item, not {types[0]}")
        if union_type == "THREEINTER":
            selector = known[configs[0]]
            if types[0] != "SELT" or get(selector, "valueType") is not None:
                self.error(where, "THREEINTER begins with a SELT item of numbers")
                return
            values = sorted(v for c in get(selector, "list") for _, v in c)
            possibilities = sorted(k for k in obj_keys(entry) if k.startswith("possibility"))
            if possibilities != [f"possibility{n}" for n in range(len(values))] or values != list(range(len(values))):
                self.error(where, f"THREEINTER needs possibility0 to possibility{len(values) - 1} for the "
                                  f"selector values {values}")
            for k in possibilities:
                p = get(entry, k)
                if not (isinstance(p, list) and len(p) == 4 and isinstance(p[0], bool) and isinstance(p[1], str)
                        and isinstance(p[2], bool) and isinstance(p[3], str)):
                    self.error(where, f"{k} is not [true/false, text, true/false, text]")

    def check_orphans(self):
        scan = os.path.join(self.app, "json", "scan")
        for folder, _, files in os.walk(scan):
            for f in files:
                rel = os.path.relpath(os.path.join(folder, f), self.app)
                if rel not in self.referenced:
                    self.error(rel, "no catalogue entry refers to this file")


def lint(app):
    return Linter(app).run()


# Self-test: each fault is made in a fresh copy and must be reported.
def mutations():
    def item_body(doc, group, subgroup, index):
        return get(get(doc, group), subgroup)[index][0][1]

    def set_key(obj, key, value):
        for i, (k, _) in enumerate(obj):
            if k == key:
                obj[i] = (key, value)
                return
        obj.append((key, value))

    def del_key(obj, key):
        obj[:] = [(k, v) for k, v in obj if k != key]

    def swap(array, i, j):
        array[i], array[j] = array[j], array[i]

    def rename(element, name):
        element[0] = (name, element[0][1])

    L = "json/scan/larkspur/ui_descript.json"
    H = "json/scan/heron/ui_descript.json"
    W = "json/scan/wireless/ui_descript.json"
    return [
        ("text code of seven characters", L, lambda d: set_key(item_body(d, "Beeper and Indicator", "Beeper", 0), "cmd", "BEPENA1"),
         "does not fit protocol kind 1"),
        ("lower-case text code", L, lambda d: set_key(item_body(d, "Beeper and Indicator", "Beeper", 0), "cmd", "bepena"),
         "does not fit protocol kind 1"),
        ("STX code of six characters", H, lambda d: set_key(item_body(d, "Sound and Light", "Beeper", 0), "cmd", "31A2AX"),
         "does not fit protocol kind 2"),
        ("frame code with underscore", W, lambda d: set_key(item_body(d, "Scan Settings", "Scanning", 0), "cmd", "BP_D"),
         "does not fit protocol kind 4"),
        ("unknown item key", L, lambda d: set_key(item_body(d, "Beeper and Indicator", "Beeper", 0), "colour", "red"),
         "unknown key 'colour'"),
        ("custom kind in a custom-less product", L,
         lambda d: set_key(item_body(d, "Beeper and Indicator", "Beeper", 0), "type", "CUSTOMONE") or
         del_key(item_body(d, "Beeper and Indicator", "Beeper", 0), "value"),
         "CUSTOMONE needs customList entry 0"),
        ("empty SELT list", L, lambda d: set_key(item_body(d, "Beeper and Indicator", "Beeper", 1), "list", []),
         "list is not a non-empty array"),
        ("SELT value not listed", L, lambda d: set_key(item_body(d, "Beeper and Indicator", "Beeper", 1), "value", 9),
         "is not one of the choices"),
        ("EDIT_NUM outside range", L, lambda d: set_key(item_body(d, "Beeper and Indicator", "Beeper", 3), "value", 400),
         "outside its range"),
        ("text longer than the field", L, lambda d: set_key(item_body(d, "Data Formatting", "Prefix and Suffix", 1), "length", 40),
         "length 40 is not 0 to 32"),
        ("invalid escape", L, lambda d: set_key(item_body(d, "Data Formatting", "Terminator", 2), "value", "\\0"),
         "not a valid escaped text"),
        ("tip placeholder without value", L,
         lambda d: set_key(item_body(d, "Beeper and Indicator", "Beeper", 0), "tip", "%1 or %2"),
         "tip placeholder %2 has no value"),
        ("subgroup without items", "json/scan/larkspur/ItemData.json",
         lambda d: get(d, "Symbologies").append("PDF417"), "subgroup Symbologies/PDF417 of the item list has no items"),
        ("empty product list", "json/scan/PlatformList.json",
         lambda d: set_key(get(d, "platformList")[0], "productList", []), "productList is not a non-empty array"),
        ("missing picture", "json/scan/ProductConfig.json",
         lambda d: set_key(get(d, "config_mappings")[0], "productImage", "json/scan/image/none.png"),
         "picture json/scan/image/none.png does not exist"),
        ("missing custom file", "json/scan/ProductConfig.json",
         lambda d: set_key(get(d, "config_mappings")[1], "customList", ["DataEdit.json", "Ocr2.json", "ControlTable.json", ""]),
         "json/scan/custom/Ocr2.json: file does not exist"),
        ("unknown platform id", "json/scan/ProductConfig.json",
         lambda d: get(get(d, "config_mappings")[0], "model_ids").append("NOPE"), "model id 'NOPE' is no platform"),
        ("catalogue product without platform", "json/scan/ProductList.json",
         lambda d: get(get(get(d, "productButtons")[0], "detailButtons")[0], "items").append("Larkspur X"),
         "product 'Larkspur X' is in no platform"),
        ("union names an item of another subgroup", "json/scan/larkspur/unionConfig.json",
         lambda d: set_key(get(get(d, "Symbologies"), "Code 128")[0], "configs",
                           ["Code 128 Minimum Length", "QR Code Maximum Length"]),
         "which is no item of this subgroup"),
        ("THREEINTER without a possibility", "json/scan/larkspur/unionConfig.json",
         lambda d: del_key(get(get(d, "Scan Mode"), "Trigger Mode")[0], "possibility3"),
         "THREEINTER needs possibility0 to possibility3"),
        ("wrong custom item kind", "json/scan/custom/CustomKeys.json",
         lambda d: set_key(get(d, "Custom Keys")[1][0][1], "type", "CUSTOMTWO"), "type 'CUSTOMTWO' is not allowed here"),
        ("OCR items in another order", "json/scan/custom/Ocr.json",
         lambda d: swap(get(d, "OCR Template"), 2, 3), "the OCR page needs exactly the items"),
        ("OCR item renamed", "json/scan/custom/Ocr.json",
         lambda d: rename(get(d, "OCR Template")[1], "OCR Type"), "the OCR page needs exactly the items"),
        ("OCR length of another kind", "json/scan/custom/Ocr.json",
         lambda d: set_key(get(d, "OCR Template")[5][0][1], "type", "SELT_ONE_CHAR"),
         "OCR page item 'Data Length of the second row' must be EDIT_NUM"),
        ("OCR data type as a text list", "json/scan/custom/Ocr.json",
         lambda d: set_key(get(d, "OCR Template")[4][0][1], "valueType", "str"),
         "OCR page item 'Data type of the second row' needs a list of numbers"),
        ("seven custom keys", "json/scan/custom/CustomKeys.json",
         lambda d: get(d, "Custom Keys").pop(), "the custom-keys page needs eight items"),
        ("custom keys out of step", "json/scan/custom/CustomKeys.json",
         lambda d: swap(get(d, "Custom Keys"), 2, 3), "the custom-keys page needs eight items"),
        ("position-2 file without the date-and-time item", "json/scan/custom/ControlTable.json",
         lambda d: del_key(d, "Date and Time Synchronization"),
         "no non-empty array for the item 'Date and Time Synchronization'"),
        ("position-2 file without the control-table item", "json/scan/custom/ControlTable.json",
         lambda d: del_key(d, "Control Character Table"),
         "no non-empty array for the item 'Control Character Table'"),
        ("data-editing row missing", "json/scan/custom/DataEdit.json",
         lambda d: get(d, "Data Editing Rules").pop(3), "the data-editing page (basic layout) needs exactly its 29 rows"),
        ("data-editing row of the other layout", "json/scan/custom/DataEditProNew.json",
         lambda d: rename(get(d, "Data Editing Rules")[1], "Number of moving characters"),
         "the data-editing page (New layout) needs exactly its 31 rows"),
        ("Format IDs out of order", "json/scan/custom/DataEdit.json",
         lambda d: swap(get(get(d, "Data Editing Rules")[26][0][1], "list"), 1, 2),
         "'Switch Format ID' must list the numbers 0, 1, 2, 3 in this order"),
        ("Code ID of three digits", "json/scan/custom/DataEditProNew.json",
         lambda d: get(get(d, "Data Editing Rules")[29][0][1], "list").append(Pairs([("Wide", 256)])),
         "'Code ID' values must fit two hexadecimal digits"),
        ("barcode length without bound", "json/scan/custom/DataEdit.json",
         lambda d: set_key(get(d, "Data Editing Rules")[28][0][1], "range", [0, 0]),
         "'Barcode character digits' must have a range ending at 1 to 9999"),
        ("count of three digits", "json/scan/custom/DataEditProNew.json",
         lambda d: set_key(get(d, "Data Editing Rules")[8][0][1], "range", [0, 100]),
         "'Number of characters deleted' must have a range ending at 1 to 99"),
        ("basic mode that writes no operation", "json/scan/custom/DataEdit.json",
         lambda d: get(get(d, "Data Editing Rules")[0][0][1], "list").append(Pairs([("Jump", 5)])),
         "'Cursor movement' writes ['A1', 'A2', 'A3', 'A4', 'A5']"),
        ("New delete mode beyond the table", "json/scan/custom/DataEditProNew.json",
         lambda d: get(get(d, "Data Editing Rules")[5][0][1], "list").__setitem__(2, Pairs([("Far", 11)])),
         "'Delete character(s)' chooses modes"),
        ("content row of another kind", "json/scan/custom/DataEdit.json",
         lambda d: set_key(get(d, "Data Editing Rules")[3][0][1], "type", "EDIT_NUM") or
         del_key(get(d, "Data Editing Rules")[3][0][1], "length") or
         del_key(get(d, "Data Editing Rules")[3][0][1], "empty") or
         set_key(get(d, "Data Editing Rules")[3][0][1], "value", 0),
         "'Search character(s) content' must be EDIT_CHAR"),
        ("unreferenced file", "json/scan/larkspur/spare.json", None, "no catalogue entry refers to this file"),
    ]


def dump(value):
    if isinstance(value, Pairs):
        return "{" + ", ".join(json.dumps(k) + ": " + dump(v) for k, v in value) + "}"
    if isinstance(value, list):
        return "[" + ", ".join(dump(v) for v in value) + "]"
    return json.dumps(value)


def self_test(app):
    failures = []
    if lint(app):
        failures.append("the shipped catalogue itself does not pass")
    for name, rel, change, expected in mutations():
        with tempfile.TemporaryDirectory() as tmp:
            copy_app = os.path.join(tmp, "app")
            shutil.copytree(os.path.join(app, "json", "scan"), os.path.join(copy_app, "json", "scan"))
            path = os.path.join(copy_app, rel)
            if change is None:
                with open(path, "w") as f:
                    f.write("{}")
            else:
                with open(path, encoding="utf-8") as f:
                    doc = json.load(f, object_pairs_hook=load_pairs)
                change(doc)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(dump(doc))
            errors = lint(copy_app)
            if not any(expected in e for e in errors):
                failures.append(f"{name}: expected {expected!r}, got {errors}")
    for f in failures:
        print("SELF-TEST FAILED:", f)
    print(f"lint self-test: {len(failures)} problem(s) with {len(mutations())} planted faults")
    return 1 if failures else 0


def main(argv):
    if len(argv) == 2 and argv[0] == "--self-test":
        return self_test(argv[1])
    if len(argv) != 1:
        print(__doc__)
        return 2
    errors = lint(argv[0])
    for e in errors:
        print(e)
    print(f"catalogue lint: {len(errors)} fault(s)")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
