#!/usr/bin/python3
"""Tab and Shift+Tab across a device page with real key events, the focus
read from the accessibility bus as a screen reader hears it.

- Every group and section closed: the walk from the search field comes back
  to it, meets every group header, every section title and WRITE, and never
  stops inside a closed body (a group's list, a changed-parameter table, the
  terminal's controls); the editor keeps what it showed.
- A group and a table open: the walk enters each open body once and Tab
  leaves the table at the next press.
- The terminal: open, a typed line goes to the scanner; closed, Shift+Tab
  from WRITE reaches its title, not its controls, and what is typed then
  reaches nobody.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import device_page  # noqa: E402
from device_page import WRITE, is_open, set_open  # noqa: E402
from live_bus import Failure, children, describe, do_action, find, role  # noqa: E402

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


def walk(key):
    """From the search field, presses the key until the focus is back there;
    returns where it stopped on the way."""
    S.focus(PAGE.search)
    stops = []
    for _ in range(MAX_STOPS):
        stop = S.key_to_focus(key)
        if stop.path == PAGE.search.path:
            return stops
        stops.append(stop)
    raise Failure("%s never came back to the search field in %d stops; the last ones: %s"
                  % (key, MAX_STOPS, [describe(o) for o in stops[-10:]]))


def stops_in_bodies(stops):
    bodies = PAGE.bodies()
    return [(PAGE.body_of(stop, bodies), describe(stop)) for stop in stops if PAGE.body_of(stop, bodies)]


class ClosedSections(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for title, (button, body) in list(PAGE.groups.items()) + list(PAGE.sections.items()):
            set_open(S, title, button, body, False)
        cls.editor = PAGE.editor()

    def check_walk(self, key):
        stops = walk(key)
        self.assertEqual(stops_in_bodies(stops), [], "%s stopped inside closed bodies" % key)
        names = {stop.name for stop in stops if role(stop) == "push button"}
        for title in list(PAGE.groups) + list(PAGE.sections) + [WRITE]:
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
                         "%s stopped in: %s" % (key, inside))
        names = {stop.name for stop in stops if role(stop) == "push button"}
        for title in ("TERMINAL", WRITE):
            self.assertIn(title, names, "%s never reached %s" % (key, title))

    def test_a_tab(self):
        self.check_walk("Tab")

    def test_b_shift_tab(self):
        self.check_walk("shift+Tab")


class Terminal(unittest.TestCase):
    def terminal(self):
        return PAGE.sections["TERMINAL"]

    def test_a_open_terminal_sends_the_typed_line(self):
        button, body = self.terminal()
        S.focus(button)
        S.keys("space")
        S.wait(lambda: is_open(S, body), "the terminal to open on Space")
        field = S.key_to_focus("Tab", "the terminal's field")
        self.assertEqual(role(field), "text", "Tab from TERMINAL went to %s" % describe(field))
        S.type_text("HELLO")
        send = S.key_to_focus("Tab", "the Send button")
        self.assertEqual(send.name, "Send")
        S.keys("space")
        S.wait(lambda: b"HELLO" in S.sim_received(device_page.DEVICE), "the scanner to receive HELLO")

    def test_b_closed_terminal_takes_no_keys(self):
        button, body = self.terminal()
        S.focus(button)
        if is_open(S, body):
            S.keys("space")
        S.wait(lambda: not is_open(S, body), "the terminal to close on Space")
        S.sim(cmd="clear_log", id=device_page.DEVICE)
        S.focus(PAGE.write)
        back = S.key_to_focus("shift+Tab")
        self.assertEqual(back.path, button.path, "Shift+Tab from WRITE went to %s" % describe(back))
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


if __name__ == "__main__":
    device_page.run(ClosedSections, OpenSections, Terminal)
