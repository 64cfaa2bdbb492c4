#!/usr/bin/python3
"""How the live-bus suites call the program, without a bus: an action whose
reply did not come within the bus's wait is left to be judged by its effect,
while every other error of the call still fails the test."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gi.repository import GLib  # noqa: E402

import live_bus  # noqa: E402

NO_REPLY = ("Did not receive a reply. Possible causes include: the remote application did not send a reply, "
            "the message bus security policy blocked the reply, the reply timeout expired, or the network "
            "connection was broken.")


class _Actions:
    def __init__(self, raised):
        self.raised = raised
        self.nActions = 2
        self.done = []

    def getName(self, i):
        return ("SetFocus", "Press")[i]

    def doAction(self, i):
        self.done.append(i)
        if self.raised:
            raise self.raised
        return True


class _Object:
    def __init__(self, raised=None):
        self.actions = _Actions(raised)
        self.name = "Larkspur L100 HD"

    def queryAction(self):
        return self.actions

    def getRoleName(self):
        return "list item"


class DoAction(unittest.TestCase):
    def test_outcomes_of_the_call(self):
        cases = (
            ("answered", None, None),
            ("reply later than the bus waits", GLib.Error(NO_REPLY, "atspi_error", 1), None),
            ("the object left the bus", GLib.Error("The application no longer exists", "atspi_error", 0),
             GLib.Error),
            ("a fault of the test", TypeError("doAction() takes 1 argument"), TypeError),
        )
        for label, raised, expected in cases:
            with self.subTest(label):
                obj = _Object(raised)
                if expected is None:
                    live_bus.do_action(obj, "Press")
                else:
                    self.assertRaises(expected, live_bus.do_action, obj, "Press")
                self.assertEqual(obj.actions.done, [1])

    def test_an_action_the_object_lacks_fails(self):
        obj = _Object()
        with self.assertRaises(live_bus.Failure):
            live_bus.do_action(obj, "Toggle")
        self.assertEqual(obj.actions.done, [])


if __name__ == "__main__":
    unittest.main()
