#!/usr/bin/python3
"""Runs a command on an X server of its own with a window manager, as a
desktop user's program meets it: windows framed, maximised and restored by
the manager, which also keeps the screen's work area.

    wm_session.py [--screen WxH] -- COMMAND [ARG...]

Starts Xvfb on a display number it picks itself (-displayfd), so that runs
stand side by side, then openbox with its stock configuration and a home
of its own; waits (bounded) until openbox manages the screen, which it says
by setting the root window's _NET_SUPPORTING_WM_CHECK; runs the command
with DISPLAY set, QT_QPA_PLATFORM=xcb and QT_XCB_GL_INTEGRATION=none (Qt's
xcb platform without OpenGL), and exits with its exit status.
Every process it started is ended by its pid, also when it fails or is
interrupted."""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Generous: other builds and tests load the machine; each wait ends as soon
# as its condition holds.
START_S = 120


class Session:
    def __init__(self):
        self.processes = []
        self.work = tempfile.mkdtemp(prefix="tolvane-wm-")

    def spawn(self, argv, **kw):
        log = open(os.path.join(self.work, os.path.basename(argv[0]) + ".log"), "w")
        process = subprocess.Popen(argv, stdout=log, stderr=subprocess.STDOUT, **kw)
        log.close()
        self.processes.append(process)
        return process

    def start_x(self, screen):
        read, write = os.pipe()
        server = self.spawn(["Xvfb", "-displayfd", str(write), "-screen", "0", screen + "x24", "-dpi", "96",
                             "-nolisten", "tcp"], pass_fds=(write,))
        os.close(write)
        number = b""
        end = time.monotonic() + START_S
        os.set_blocking(read, False)
        while not number.endswith(b"\n"):
            if server.poll() is not None or time.monotonic() > end:
                os.close(read)
                raise RuntimeError("Xvfb did not start: %s" % self.log("Xvfb"))
            try:
                chunk = os.read(read, 16)
            except BlockingIOError:
                chunk = None
            if chunk == b"":
                break
            if chunk:
                number += chunk
            else:
                time.sleep(0.02)
        os.close(read)
        if not number.strip():
            raise RuntimeError("Xvfb named no display: %s" % self.log("Xvfb"))
        return ":" + number.decode().strip()

    def start_wm(self, env):
        home = os.path.join(self.work, "wm-home")
        os.makedirs(home)
        wm_env = dict(env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                      XDG_CACHE_HOME=os.path.join(home, ".cache"))
        manager = self.spawn(["openbox", "--sm-disable"], env=wm_env)
        end = time.monotonic() + START_S
        while True:
            if manager.poll() is not None:
                raise RuntimeError("openbox ended at start: %s" % self.log("openbox"))
            check = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            if "window id" in check.stdout:
                return
            if time.monotonic() > end:
                raise RuntimeError("openbox did not manage the screen within %d s" % START_S)
            time.sleep(0.05)

    def log(self, name):
        try:
            with open(os.path.join(self.work, name + ".log")) as f:
                return f.read()[-2000:]
        except OSError:
            return ""

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--screen", default="1600x1000", help="the screen's size, WxH")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command to run")

    session = Session()
    # A termination ends the command and the session's processes alike.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    try:
        display = session.start_x(args.screen)
        # No OpenGL: widgets need none, and the machine's GL drivers must
        # not decide a verdict.
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_XCB_GL_INTEGRATION="none")
        env.pop("WAYLAND_DISPLAY", None)
        session.start_wm(env)
        test = subprocess.Popen(command, env=env)
        try:
            return test.wait()
        finally:
            if test.poll() is None:
                test.terminate()
                try:
                    test.wait(10)
                except subprocess.TimeoutExpired:
                    test.kill()
                    test.wait()
    except RuntimeError as error:
        sys.stderr.write("wm_session: %s\n" % error)
        return 1
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(main())
