#!/usr/bin/python3
"""Runs a test program on an accessibility bus of its own: usage
on_bus.py -- PROGRAM [ARGUMENTS...].

Qt hands accessibility events on (to the AT-SPI bridge, or to a test's
update handler) only while a bridge listens. This starts what live_bus.py
starts for the suites -- an X server, a private session bus, the
accessibility bus and its registry -- runs the program there on Qt's xcb
platform, whose bridge finds the bus at start, ends every process it started
by its pid and exits with the program's code."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from live_bus import START_S, LiveSession  # noqa: E402


def main(argv):
    if len(argv) < 3 or argv[1] != "--":
        sys.stderr.write(__doc__)
        return 2
    session = LiveSession("on-bus")
    try:
        session._start_x()
        session._start_buses()
        env = session.environment(QT_QPA_PLATFORM="xcb", QT_XCB_GL_INTEGRATION="none")
        return subprocess.run(argv[2:], env=env, timeout=4 * START_S).returncode
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
