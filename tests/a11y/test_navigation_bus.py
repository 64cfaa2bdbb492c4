#!/usr/bin/python3
"""What a screen reader finds of the navigation, the tab bar, the recent
products and the popups, read from the accessibility bus while the real
program runs (real keys and clicks where a user would use them), in the
session's language:

- a device page's navigation lists hold exactly the sub-groups, named; a
  row's press opens its sub-group as a click does; the arrow keys, Home and
  End announce the row that is current; the rows of a page behind the home
  page are not showing;
- recent products: units of one product whose items read alike (another
  unit with a serial number, two without) are told apart by their
  descriptions;
- the series page's variant list is named, its rows are announced as the
  arrow keys move, a row's press opens the variant's page, and every row,
  also one whose name is a single word longer than the list is wide, lies
  within the list;
- the tab bar: the open page's tab is the one selected and checked, also
  among offline tabs after a click; each close button says which page it
  closes and is described in plain words (the unit of a device tab, else
  what its tip says), and no description anywhere is a tip's markup;
- two units of one product open side by side: their tabs and close buttons
  read alike, and their descriptions tell the units apart;
- the Settings popup's zoom steps are named and pressable; after a language
  change the close buttons and a recent product's "Delete from history"
  speak the new language; a recent product goes with its action and with
  the Delete key, which leaves the focus on the next recent product.
"""

import json
import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import device_page  # noqa: E402
from device_page import showing  # noqa: E402
from live_bus import (LANGUAGES, Texts, action_descriptions, action_names, children, describe,  # noqa: E402
                      do_action, find, find_all, named, role)

S = None
PAGE = None
DEVICE = device_page.PRODUCT


def units():
    """The history the program starts with: units of the simulated
    scanner's product that its own item will read exactly like (same name,
    port caption and day): another unit with a serial number and two
    without one, each on its own HID node."""
    now = str(int(time.time()))

    def unit(node, serial):
        return {"productName": DEVICE, "portName": "/dev/hidraw%d" % node, "portType": "1", "portPID": "1",
                "portVID": "13547", "platform": "", "deviceID": serial, "openTime": now, "productType": "1",
                "compoistType": "0"}

    return [unit(41, "NX58K0002"), unit(42, ""), unit(43, "")]


# A variant whose name is one word, longer than the variant list is wide.
LONG_VARIANT = "LarkspurL100HDExtendedRangeIndustrialHighDensityVariantForDPMCodes"


def add_long_variant(app):
    """The catalogue of the program's folder with LONG_VARIANT as the
    Larkspur L100's third variant."""
    path = os.path.join(app, "json", "scan", "ProductList.json")
    with open(path) as f:
        catalogue = json.load(f)
    for series in catalogue["productButtons"]:
        for product in series.get("detailButtons", []):
            if product["innerButtonName"] == "Larkspur L100":
                product["items"].append(LONG_VARIANT)
    with open(path, "w") as f:
        json.dump(catalogue, f, indent=2)


def setUpModule():
    global S, PAGE
    S, PAGE = device_page.start("navigation-bus", history=units(), prepare=add_long_variant)


def tearDownModule():
    S.close()


def rows(lst):
    """The rows a user can choose (test_a_rows_are_the_named_subgroups
    checks that there are no others)."""
    return [row for row in children(lst) if row.name]


def has(obj, state):
    return obj.getState().contains(state)


def selected(obj):
    return has(obj, S.pyatspi.STATE_SELECTED)


def press_and_wait(obj, condition, what):
    do_action(obj, "Press")
    return S.wait(condition, what)


def history():
    """history.json's entries, newest first."""
    with open(os.path.join(S.program_dir, "config", "history.json")) as f:
        return json.load(f)["histroyList"]


def unit_text(entry, tr):
    """What tells an entry's unit from another of its product."""
    if entry["deviceID"]:
        return tr("Serial number: %1").replace("%1", entry["deviceID"])
    return tr("Port: %1").replace("%1", entry["portName"])


def recent_items():
    """The recent products shown, in screen order."""
    return sorted(find_all(PAGE.app, lambda o: role(o) == "push button" and "Delete from history" in action_names(o)
                           and showing(o)), key=lambda o: S.extents(o)[1::-1])


def recent(name, description=None):
    for item in recent_items():
        if item.name.startswith(name + ", ") and (description is None or item.description == description):
            return item
    return None


def home():
    press_and_wait(find(PAGE.app, named("push button", S.tr("Home"))),
                   lambda: showing(find(PAGE.app, named("label", S.tr("DETECTED DEVICES")))), "the home page")


class RecentUnits(unittest.TestCase):
    def test_units_of_one_product_are_told_apart(self):
        home()
        entries = history()
        self.assertEqual([e["productName"] for e in entries], [DEVICE] * 4, "the page's unit and the three before")
        items = S.wait(lambda: len(recent_items()) == 4 and recent_items(), "four recent products")
        # Product and port read the same for all four, and the date too but
        # across midnight: that is the point.
        self.assertEqual(len({item.name.rsplit(", ", 1)[0] for item in items}), 1, [item.name for item in items])
        self.assertEqual([item.description for item in items], [unit_text(e, S.tr) for e in entries])
        self.assertEqual(len({item.description for item in items}), 4)


class NavigationLists(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The group with the most sub-groups, opened by its header's press.
        cls.group = max(PAGE.groups, key=lambda name: PAGE.groups[name][1].childCount)
        cls.header, cls.list = PAGE.groups[cls.group]
        device_page.set_open(S, cls.group, cls.header, cls.list, True)

    def test_a_rows_are_the_named_subgroups(self):
        for name, (_, lst) in PAGE.groups.items():
            names = [r.name for r in children(lst)]
            self.assertNotIn("", names, "%s lists unnamed rows: %s" % (name, names))
            for row in children(lst):
                self.assertEqual(role(row), "list item")
                self.assertIn("Press", action_names(row), "%s has no press" % describe(row))
        self.assertGreaterEqual(self.list.childCount, 2, "no group with two sub-groups to move between")

    def test_b_press_opens_the_subgroup_as_a_click_does(self):
        first, second = rows(self.list)[:2]
        opened = S.wait(lambda: PAGE.editor(), "the editor to show the group's remembered sub-group")
        S.click(second)
        clicked = S.wait(lambda: PAGE.editor() != opened and PAGE.editor(), "a click on %s" % second.name)
        press_and_wait(first, lambda: PAGE.editor() == opened, "the press on %s to show it again" % first.name)
        press_and_wait(second, lambda: PAGE.editor() == clicked,
                       "the press on %s to show what the click showed" % second.name)
        self.assertTrue(selected(second) and not selected(first))

    def test_c_arrow_keys_announce_the_current_row(self):
        first, second = rows(self.list)[:2]
        S.click(first)
        S.wait(lambda: selected(first), "a click to choose %s" % first.name)
        S.focus(self.header)
        landed = S.key_to_focus("Tab", "the focus to enter the list")
        self.assertIn(landed.path, (self.list.path, first.path), "Tab from the header went to %s" % describe(landed))
        for key, row in (("Down", second), ("Up", first), ("Down", second)):
            heard = S.key_to_focus(key, "the row announced on %s" % key)
            self.assertEqual((role(heard), heard.name), ("list item", row.name), "%s announced" % key)
            self.assertTrue(selected(row))

    def test_d_home_and_end_reach_the_first_and_last_subgroup(self):
        # Past the sub-groups the list holds empty spacer rows, which no key
        # may land on.
        shown = rows(self.list)
        S.focus(self.list)
        for key, row in (("End", shown[-1]), ("Home", shown[0]), ("End", shown[-1]), ("Prior", shown[0]),
                         ("Next", shown[-1])):
            if selected(row):
                continue
            heard = S.key_to_focus(key, "the row announced on %s" % key)
            self.assertEqual((role(heard), heard.name), ("list item", row.name), "%s announced" % key)
            S.wait(lambda: selected(row), "%s to choose %s" % (key, row.name))

    def test_e_rows_of_a_page_behind_the_home_page_are_not_showing(self):
        self.assertTrue(all(showing(r) for r in rows(self.list)), "the open group's rows do not show")
        home()
        for name, (_, lst) in PAGE.groups.items():
            for row in rows(lst):
                states = row.getState()
                self.assertFalse(states.contains(S.pyatspi.STATE_SHOWING) or states.contains(S.pyatspi.STATE_VISIBLE),
                                 "%s of %s shows over the home page" % (describe(row), name))


class SeriesVariants(unittest.TestCase):
    SERIES = "Handheld Scanners"
    PRODUCT = "Larkspur L100"
    VARIANTS = ["Larkspur L100", "Larkspur L100 HD", LONG_VARIANT]

    @classmethod
    def setUpClass(cls):
        home()
        press_and_wait(find(PAGE.app, named("push button", S.tr(cls.SERIES))),
                       lambda: showing(find(PAGE.app, named("push button", cls.PRODUCT))), "the series page")
        do_action(find(PAGE.app, named("push button", cls.PRODUCT)), "Press")
        cls.list = S.wait(lambda: find(PAGE.app, lambda o: role(o) == "list" and showing(o)
                                       and [r.name for r in rows(o)] == cls.VARIANTS),
                          "the variant list of %s" % cls.PRODUCT)

    def test_a_variants_are_named_rows_with_a_press(self):
        self.assertEqual(self.list.name, self.PRODUCT)
        for row in children(self.list):
            self.assertEqual(role(row), "list item")
            self.assertIn("Press", action_names(row), "%s has no press" % describe(row))

    def test_b_arrow_keys_announce_the_current_variant(self):
        S.focus(self.list)
        first, second = rows(self.list)[:2]
        for key, row in (("Down", second), ("Up", first)):
            heard = S.key_to_focus(key, "the variant announced on %s" % key)
            self.assertEqual((role(heard), heard.name), ("list item", row.name), "%s announced" % key)

    def test_b_rows_lie_within_the_list(self):
        # A word that cannot wrap is drawn without its middle; the row is
        # no wider than the list that shows it.
        lx, ly, lw, lh = S.extents(self.list)
        for row in rows(self.list):
            x, y, w, h = S.extents(row)
            self.assertTrue(lx - 1 <= x and x + w <= lx + lw + 1,
                            "%s spans x %d..%d in a list at %d..%d" % (describe(row), x, x + w, lx, lx + lw))

    def test_c_press_opens_the_variant(self):
        variant = rows(self.list)[1]
        press_and_wait(variant, lambda: showing(find(PAGE.app, lambda o: o.name.startswith(variant.name + "[")
                                                     and role(o) in ("page tab", "push button"))),
                       "a page tab for %s" % variant.name)


def tab(name):
    """The tab of the page of a product (its caption "name[port]")."""
    return find(PAGE.app, lambda o: o.name.startswith(name + "[") and o.name.endswith("]")
                and role(o) in ("page tab", "push button") and showing(o))


def close_button(page_tab):
    """The button beside a tab."""
    return [c for c in children(page_tab.parent) if c.path != page_tab.path][0]


class PageTabs(unittest.TestCase):
    OFFLINE = ("Larkspur L100 HD", "Wireless")

    @classmethod
    def setUpClass(cls):
        # A second offline page: the wireless set's category opens it.
        home()
        press_and_wait(find(PAGE.app, named("push button", S.tr("Wireless"))),
                       lambda: tab("Wireless") is not None, "the wireless set's tab")

    def open_tabs(self):
        tabs = [tab(name) for name in (DEVICE,) + self.OFFLINE]
        self.assertNotIn(None, tabs)
        return [t for t in tabs if has(t, S.pyatspi.STATE_SELECTED) and has(t, S.pyatspi.STATE_CHECKED)]

    def test_a_the_open_page_is_the_selected_tab(self):
        hd, wireless = [tab(name) for name in self.OFFLINE]
        self.assertEqual([t.name for t in self.open_tabs()], [wireless.name], "the tab just opened")
        # Two offline tabs: a real click moves the selection between them.
        S.click(hd)
        S.wait(lambda: [t.name for t in self.open_tabs()] == [hd.name],
               "the click on %s to select it alone (selected: %s)" % (hd.name, [t.name for t in self.open_tabs()]))
        self.assertFalse(has(wireless, S.pyatspi.STATE_SELECTED) or has(wireless, S.pyatspi.STATE_CHECKED))
        # The home page: no tab is open.
        home()
        S.wait(lambda: self.open_tabs() == [], "no tab selected on the home page")
        do_action(tab(DEVICE), "Press")
        S.wait(lambda: [t.name for t in self.open_tabs()] == [tab(DEVICE).name], "the device's tab selected")
        for page_tab in (tab(DEVICE), hd, wireless):
            self.assertEqual(role(page_tab), "page tab", describe(page_tab))

    def test_b_each_close_button_says_which_page_it_closes(self):
        tabs = [tab(name) for name in (DEVICE,) + self.OFFLINE]
        closes = [close_button(t) for t in tabs]
        self.assertEqual([c.name for c in closes], [S.tr("Close %1").replace("%1", t.name) for t in tabs])
        self.assertEqual(len({c.name for c in closes}), len(closes))
        # Described by the unit behind a device tab, else by what the tip
        # says ("Close"), never by the markup that sizes the tip.
        self.assertEqual([c.description for c in closes], [tabs[0].description] + [S.tr("Close")] * 2)

    def test_c_no_description_is_markup(self):
        marked = find_all(PAGE.app, lambda o: re.search(r"<\w", o.description))
        self.assertEqual([(describe(o), o.description) for o in marked], [])


class TwoUnits(unittest.TestCase):
    def device_tabs(self):
        return find_all(PAGE.app, lambda o: o.name.startswith(DEVICE + "[") and o.name.endswith("]")
                        and role(o) in ("page tab", "push button") and showing(o))

    def test_units_are_told_apart(self):
        home()
        device_page.open_unit(S, PAGE.app, device_page.add_unit(S, "second-unit"))
        tabs = S.wait(lambda: len(self.device_tabs()) == 2 and len(children(PAGE.app)) == 1 and self.device_tabs(),
                      "the second unit's tab, its read ended")
        # Product and port kind read alike: that is the point.
        self.assertEqual(len({t.name for t in tabs}), 1, [t.name for t in tabs])
        closes = [close_button(t) for t in tabs]
        self.assertEqual(len({c.name for c in closes}), 1, [c.name for c in closes])
        serial = S.tr("Serial number: %1").split("%1")[0]
        for page_tab, close in zip(tabs, closes):
            self.assertTrue(page_tab.description.startswith(serial), (describe(page_tab), page_tab.description))
            self.assertEqual(close.description, page_tab.description)
        self.assertEqual(len({t.description for t in tabs}), 2, [t.description for t in tabs])


class PopupsAndLanguage(unittest.TestCase):
    WIRELESS = "Wireless"

    @classmethod
    def setUpClass(cls):
        cls.settings = find(PAGE.app, named("push button", S.tr("Settings")))
        home()

    def open_settings(self):
        do_action(self.settings, "Press")
        return S.wait(lambda: len(children(PAGE.app)) > 1 and children(PAGE.app)[-1], "the Settings popup")

    def test_a_zoom_steps_are_named_and_pressable(self):
        popup = self.open_settings()
        buttons = [b.name for b in find_all(popup, lambda o: role(o) == "push button")]
        self.assertEqual(buttons, [S.tr("Zoom out"), S.tr("Zoom in")])
        do_action(find(popup, named("push button", S.tr("Zoom in"))), "Press")
        S.wait(lambda: find(popup, named("label", "110%")), "the zoom to read 110%")

    def test_b_language_change_reaches_close_and_delete(self):
        popup = children(PAGE.app)[-1] if len(children(PAGE.app)) > 1 else self.open_settings()
        combo = find(popup, lambda o: role(o) == "combo box")
        S.focus_window(popup=True)
        combo.queryComponent().grabFocus()
        S.wait(lambda: combo.getState().contains(S.pyatspi.STATE_FOCUSED), "the focus on the language list")
        # The list holds the languages in their order: the next one, or the
        # one before from the last.
        order = [code for code, _ in LANGUAGES]
        at = order.index(S.language)
        key, other = ("Down", order[at + 1]) if at + 1 < len(order) else ("Up", order[at - 1])
        tr = Texts(S.source_dir, other)
        S.keys(key)
        S.wait(lambda: len(children(PAGE.app)) == 1, "the popup to close after the language change")
        device_tab = tab(DEVICE)
        close = close_button(device_tab)
        S.wait(lambda: close.name == tr("Close %1").replace("%1", device_tab.name),
               "the page tab's close button in %s (it reads %r)" % (other, close.name))
        item = recent(DEVICE)
        S.wait(lambda: action_descriptions(item).get("Delete from history") == (tr("Delete from history"), "Del"),
               "the recent product's action in %s (%s)" % (other, action_descriptions(item)))
        self.assertEqual([b.name for b in children(item) if role(b) == "push button"], [tr("Delete from history")])
        self.assertIn(item.description, [unit_text(e, tr) for e in history()])
        popup = self.open_settings()
        self.assertEqual([b.name for b in find_all(popup, lambda o: role(o) == "push button")],
                         [tr("Zoom out"), tr("Zoom in")])
        S.focus_window(popup=True)
        S.keys("Escape")
        S.wait(lambda: len(children(PAGE.app)) == 1, "Escape to close the popup")

    def test_c_recent_products_go_by_action_and_by_key(self):
        # The page's unit is the newest entry of its product.
        before = history()
        device = [e for e in before if e["productName"] == DEVICE][0]

        def units_shown():
            return [i for i in recent_items() if i.name.startswith(DEVICE + ", ")]

        shown = len(units_shown())
        do_action(units_shown()[0], "Delete from history")
        S.wait(lambda: len(units_shown()) == shown - 1, "the device's recent item to go")
        self.assertEqual(history(), [e for e in before if e is not device])
        # Delete on the wireless set's item: it goes, and the focus stays in
        # the recent products, on the one that followed it.
        left = [i.name for i in recent_items()]
        at = [n.split(", ")[0] for n in left].index(self.WIRELESS)
        self.assertLess(at + 1, len(left), "no recent product after the wireless set's: %s" % left)
        S.focus(recent(self.WIRELESS))
        S.key_to_focus("Delete", "the focus to move on Delete")
        S.wait(lambda: not recent(self.WIRELESS), "the Delete key to remove the wireless set's item")
        S.pump()
        heard = S.focus_events[-1]
        self.assertEqual(heard.name, left[at + 1], "Delete left the focus on %s" % describe(heard))
        self.assertEqual([e["productName"] for e in history()],
                         [e["productName"] for e in before if e is not device and e["productName"] != self.WIRELESS])


if __name__ == "__main__":
    device_page.run(NavigationLists, RecentUnits, SeriesVariants, PageTabs, TwoUnits, PopupsAndLanguage)
