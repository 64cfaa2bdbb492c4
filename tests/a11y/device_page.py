"""A device page of a simulated text-command scanner (behind the fake hidapi
library), opened as a screen-reader user opens it: the detected device's
tile pressed through its action on the bus; then waiting until the page's
read has ended. The program runs in the session's language (live_bus.
session_language); the texts below are the sources, shown translated."""

import sys
import unittest

from live_bus import Failure, LiveSession, children, do_action, find, find_all, named, role

WRITE = "WRITE MODIFIED PARAMETES"  # the source text, as the program spells it
SECTION_TITLES = ("NOT DEFAULT PARAMETERS", "MODIFIED PARAMETERS", "TERMINAL")
DEVICE = "scanner"  # the simulator's id of the device
PRODUCT = "NX-5800"  # the product name it reports


def showing(obj):
    import pyatspi

    return obj is not None and obj.getState().contains(pyatspi.STATE_SHOWING)


def is_open(session, body):
    """A group's or section's body is open when it shows and is higher than
    nothing (the stock interfaces of Qt's tables say showing for a table
    0 px high)."""
    return showing(body) and body.queryComponent().getExtents(session.pyatspi.DESKTOP_COORDS).height > 0


def set_open(session, title, button, body, want):
    """Opens or closes a group or section by its title's press; an opened
    one has also stopped growing (and whatever it closed, shrinking)."""
    if is_open(session, body) != want:
        do_action(button, "Press")
    session.wait(lambda: is_open(session, body) == want, "%s to %s" % (title, "open" if want else "close"))
    if want:
        session.settled_extents(body, "%s to finish opening" % title)


# The product of the simulated scanner is not in the catalogue, so its page
# has the default description's parameters; the scanner keeps them at their
# defaults, so that the page reads every one of them (a read that leaves any
# unread ends with a box).
DEFAULT_PARAMETERS = {"BEPENA": 1, "BEPVOL": 2, "USBMOD": 0, "TRMENA": 1, "TRMCHR": 13, "LENMIN": 1, "LENMAX": 255}


def add_unit(session, device):
    """A unit of the product behind the fake hidapi library (the simulator
    gives each its own serial number); its HID path."""
    return session.sim(cmd="add_hid", id=device, persona="text", layout="dev",
                       options={"values": DEFAULT_PARAMETERS})["path"]


def open_unit(session, app, path):
    """Presses the tile of the detected unit on this path, which opens its
    page."""
    tile = session.wait(lambda: find(app, lambda o: role(o) == "push button" and o.name.endswith(" " + path)),
                        "the tile of the detected scanner %s" % path)
    do_action(tile, "Press")


def open_device_page(session, history=None, prepare=None):
    path = add_unit(session, DEVICE)
    app = session.start_program(history=history, prepare=prepare)
    open_unit(session, app, path)

    # The read shows a modal window of its own while it runs: it has ended
    # once the device was asked and no window but the main one is left.
    def read_done():
        asked = [p for p in session.sim(cmd="log", id=DEVICE)["requests"] if p != "hello"]
        return asked and len(children(app)) == 1 and showing(find(app, named("push button", session.tr(WRITE))))

    session.wait(read_done, "the page's read to end (the device asked, the read window gone)", 120)
    return Page(session, app)


class Page:
    """The parts of a device page the tests look at: the search field, the
    navigation groups by their shown names, the right pane's sections by
    their source titles."""

    def __init__(self, session, app):
        self.app = app
        tr = session.tr
        self.search = find(app, lambda o: role(o) == "text" and o.parent is not None and any(
            role(c) == "label" and c.name == tr("PARAMTERS") for c in children(o.parent)))
        if self.search is None:
            raise Failure("no search field on the device page")
        # A navigation group: its header button with, beside it, its list of
        # the same name.
        self.groups = {}
        for button in find_all(app, lambda o: role(o) == "push button" and o.name):
            for sibling in children(button.parent):
                if role(sibling) == "list" and sibling.name == button.name:
                    self.groups[button.name] = (button, sibling)
        if not self.groups:
            raise Failure("no navigation group on the device page")
        # A section of the right pane: its title button and its body beside.
        self.sections = {}
        for title in SECTION_TITLES:
            button = find(app, named("push button", tr(title)))
            if button is None:
                raise Failure("no section %s on the device page" % title)
            self.sections[title] = (button, [c for c in children(button.parent) if c.path != button.path][0])
        self.write = find(app, named("push button", tr(WRITE)))
        self.reset = find(app, named("push button", tr("RESET")))

    def bodies(self):
        """{path: title} of the body of every group and section."""
        out = {lst.path: name for name, (_, lst) in self.groups.items()}
        out.update({body.path: name for name, (_, body) in self.sections.items()})
        return out

    def body_of(self, obj, bodies=None):
        """The title of the group or section whose body holds the object, or
        None."""
        bodies = bodies or self.bodies()
        node = obj
        while node is not None:
            if node.path in bodies:
                return bodies[node.path]
            node = node.parent
        return None

    def editor(self):
        """What the editor in the middle shows: the role and name of every
        showing thing in it."""
        holder = self.reset.parent
        return sorted((role(o), o.name) for o in find_all(holder, showing) if o.path != holder.path)


def start(name, history=None, prepare=None):
    """A session (live_bus.LiveSession) of its own with the program on a
    device page, started with `history` as its history.json when given and
    its folder prepared by `prepare` (see LiveSession.start_program); the
    session is closed again when anything fails."""
    session = LiveSession(name)
    try:
        session.start()
        page = open_device_page(session, history, prepare)
        session.focus_window()
    except BaseException:
        session.close()
        raise
    return session, page


def run(*classes):
    """Runs the test classes in this order (each builds on what the ones
    before left on the screen) and exits with the verdict."""
    suite = unittest.TestSuite(unittest.defaultTestLoader.loadTestsFromTestCase(c) for c in classes)
    sys.exit(0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1)
