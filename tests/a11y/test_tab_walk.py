#!/usr/bin/python3
"""Tab and Shift+Tab across the window of a device page with real key
events, the focus read from the accessibility bus as a screen reader hears
it, in the session's language.

- The whole window: Tab goes the way the screen reads (menu, the page's
  tab, the page's header, its panes, the bottom bar) and every stop has a
  name; the window's scroll area is no stop.
- Every group and section closed: the walk from the search field comes back
  to it, meets every group header, every section title and WRITE, and never
  stops inside a closed body (a group's list, a changed-parameter table, the
  terminal's controls); the editor keeps what it showed.
- A group and a table open: the walk enters each open body once and Tab
  leaves the table at the next press.
- The terminal: open, a typed line goes to the scanner; closed, Shift+Tab
  from WRITE reaches its title, not its controls, and what is typed then
  reaches nobody.
- The firmware window names its file field and its progress bar.
- The character picker names its search field and its two lists (the
  selection says how many it may hold) and every button in it.
- A window too narrow for the menu: the column the "More" button opens
  comes right after it, before the page.
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import device_page  # noqa: E402
from device_page import WRITE, is_open, set_open, showing  # noqa: E402
from live_bus import STEP_S, Failure, children, describe, do_action, find, find_all, named, role  # noqa: E402

S = None
PAGE = None
# A walk of the whole window takes some 40 stops; one that has not come back
# by then is caught in a loop.
MAX_STOPS = 120


def setUpModule():
    global S, PAGE
    S, PAGE = device_page.start("tab-walk")


def tearDownModule():
    S.close()


def walk(key, start=None):
    """From the start (the search field unless given), presses the key until
    the focus is back there; returns where it stopped on the way."""
    start = start or PAGE.search
    S.focus(start)
    stops = []
    for _ in range(MAX_STOPS):
        stop = S.key_to_focus(key)
        if stop.path == start.path:
            return stops
        stops.append(stop)
    raise Failure("%s never came back to %s in %d stops; the last ones: %s"
                  % (key, describe(start), MAX_STOPS, [describe(o) for o in stops[-10:]]))


def unnamed(stops):
    return [describe(stop) for stop in stops if not stop.name.strip()]


def stops_in_bodies(stops):
    bodies = PAGE.bodies()
    return [(PAGE.body_of(stop, bodies), describe(stop)) for stop in stops if PAGE.body_of(stop, bodies)]


def button(name):
    return find(PAGE.app, lambda o: role(o) == "push button" and o.name == S.tr(name) and showing(o))


class WindowStops(unittest.TestCase):
    TABLE = "MODIFIED PARAMETERS"

    @classmethod
    def setUpClass(cls):
        # An open table that lists nothing: the table itself is the stop.
        set_open(S, cls.TABLE, *PAGE.sections[cls.TABLE], True)

    def check_walk(self, key):
        # The menu's first stop: Home, or "More" where the window is too
        # narrow for the menu's texts (as it is in some languages).
        first = button("Home") or button("More")
        stops = walk(key, first)
        # The order the screen reads in, from the top: the page's tab below
        # the menu, the header above the panes, the bottom bar last.
        tab = find(PAGE.app, lambda o: o.name.startswith(device_page.PRODUCT + "[") and showing(o)
                   and role(o) in ("page tab", "push button"))
        marks = [("About", button("About")), ("the page's tab", tab),
                 ("Firmware Upgrade", button("Firmware Upgrade")), ("the search field", PAGE.search),
                 ("WRITE", PAGE.write), ("HELP", button("HELP"))]
        if not button("About"):
            marks = marks[1:]
        paths = [stop.path for stop in stops]
        where = [(what, paths.index(obj.path) if obj is not None and obj.path in paths else None)
                 for what, obj in marks]
        self.assertNotIn(None, [at for _, at in where], "%s never reached %s" % (key, where))
        ats = [at for _, at in where]
        self.assertEqual(ats, sorted(ats) if key == "Tab" else sorted(ats, reverse=True),
                         "%s went %s" % (key, where))
        # The bottom bar and the menu meet where the walk goes round.
        self.assertEqual(ats[-1], len(stops) - 1 if key == "Tab" else 0, "%s went %s" % (key, where))
        self.assertEqual(unnamed(stops), [], "%s stopped at things without a name" % key)
        table = PAGE.sections[self.TABLE][1]
        self.assertIn(table.path, [stop.path for stop in stops], "%s never reached the open table" % key)

    def test_a_tab(self):
        self.check_walk("Tab")

    def test_b_shift_tab(self):
        self.check_walk("shift+Tab")


class ClosedSections(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for title, (button_, body) in list(PAGE.groups.items()) + list(PAGE.sections.items()):
            set_open(S, title, button_, body, False)
        cls.editor = PAGE.editor()

    def check_walk(self, key):
        stops = walk(key)
        self.assertEqual(stops_in_bodies(stops), [], "%s stopped inside closed bodies" % key)
        self.assertEqual(unnamed(stops + [PAGE.search]), [], "%s stopped at things without a name" % key)
        names = {stop.name for stop in stops if role(stop) == "push button"}
        for title in list(PAGE.groups) + [S.tr(t) for t in list(PAGE.sections) + [WRITE]]:
            self.assertIn(title, names, "%s never reached %s" % (key, title))
        self.assertEqual(PAGE.editor(), self.editor, "the walk changed what the editor shows")

    def test_a_tab(self):
        self.check_walk("Tab")

    def test_b_shift_tab(self):
        self.check_walk("shift+Tab")


class OpenSections(unittest.TestCase):
    GROUP = None
    TABLE = "NOT DEFAULT PARAMETERS"

    @classmethod
    def setUpClass(cls):
        # The group with the most sub-groups and the table that lists rows.
        cls.GROUP = max(PAGE.groups, key=lambda name: PAGE.groups[name][1].childCount)
        set_open(S, cls.GROUP, *PAGE.groups[cls.GROUP], True)
        set_open(S, cls.TABLE, *PAGE.sections[cls.TABLE], True)

    @classmethod
    def tearDownClass(cls):
        set_open(S, cls.GROUP, *PAGE.groups[cls.GROUP], False)
        set_open(S, cls.TABLE, *PAGE.sections[cls.TABLE], False)

    def check_walk(self, key):
        stops = walk(key)
        inside = stops_in_bodies(stops)
        # Each open body is one stop (its list or table, or the row or cell
        # that is current); Tab and Shift+Tab leave it at the next press.
        self.assertEqual(sorted(title for title, _ in inside), sorted([self.GROUP, self.TABLE]),
                         "%s stopped in: %s; the whole walk: %s" % (key, inside, [describe(o) for o in stops]))
        self.assertEqual(unnamed(stops), [], "%s stopped at things without a name" % key)
        names = {stop.name for stop in stops if role(stop) == "push button"}
        for title in ("TERMINAL", WRITE):
            self.assertIn(S.tr(title), names, "%s never reached %s" % (key, title))

    def test_a_tab(self):
        self.check_walk("Tab")

    def test_b_shift_tab(self):
        self.check_walk("shift+Tab")


class Terminal(unittest.TestCase):
    def terminal(self):
        return PAGE.sections["TERMINAL"]

    def test_a_open_terminal_sends_the_typed_line(self):
        button_, body = self.terminal()
        S.focus(button_)
        S.keys("space")
        S.wait(lambda: is_open(S, body), "the terminal to open on Space")
        field = S.key_to_focus("Tab", "the terminal's field")
        self.assertEqual(role(field), "text", "Tab from TERMINAL went to %s" % describe(field))
        S.type_text("HELLO")
        send = S.key_to_focus("Tab", "the Send button")
        self.assertEqual(send.name, S.tr("Send"))
        S.keys("space")
        S.wait(lambda: b"HELLO" in S.sim_received(device_page.DEVICE), "the scanner to receive HELLO")

    def test_b_closed_terminal_takes_no_keys(self):
        button_, body = self.terminal()
        S.focus(button_)
        if is_open(S, body):
            S.keys("space")
        S.wait(lambda: not is_open(S, body), "the terminal to close on Space")
        S.sim(cmd="clear_log", id=device_page.DEVICE)
        S.focus(PAGE.write)
        back = S.key_to_focus("shift+Tab")
        self.assertEqual(back.path, button_.path, "Shift+Tab from WRITE went to %s" % describe(back))
        # What the review typed: the line, Tab, Space. Space then presses
        # WRITE, which has nothing to write and says so.
        S.type_text("HELLO")
        self.assertEqual(S.key_to_focus("Tab").path, PAGE.write.path)
        S.keys("space")
        box = S.wait(lambda: len(children(PAGE.app)) > 1 and children(PAGE.app)[-1],
                     "WRITE's message that nothing is to be written")
        ok = S.wait(lambda: find(box, lambda o: role(o) == "push button"), "the message's button")
        do_action(ok, "Press")
        S.wait(lambda: len(children(PAGE.app)) == 1, "the message to close")
        self.assertNotIn(b"HELLO", S.sim_received(device_page.DEVICE), "typed keys reached the closed terminal")


class FirmwareWindow(unittest.TestCase):
    def test_file_field_and_progress_bar_are_named(self):
        do_action(button("Firmware Upgrade"), "Press")
        window = S.wait(lambda: len(children(PAGE.app)) > 1 and children(PAGE.app)[-1], "the firmware window")
        try:
            field = S.wait(lambda: find(window, lambda o: role(o) == "text"), "the firmware window's file field")
            bar = find(window, lambda o: role(o) == "progress bar")
            self.assertEqual((field.name, bar and bar.name), (S.tr("Firmware file"), S.tr("Upgrade progress")))
            self.assertEqual([describe(o) for o in find_all(window, lambda o: role(o) in ("text", "progress bar",
                                                                                           "push button",
                                                                                           "combo box"))
                              if not o.name.strip()], [])
        finally:
            do_action(find(window, named("push button", S.tr("EXIT"))), "Press")
            S.wait(lambda: len(children(PAGE.app)) == 1, "the firmware window to close")


class CharacterPicker(unittest.TestCase):
    GROUP = "Data Formatting"
    SUBGROUP = "Terminator"  # a two-character item of the default description

    def test_search_field_and_lists_are_named(self):
        header, lst = PAGE.groups[S.tr(self.GROUP)]
        set_open(S, S.tr(self.GROUP), header, lst, True)
        do_action(S.wait(lambda: find(lst, named("list item", S.tr(self.SUBGROUP))), "the Terminator sub-group"),
                  "Press")
        opener = S.wait(lambda: find(PAGE.reset.parent, lambda o: role(o) == "push button" and showing(o)
                                     and o.name == S.tr(self.SUBGROUP)), "the Terminator's picker button")
        do_action(opener, "Press")
        picker = S.wait(lambda: len(children(PAGE.app)) > 1 and children(PAGE.app)[-1], "the character picker")
        try:
            field = S.wait(lambda: find(picker, lambda o: role(o) == "text"), "the picker's search field")
            lists = find_all(picker, lambda o: role(o) == "list")
            self.assertEqual((field.name, [o.name for o in lists]),
                             (S.tr("Search"), [S.tr("Elements to select"), S.tr("Selected elements")]))
            self.assertEqual(lists[1].description, S.tr("[min0-max%1]").replace("%1", "2"))
            self.assertEqual([describe(o) for o in find_all(picker, lambda o: role(o) in ("text", "list",
                                                                                            "push button"))
                              if not o.name.strip()], [])
        finally:
            do_action(find(picker, named("push button", S.tr("CLOSE"))), "Press")
            S.wait(lambda: len(children(PAGE.app)) == 1, "the character picker to close")


class MenuColumn(unittest.TestCase):
    def test_the_column_comes_right_after_more(self):
        # Narrower than the menu's four entries in any language: they go
        # under "More".
        S.focus_window()
        subprocess.run(["xdotool", "windowsize", "--sync", S.main_window, "560", "700"], env=S.environment(),
                       check=True, timeout=STEP_S)
        more = S.wait(lambda: button("More"), "the More button of a narrow window")
        do_action(more, "Press")
        S.wait(lambda: button("Home"), "the column that More opens")
        tab = find(PAGE.app, lambda o: o.name.startswith(device_page.PRODUCT + "[") and showing(o)
                   and role(o) in ("page tab", "push button"))
        S.focus(more)
        heard = [S.key_to_focus("Tab") for _ in range(5)]
        self.assertEqual([o.name for o in heard], [S.tr(t) for t in ("Home", "About", "Settings", "Tools")]
                         + [tab.name])
        S.focus(button("Home"))
        self.assertEqual(S.key_to_focus("shift+Tab").path, more.path)


if __name__ == "__main__":
    device_page.run(WindowStops, ClosedSections, OpenSections, Terminal, FirmwareWindow, CharacterPicker,
                    MenuColumn)
