"""Reads from and buffered writes to a non-blocking descriptor of the
simulator's loop."""

import os
import selectors


def read_some(fd, size=65536):
    """What the descriptor holds now: None when nothing is waiting, b"" when
    the other end is gone or the read failed (a pty master reads EIO while
    no one holds the other side)."""
    try:
        return os.read(fd, size)
    except BlockingIOError:
        return None
    except OSError:
        return b""


class FdOutput:
    """What the descriptor does not take at once waits here and goes out
    when the loop reports it writable (the owner's handler calls flush on
    EVENT_WRITE). Write errors drop what is waiting: the other end is gone."""

    def __init__(self, loop, fd, handler):
        self.loop = loop
        self.fd = fd
        self.handler = handler
        self.out = bytearray()
        self.writing = False
        self.closed = False

    def write(self, data):
        if self.closed:
            return
        self.out += data
        self.flush()

    def flush(self):
        while self.out and not self.closed:
            try:
                n = os.write(self.fd, self.out[:65536])
            except BlockingIOError:
                break
            except OSError:
                self.out.clear()
                break
            del self.out[:n]
        if self.closed:
            return
        want = bool(self.out)
        if want != self.writing:
            self.writing = want
            events = selectors.EVENT_READ | (selectors.EVENT_WRITE if want else 0)
            self.loop.modify(self.fd, events, self.handler)
