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

import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

# Generous bounds: other builds and tests load the machine. A wait ends as
# soon as its condition holds.
START_S = 120
STEP_S = 30


class Failure(AssertionError):
    pass


def wait_until(condition, what, timeout=STEP_S, pump=None):
    """Polls condition() until it gives a true value and returns that value;
    raises Failure naming what was awaited when the bound runs out."""
    end = time.monotonic() + timeout
    while True:
        if pump:
            pump()
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out after %ss waiting for %s" % (timeout, what))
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
        self._sim_file = None
        self._sim_socket = None
        self.pyatspi = None
        self.app = None
        self.focus_events = []
        self._glib = None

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
        # At 96 DPI Qt scales nothing, so the rectangles on the bus (in Qt's
        # own pixels) are the screen's.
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

    def start_program(self, language=2, hidvid="0x34EB"):
        app = os.path.join(self.work, "app")
        shutil.copytree(self.app_dir, app, symlinks=True)
        for stale in ("config", "logs", "tempImage"):
            shutil.rmtree(os.path.join(app, stale), ignore_errors=True)
        os.makedirs(os.path.join(app, "config"))
        with open(os.path.join(app, "config", "config.ini"), "w") as f:
            f.write("[HIDVID]:[%s]\n[Language]:[%d]\n" % (hidvid, language))
        folders = {name: os.path.join(self.work, name) for name in ("home", "runtime", "serial-links")}
        for d in folders.values():
            os.makedirs(d)
        os.chmod(folders["runtime"], 0o700)
        env = self.environment(HOME=folders["home"], XDG_CACHE_HOME=os.path.join(folders["home"], ".cache"),
                               XDG_RUNTIME_DIR=folders["runtime"], TOLVANE_SERIAL_LINKS=folders["serial-links"],
                               TOLVANE_FAKEHID_SOCKET=self.sim_hid, LD_LIBRARY_PATH=self.fakehid_dir,
                               QT_QPA_PLATFORM="xcb", LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8")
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

    def focus_window(self, popup=False):
        """Gives the program's main window, or the other window it shows
        (a popup), the X input focus."""
        if self.main_window is None:
            self.main_window = wait_until(lambda: (self._windows() or [None])[0], "the program's window", START_S)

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

    def click(self, obj):
        """A real click in the middle of what the object reports as its
        rectangle on the screen."""
        box = obj.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        if box.width <= 0 or box.height <= 0:
            raise Failure("%s has no area to click" % describe(obj))
        subprocess.run(["xdotool", "mousemove", "--sync", str(box.x + box.width // 2), str(box.y + box.height // 2),
                        "click", "1"], env=self.environment(), check=True, timeout=STEP_S)

    def focus(self, obj):
        """Gives the main window the X input focus and the object the
        keyboard focus through the bus; waits until the object (or a row or
        cell of it) is announced as focused."""
        self.focus_window()
        if obj.getState().contains(self.pyatspi.STATE_FOCUSED):
            return
        self.pump()
        del self.focus_events[:]
        obj.queryComponent().grabFocus()
        self.wait(lambda: any(e.path == obj.path or (e.parent is not None and e.parent.path == obj.path)
                              for e in self.focus_events), "the focus on %s" % describe(obj))

    def key_to_focus(self, key, what="the focus to move"):
        """Presses a key and returns the object that then holds the focus:
        the last one a focus event named once at least one came."""
        self.pump()
        del self.focus_events[:]
        self.keys(key)
        self.wait(lambda: self.focus_events, "%s after %s" % (what, key))
        self.pump()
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


def do_action(obj, name):
    names = action_names(obj)
    if name not in names:
        raise Failure("%s has no action %r, only %s" % (describe(obj), name, names))
    obj.queryAction().doAction(names.index(name))


def children(obj):
    out = []
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            out.append(child)
    return out


def descendants(obj):
    stack = [obj]
    while stack:
        node = stack.pop()
        yield node
        stack.extend(reversed(children(node)))


def find_all(root, predicate):
    return [o for o in descendants(root) if predicate(o)]


def find(root, predicate):
    for o in descendants(root):
        if predicate(o):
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
