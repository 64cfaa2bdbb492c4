"""Runs Tolvane as a screen-reader user meets it, and reads it the way a
screen reader does: through the accessibility bus.

A LiveSession owns everything it starts and ends each process by its pid
when it closes:
- an X server (Xvfb) on a display number the server picks itself
  (-displayfd), so that tests run side by side, started with -noreset: a
  plain Xvfb resets when its last client leaves and the reset deletes the
  root property AT_SPI_BUS that Qt reads at start;
- a private D-Bus session bus, the accessibility bus launcher (and the bus
  daemon it starts) and the accessibility registry;
- the scanner simulator (tests/sim) behind the fake hidapi library;
- the program, from a copy of the build's application folder, with a
  private HOME, cache, runtime folder and serial-link folder.

The test reads names, roles, states and actions with pyatspi (Debian's
python3-pyatspi, run by /usr/bin/python3) and types with xdotool into the
window that holds the X input focus, which the session gives it first
(there is no window manager). Every wait is bounded and says on time-out
what it waited for.
"""

import glob
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

# Generous bounds: other builds and tests load the machine. A wait ends as
# soon as its condition holds.
START_S = 120
STEP_S = 30
# How long a rectangle must hold still before it is clicked: longer than the
# longest open or close animation's last step and a relayout's 20 ms.
SETTLE_S = 0.25


# The languages the program reads from config.ini ("[Language]:[en]"), in
# the order its Settings popup lists them, each with the name of its
# translation sources (translations/<name>.ts and *.<name>.ts).
LANGUAGES = (("zh", "ch"), ("en", "en"), ("ru", "ru"))


def session_language():
    """The language the suites run the program in: TOLVANE_A11Y_LANGUAGE
    (zh, en or ru), English when unset."""
    language = os.environ.get("TOLVANE_A11Y_LANGUAGE") or "en"
    if language not in dict(LANGUAGES):
        raise ValueError("TOLVANE_A11Y_LANGUAGE must be one of %s, not %r" % (list(dict(LANGUAGES)), language))
    return language


class Texts:
    """What the program shows for a source text in one language: the
    translation its shipped translation sources give, else the source
    itself (as the program falls back to it). Called as texts(source) or
    texts(source, context)."""

    def __init__(self, source_dir, language):
        self.language = language
        name = dict(LANGUAGES)[language]
        folder = os.path.join(source_dir, "translations")
        files = [os.path.join(folder, name + ".ts")] + sorted(glob.glob(os.path.join(folder, "*.%s.ts" % name)))
        self._table = {}
        for path in files:
            for context in ElementTree.parse(path).getroot().iter("context"):
                where = context.findtext("name")
                for message in context.iter("message"):
                    translation = message.find("translation")
                    if translation is None or translation.get("type") in ("obsolete", "vanished"):
                        continue
                    if translation.text:
                        self._table.setdefault((where, message.findtext("source")), translation.text)

    def __call__(self, source, context="Common"):
        return self._table.get((context, source), source)


class Failure(AssertionError):
    pass


def vanished(error):
    """Whether an error says that what was read left the bus meanwhile (the
    program deletes and makes widgets while it lays itself out): a GLib
    error of the bus."""
    glib = sys.modules.get("gi.repository.GLib")
    return glib is not None and isinstance(error, glib.GError)


def wait_until(condition, what, timeout=STEP_S, pump=None):
    """Polls condition() until it gives a true value and returns that value;
    raises Failure naming what was awaited when the bound runs out. A
    condition that read an object just gone is asked again."""
    end = time.monotonic() + timeout
    gone = None
    while True:
        if pump:
            pump()
        try:
            value = condition()
        except Exception as error:
            if not vanished(error):
                raise
            value, gone = None, error
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out after %ss waiting for %s%s"
                          % (timeout, what, " (last read: %s)" % gone if gone else ""))
        time.sleep(0.02)


class _Process:
    """A process to end by its pid: one this session forked (popen) or one
    a process of the session forked (the accessibility bus daemon)."""

    def __init__(self, label, pid, popen=None):
        self.label = label
        self.pid = pid
        self.popen = popen

    def alive(self):
        if self.popen is not None:
            return self.popen.poll() is None
        try:
            os.kill(self.pid, 0)
            return True
        except ProcessLookupError:
            return False

    def end(self):
        for sig in (signal.SIGTERM, signal.SIGKILL):
            if not self.alive():
                return
            try:
                os.kill(self.pid, sig)
            except ProcessLookupError:
                return
            end = time.monotonic() + 10
            while self.alive() and time.monotonic() < end:
                time.sleep(0.05)


class LiveSession:
    def __init__(self, name):
        self.app_dir = os.environ["TOLVANE_APP_DIR"]
        self.source_dir = os.environ["TOLVANE_SOURCE_DIR"]
        self.fakehid_dir = os.environ["TOLVANE_FAKEHID_DIR"]
        self.work = tempfile.mkdtemp(prefix="tolvane-%s-" % name)
        self.processes = []  # ended in reverse order
        self.env = {}
        self.program = None
        self.program_dir = None
        self.main_window = None
        self.language = None
        self.tr = None
        self._sim_file = None
        self._sim_socket = None
        self.pyatspi = None
        self.app = None
        self.focus_events = []
        self._glib = None
        self._scale = None

    # ---- processes ----

    def _spawn(self, label, argv, **kw):
        log = open(os.path.join(self.work, label + ".log"), "wb")
        kw.setdefault("stdout", log)
        kw.setdefault("stderr", log)
        kw.setdefault("env", self.environment())
        popen = subprocess.Popen(argv, **kw)
        log.close()
        self.processes.append(_Process(label, popen.pid, popen))
        return popen

    def environment(self, **more):
        """The machine's environment without any bus, display or Qt setting
        of the caller's, with this session's."""
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "AT_SPI", "DBUS_", "XDG_")) and k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(self.env)
        env.update(more)
        return env

    def start(self):
        self._start_x()
        self._start_buses()
        self._start_sim()

    def _start_x(self):
        r, w = os.pipe()
        # At 96 DPI Qt scales nothing; a click still turns the bus's
        # rectangles (Qt's own pixels) into the X server's.
        self._spawn("xvfb", ["Xvfb", "-displayfd", str(w), "-noreset", "-nolisten", "tcp",
                             "-screen", "0", "1600x1000x24", "-dpi", "96"], pass_fds=(w,))
        os.close(w)
        number = b""
        end = time.monotonic() + START_S
        while not number.endswith(b"\n"):
            if time.monotonic() > end:
                raise Failure("timed out waiting for Xvfb to name its display")
            chunk = os.read(r, 16)
            if not chunk:
                raise Failure("Xvfb ended before naming its display (see xvfb.log in %s)" % self.work)
            number += chunk
        os.close(r)
        self.env["DISPLAY"] = ":" + number.decode().strip()

    def _start_buses(self):
        bus = self._spawn("dbus", ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = wait_until(lambda: bus.stdout.readline().decode().strip(),
                                                          "the session bus to give its address", START_S)
        launcher = self._spawn("at-spi-bus-launcher",
                               ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"])
        wait_until(lambda: self._root_property("AT_SPI_BUS"), "the accessibility bus address on the root window",
                   START_S)
        for pid in self._children(launcher.pid):
            self.processes.append(_Process("accessibility bus", pid))
        self._spawn("registryd", ["/usr/libexec/at-spi2-registryd"])
        # The reader in this process finds the buses as the program does.
        os.environ.update(self.env)
        import gi

        gi.require_version("Atspi", "2.0")
        from gi.repository import GLib
        import pyatspi

        self.pyatspi = pyatspi
        self._glib = GLib.MainContext.default()
        pyatspi.Registry.registerEventListener(self._on_focus, "object:state-changed:focused")

    def _root_property(self, name):
        out = subprocess.run(["xprop", "-root", name], env=self.environment(), capture_output=True, text=True,
                             timeout=STEP_S)
        return out.returncode == 0 and "=" in out.stdout

    @staticmethod
    def _children(pid):
        found = []
        for task in os.listdir("/proc/%d/task" % pid):
            try:
                with open("/proc/%d/task/%s/children" % (pid, task)) as f:
                    found += [int(x) for x in f.read().split()]
            except OSError:
                pass
        return found

    def _start_sim(self):
        folder = os.path.join(self.work, "sim")
        os.mkdir(folder)
        sim = self._spawn("sim", ["/usr/bin/python3", os.path.join(self.source_dir, "tests/sim/scanner_sim.py"),
                                  "--dir", folder], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        info = json.loads(wait_until(lambda: sim.stdout.readline().decode().strip(),
                                     "the simulator to name its sockets", START_S))
        self.sim_hid = info["hid"]
        self._sim_socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._sim_socket.settimeout(STEP_S)
        self._sim_socket.connect(info["control"])
        self._sim_file = self._sim_socket.makefile("rwb")

    def sim(self, **request):
        self._sim_file.write((json.dumps(request) + "\n").encode())
        self._sim_file.flush()
        answer = json.loads(self._sim_file.readline())
        if not answer.get("ok"):
            raise Failure("the simulator refused %s: %s" % (request, answer))
        return answer

    def sim_received(self, device):
        """Every byte the simulated device received."""
        return bytes.fromhex(self.sim(cmd="log", id=device)["rx"])

    def start_program(self, language=None, hidvid="0x34EB", history=None, prepare=None):
        """Starts the program in a language (zh, en or ru; by default the
        session's, see session_language), written into config.ini the way
        the program reads it; `history`, a list of entries, becomes its
        history.json; `prepare`, a function, is given the program's folder
        (a copy of the build's) before the program starts. self.tr then
        gives the texts of that language."""
        self.language = language or session_language()
        self.tr = Texts(self.source_dir, self.language)
        app = os.path.join(self.work, "app")
        shutil.copytree(self.app_dir, app, symlinks=True)
        for stale in ("config", "logs", "tempImage"):
            shutil.rmtree(os.path.join(app, stale), ignore_errors=True)
        os.makedirs(os.path.join(app, "config"))
        with open(os.path.join(app, "config", "config.ini"), "w") as f:
            f.write("[HIDVID]:[%s]\n[Language]:[%s]\n" % (hidvid, self.language))
        if history is not None:
            with open(os.path.join(app, "config", "history.json"), "w") as f:
                json.dump({"histroyList": history}, f, indent=4)
        if prepare is not None:
            prepare(app)
        folders = {name: os.path.join(self.work, name) for name in ("home", "runtime", "serial-links")}
        for d in folders.values():
            os.makedirs(d)
        os.chmod(folders["runtime"], 0o700)
        env = self.environment(HOME=folders["home"], XDG_CACHE_HOME=os.path.join(folders["home"], ".cache"),
                               XDG_RUNTIME_DIR=folders["runtime"], TOLVANE_SERIAL_LINKS=folders["serial-links"],
                               TOLVANE_FAKEHID_SOCKET=self.sim_hid, LD_LIBRARY_PATH=self.fakehid_dir,
                               QT_QPA_PLATFORM="xcb", QT_XCB_GL_INTEGRATION="none",
                               LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8")
        self.program_dir = app
        self.program = self._spawn("tolvane", [os.path.join(app, "Tolvane")], cwd=app, env=env)
        self.app = self._application()
        return self.app

    def close(self):
        for process in reversed(self.processes):
            process.end()
        if self._sim_file:
            self._sim_file.close()
            self._sim_socket.close()
        if os.environ.get("TOLVANE_KEEP_WORK"):
            sys.stderr.write("kept %s\n" % self.work)
        else:
            shutil.rmtree(self.work, ignore_errors=True)

    # ---- the bus ----

    def pump(self):
        while self._glib.pending():
            self._glib.iteration(False)

    def _on_focus(self, event):
        if event.detail1 == 1:
            self.focus_events.append(event.source)

    def _application(self):
        def find():
            if self.program.poll() is not None:
                raise Failure("the program ended with %s before it reached the bus" % self.program.returncode)
            desktop = self.pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                try:
                    if app is not None and app.get_process_id() == self.program.pid:
                        return app
                except Exception:
                    pass
            return None

        app = wait_until(find, "the program on the accessibility bus", START_S, self.pump)
        # Every read goes to the program: no name or state a cache kept.
        app.set_cache_mask(0)
        return app

    def wait(self, condition, what, timeout=STEP_S):
        return wait_until(condition, what, timeout, self.pump)

    # ---- keys and the pointer ----

    def _windows(self):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.program.pid)],
                             env=self.environment(), capture_output=True, text=True, timeout=STEP_S)
        return out.stdout.split()

    def _main_window_id(self):
        if self.main_window is None:
            self.main_window = wait_until(lambda: (self._windows() or [None])[0], "the program's window", START_S)
        return self.main_window

    def focus_window(self, popup=False):
        """Gives the program's main window, or the other window it shows
        (a popup), the X input focus."""
        self._main_window_id()

        def find():
            if not popup:
                return self.main_window
            others = [w for w in self._windows() if w != self.main_window]
            return others[0] if others else None

        window = wait_until(find, "a %s window of the program" % ("popup" if popup else "main"), START_S)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=self.environment(), check=True,
                       timeout=STEP_S)

    def keys(self, *names):
        """Real key events, with a pause between them."""
        subprocess.run(["xdotool", "key", "--delay", "80"] + list(names), env=self.environment(), check=True,
                       timeout=STEP_S)

    def type_text(self, text):
        subprocess.run(["xdotool", "type", "--delay", "80", text], env=self.environment(), check=True,
                       timeout=STEP_S)

    def extents(self, obj):
        """(x, y, width, height) of the object in the bus's screen
        coordinates."""
        box = obj.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def _stillness(self, obj):
        """A check that gives the object's rectangle once it has held still
        for SETTLE_S (and has an area), else None: an opening group, the
        group it closes and the scroll area around them move a row for some
        hundred milliseconds after the press that opened it."""
        seen = {"box": None, "since": 0.0}

        def still():
            box = self.extents(obj)
            now = time.monotonic()
            if box != seen["box"]:
                seen["box"], seen["since"] = box, now
                return None
            return box if box[2] > 0 and box[3] > 0 and now - seen["since"] >= SETTLE_S else None

        return still

    def settled_extents(self, obj, what=None):
        """The object's rectangle once it has held still."""
        return self.wait(self._stillness(obj), "%s to stop moving" % (what or describe(obj)))

    def _pixel_scale(self):
        """X pixels per pixel of the bus (Qt gives rectangles in its own
        device-independent pixels): the main window's width on the X server
        over its width on the bus."""
        if self._scale is None:
            out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self._main_window_id()],
                                 env=self.environment(), capture_output=True, text=True, check=True, timeout=STEP_S)
            width = int(dict(line.split("=", 1) for line in out.stdout.split())["WIDTH"])
            self._scale = width / self.extents(children(self.app)[0])[2]
        return self._scale

    def click(self, obj):
        """A real click where the object is drawn: once its rectangle has
        held still, in the middle of the part of it that its parents show,
        and only when the bus's own hit test finds the object (or something
        inside it) there; the point is turned into X pixels."""
        frame = [a for a in ancestors(obj) if a.parent is not None and role(a.parent) == "application"]
        if not frame:
            raise Failure("%s is in no window" % describe(obj))

        still = self._stillness(obj)

        def target():
            box = still()
            if box is None:
                return None
            x, y, w, h = box
            left, top, right, bottom = x, y, x + w, y + h
            for outer in ancestors(obj):
                if role(outer) == "application":
                    break
                ox, oy, ow, oh = self.extents(outer)
                left, top, right, bottom = max(left, ox), max(top, oy), min(right, ox + ow), min(bottom, oy + oh)
            if right - left < 1 or bottom - top < 1:
                return None
            px, py = (left + right) // 2, (top + bottom) // 2
            try:
                hit = frame[0].queryComponent().getAccessibleAtPoint(px, py, self.pyatspi.DESKTOP_COORDS)
                found = hit is not None and (hit.path == obj.path or any(a.path == obj.path for a in ancestors(hit)))
            except Exception:  # nothing there, or it went while asked
                found = False
            return (px, py) if found else None

        px, py = self.wait(target, "a point where %s is drawn and nothing covers it" % describe(obj))
        scale = self._pixel_scale()
        subprocess.run(["xdotool", "mousemove", "--sync", str(round(px * scale)), str(round(py * scale)), "click",
                        "1"], env=self.environment(), check=True, timeout=STEP_S)

    def focus(self, obj):
        """Gives the main window the X input focus and the object the
        keyboard focus through the bus; waits until the object (or a row or
        cell of it) is announced as focused."""
        self.focus_window()
        if obj.getState().contains(self.pyatspi.STATE_FOCUSED):
            return
        self.sync()
        del self.focus_events[:]
        obj.queryComponent().grabFocus()
        self.wait(lambda: any(e.path == obj.path or (e.parent is not None and e.parent.path == obj.path)
                              for e in self.focus_events), "the focus on %s" % describe(obj))

    def sync(self):
        """A call the program answers from its event loop: every event it
        sent before has then reached this reader, and a pump hands them on.
        (A focus change can send several events; on a loaded machine the
        last of one key's could come after the events were cleared for the
        next key and be taken for its answer.)"""
        def answered():
            try:
                self.extents(children(self.app)[0])
                return True
            except Exception as error:  # the window went while asked
                if vanished(error) or isinstance(error, IndexError):
                    return False
                raise

        self.wait(answered, "the program to answer on the bus")
        self.pump()

    def key_to_focus(self, key, what="the focus to move"):
        """Presses a key and returns the object that then holds the focus:
        the last one a focus event named once at least one came and the
        program has sent all it sent for the key."""
        self.sync()
        del self.focus_events[:]
        self.keys(key)
        self.wait(lambda: self.focus_events, "%s after %s" % (what, key))
        self.sync()
        return self.focus_events[-1]


# ---- reading the tree ----

def role(obj):
    return obj.getRoleName()


def has_state(obj, state):
    return obj.getState().contains(state)


def action_names(obj):
    try:
        action = obj.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def action_descriptions(obj):
    """{action name: (description, key binding)}: what a user hears of each
    action (Qt's bridge gives the translated text as the description)."""
    try:
        action = obj.queryAction()
    except NotImplementedError:
        return {}
    return {action.getName(i): (action.getDescription(i), action.getKeyBinding(i)) for i in range(action.nActions)}


def reply_timed_out(error):
    """Whether an error says only that the reply to a call did not come
    within the bus's wait (libatspi passes on D-Bus's "no reply"): the call
    may have been carried out all the same, later than that."""
    return vanished(error) and "Did not receive a reply" in str(error)


def do_action(obj, name):
    """Runs the object's action of that name. What it does is judged by
    its effect (the page it opens, the window it shows), which every caller
    waits for within the suite's step time, not by the reply to the call: on
    a loaded machine the reply may come later than the bus waits for it,
    and that alone is no error."""
    names = action_names(obj)
    if name not in names:
        raise Failure("%s has no action %r, only %s" % (describe(obj), name, names))
    try:
        obj.queryAction().doAction(names.index(name))
    except Exception as error:
        if not reply_timed_out(error):
            raise


def children(obj):
    """The object's children; none of an object that has left the bus, and
    not those that leave it while they are listed."""
    out = []
    try:
        count = obj.childCount
    except Exception as error:
        if not vanished(error):
            raise
        return out
    for i in range(count):
        try:
            child = obj.getChildAtIndex(i)
        except Exception as error:
            if not vanished(error):
                raise
            continue
        if child is not None:
            out.append(child)
    return out


def descendants(obj):
    stack = [obj]
    while stack:
        node = stack.pop()
        yield node
        stack.extend(reversed(children(node)))


def _holds(predicate, obj):
    """predicate(obj), false for an object that left the bus meanwhile."""
    try:
        return predicate(obj)
    except Exception as error:
        if not vanished(error):
            raise
        return False


def find_all(root, predicate):
    return [o for o in descendants(root) if _holds(predicate, o)]


def find(root, predicate):
    for o in descendants(root):
        if _holds(predicate, o):
            return o
    return None


def named(role_name, name):
    return lambda o: o.name == name and role(o) == role_name


def ancestors(obj):
    node = obj.parent
    while node is not None:
        yield node
        node = node.parent


def describe(obj):
    try:
        return "%s %r" % (role(obj), obj.name)
    except Exception as e:  # gone from the bus
        return "<gone: %s>" % e
