#!/usr/bin/python3
"""What a screen reader finds of the navigation and the popups, read from
the accessibility bus while the real program runs (real keys and clicks
where a user would use them):

- a device page's navigation lists hold exactly the sub-groups, named; a
  row's press opens its sub-group as a click does; the arrow keys announce
  the row that is current; the rows of a page behind the home page are not
  showing;
- the series page's variant list is named, its rows are announced as the
  arrow keys move, and a row's press opens the variant's page;
- the Settings popup's zoom steps are named and pressable; after a language
  change the page tab's "Close" and a recent product's "Delete from history"
  speak the new language; a recent product goes with its action and with
  the Delete key.
"""

import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import device_page  # noqa: E402
from device_page import showing  # noqa: E402
from live_bus import (action_names, children, describe, do_action, find, find_all,  # noqa: E402
                      action_descriptions, named, role)

S = None
PAGE = None


def setUpModule():
    global S, PAGE
    S, PAGE = device_page.start("navigation-bus")


def tearDownModule():
    S.close()


def rows(lst):
    """The rows a user can choose (test_a_rows_are_the_named_subgroups
    checks that there are no others)."""
    return [row for row in children(lst) if row.name]


def selected(obj):
    return obj.getState().contains(S.pyatspi.STATE_SELECTED)


def press_and_wait(obj, condition, what):
    do_action(obj, "Press")
    return S.wait(condition, what)


def history():
    with open(os.path.join(S.program_dir, "config", "history.json")) as f:
        return [entry["productName"] for entry in json.load(f)["histroyList"]]


def home():
    press_and_wait(find(PAGE.app, named("push button", "Home")),
                   lambda: showing(find(PAGE.app, named("label", "DETECTED DEVICES"))), "the home page")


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

    def test_d_rows_of_a_page_behind_the_home_page_are_not_showing(self):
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
    VARIANTS = ["Larkspur L100", "Larkspur L100 HD"]

    @classmethod
    def setUpClass(cls):
        home()
        press_and_wait(find(PAGE.app, named("push button", cls.SERIES)),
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
        first, second = rows(self.list)
        for key, row in (("Down", second), ("Up", first)):
            heard = S.key_to_focus(key, "the variant announced on %s" % key)
            self.assertEqual((role(heard), heard.name), ("list item", row.name), "%s announced" % key)

    def test_c_press_opens_the_variant(self):
        variant = rows(self.list)[1]
        press_and_wait(variant, lambda: find(PAGE.app, lambda o: role(o) == "push button"
                                             and o.name.startswith(variant.name + "[") and showing(o)),
                       "a page tab for %s" % variant.name)


class PopupsAndLanguage(unittest.TestCase):
    WIRELESS = "Wireless"
    DEVICE = "NX-5800"

    @classmethod
    def setUpClass(cls):
        cls.settings = find(PAGE.app, named("push button", "Settings"))
        cls.close = find(PAGE.app, named("push button", "Close"))
        # A second recent product: an offline page of the wireless set.
        home()
        press_and_wait(find(PAGE.app, named("push button", cls.WIRELESS)),
                       lambda: cls.WIRELESS in history(), "the wireless set's offline page in the history")
        home()

    def open_settings(self):
        do_action(self.settings, "Press")
        return S.wait(lambda: len(children(PAGE.app)) > 1 and children(PAGE.app)[-1], "the Settings popup")

    def recent(self, name):
        return find(PAGE.app, lambda o: role(o) == "push button" and o.name.startswith(name + ", ") and showing(o))

    def test_a_zoom_steps_are_named_and_pressable(self):
        popup = self.open_settings()
        buttons = [b.name for b in find_all(popup, lambda o: role(o) == "push button")]
        self.assertEqual(buttons, ["Zoom out", "Zoom in"])
        do_action(find(popup, named("push button", "Zoom in")), "Press")
        S.wait(lambda: find(popup, named("label", "110%")), "the zoom to read 110%")

    def test_b_language_change_reaches_close_and_delete(self):
        popup = children(PAGE.app)[-1] if len(children(PAGE.app)) > 1 else self.open_settings()
        combo = find(popup, lambda o: role(o) == "combo box")
        S.focus_window(popup=True)
        combo.queryComponent().grabFocus()
        S.wait(lambda: combo.getState().contains(S.pyatspi.STATE_FOCUSED), "the focus on the language list")
        S.keys("Down")  # English -> Russian
        S.wait(lambda: len(children(PAGE.app)) == 1, "the popup to close after the language change")
        S.wait(lambda: self.close.name == "Закрыть", "the page tab's Close in Russian (it reads %r)" % self.close.name)
        item = self.recent(self.DEVICE)
        S.wait(lambda: action_descriptions(item).get("Delete from history") == ("Удалить из истории", "Del"),
               "the recent product's action in Russian (%s)" % action_descriptions(item))
        self.assertEqual([b.name for b in children(item) if role(b) == "push button"], ["Удалить из истории"])
        popup = self.open_settings()
        self.assertEqual([b.name for b in find_all(popup, lambda o: role(o) == "push button")],
                         ["Уменьшить масштаб", "Увеличить масштаб"])
        S.focus_window(popup=True)
        S.keys("Escape")
        S.wait(lambda: len(children(PAGE.app)) == 1, "Escape to close the popup")

    def test_c_recent_products_go_by_action_and_by_key(self):
        before = history()
        self.assertIn(self.DEVICE, before)
        do_action(self.recent(self.DEVICE), "Delete from history")
        S.wait(lambda: not self.recent(self.DEVICE), "the device's recent item to go")
        self.assertEqual(history(), [name for name in before if name != self.DEVICE])
        S.focus(self.recent(self.WIRELESS))
        S.keys("Delete")
        S.wait(lambda: not self.recent(self.WIRELESS), "the Delete key to remove the wireless set's item")
        self.assertEqual(history(), [name for name in before if name not in (self.DEVICE, self.WIRELESS)])


if __name__ == "__main__":
    device_page.run(NavigationLists, SeriesVariants, PopupsAndLanguage)
