"""A text-mode loader whose XMODEM-1K receiver is lrzsz's rx: the persona
"rx_bridge" joins the program's pty to a pty of its own on which rx runs.

The bridge plays the scanner's part of the exchange around the transfer and
leaves the transfer itself to rx:
  - DC3 is answered with the prompt, DC2 with CR LF;
  - "newapp <name> <size>" + LF is echoed with CR, and rx is started;
    rx's first 'C' is held until c_delay_ms after the echo;
  - the blocks go to rx and rx's answers back, unchanged; each block (and
    the EOT) reaches rx only once rx waits for it in read(): rx empties its
    input after every answer it writes, and a sender quicker than that
    would lose the block to it (rx then answers only after its 5 s
    time-out);
  - the program's EOT is acknowledged by the bridge itself and passed to rx
    (rx confirms an EOT late, or loses its ACK as it exits); rx's answers
    to the EOT are not passed on (a NAK gets the EOT again);
  - when rx has ended, the result byte and the prompt follow.
It times the data phase: from the first byte of the first block to the
moment the last block's ACK is passed to the sender.

With the option "sender" there is no program: the bridge starts that
command (sx -k -X <file>) on a pty of its own as the sender and joins it to
rx the same way, EOT included, so that both senders are timed alike.

Options: "out" (the file rx writes; its folder is rx's working folder),
"rx" (rx and its options, default rx -X -c), "errors" (rx --errors N),
"c_delay_ms" (default 20), "result" (hex, default 06), "sender" (argv),
"size" (the sender's file size).
"""

import os
import selectors
import subprocess
import time
import tty

import device_contract as dc
from fdio import FdOutput, read_some
from personas import Persona, Request

DC2 = 0x12
DC3 = 0x13
SOH = 0x01
STX = 0x02
EOT = 0x04
ACK = 0x06
NAK = 0x15
BLOCK = 1029
POLL_S = 0.01
# How long the bridge waits for rx to be back in read() before a block, how
# often it looks, and its pause where /proc cannot tell.
RX_READY_WAIT_S = 0.2
RX_POLL_S = 0.00002
RX_READY_FALLBACK_S = 0.005


def in_read(process):
    """Whether the program on its pty sits in read() on its terminal now;
    None where /proc cannot tell."""
    try:
        with open("/proc/%d/syscall" % process.proc.pid) as f:
            fields = f.read().split()
    except OSError:
        return None
    return len(fields) > 1 and fields[0] == "0" and int(fields[1], 16) == 0


def wait_in_read(process):
    """Waits (briefly, on this thread) until the program on its pty sits in
    read() on its terminal (lrzsz empties its input before it reads)."""
    if process.ended():
        return
    deadline = time.monotonic() + RX_READY_WAIT_S
    while time.monotonic() < deadline:
        reading = in_read(process)
        if reading is None:
            time.sleep(RX_READY_FALLBACK_S)  # not to be seen: a pause instead
            return
        if reading:
            return
        time.sleep(RX_POLL_S)


class PtyProcess:
    """A program on a pseudo-terminal of its own, joined to the
    simulator's loop: reads go to on_data, writes are buffered."""

    def __init__(self, loop, argv, cwd, on_data, log_path):
        self.loop = loop
        self.on_data = on_data
        self.master, slave = os.openpty()
        tty.setraw(slave)
        with open(log_path, "ab") as log:
            self.proc = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=log, cwd=cwd,
                                         start_new_session=True, close_fds=True)
        os.close(slave)
        os.set_blocking(self.master, False)
        self.output = FdOutput(loop, self.master, self.on_event)
        self.open = True
        loop.register(self.master, selectors.EVENT_READ, self.on_event)

    def on_event(self, mask):
        if not self.open:
            return
        if mask & selectors.EVENT_READ:
            data = read_some(self.master)
            if data == b"":
                self.close()
                return
            if data:
                self.on_data(data)
        if mask & selectors.EVENT_WRITE:
            self.output.flush()

    def write(self, data):
        self.output.write(data)

    def close(self):
        if self.open:
            self.open = False
            self.output.closed = True
            self.loop.unregister(self.master)
            os.close(self.master)

    def ended(self):
        return self.proc.poll() is not None

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(60)
        self.close()


class RxBridge(Persona):
    name = "rx_bridge"

    def __init__(self, options=None):
        super().__init__(options)
        self.out = os.path.abspath(self.options.get("out", "rx_out.bin"))
        self.rx_argv = list(self.options.get("rx", ["rx", "-X", "-c"]))
        if self.options.get("errors"):
            self.rx_argv += ["--errors", str(int(self.options["errors"]))]
        self.c_delay = float(self.options.get("c_delay_ms", 20)) / 1000.0
        self.result = bytes.fromhex(self.options.get("result", "06"))

        self.state_name = "idle"
        self.rx = None
        self.sender = None
        self.size = 0
        self.hold_until = None
        self.held = bytearray()
        self.c_seen = False
        # Block framing of the sender's stream and the timing.
        self.block_pos = 0
        self.last_number = 0
        self.blocks = 0
        self.acked_last = False
        self.first_block_at = None
        self.last_ack_at = None
        # Per block: how long the sender took from an ACK to its next block.
        self.ack_passed_at = None
        self.turnarounds = []
        self.eots = 0
        self.rx_exit = None
        self.events = []

    # -- the simulator's side --

    def attach(self, host):
        super().attach(host)
        if self.options.get("sender"):
            self.size = int(self.options.get("size", 0))
            self.start_rx()
            folder = os.path.dirname(self.out)
            self.sender = PtyProcess(host.sim.loop, list(self.options["sender"]), folder, self.from_sender,
                                     os.path.join(folder, "sender.log"))
            self.state_name = "transfer"
            self.c_seen = True

    def state(self):
        data_ms = None
        if self.first_block_at is not None and self.last_ack_at is not None:
            data_ms = (self.last_ack_at - self.first_block_at) * 1000.0
        turns = sorted(self.turnarounds)
        turnaround_ms = turns[len(turns) // 2] * 1000.0 if turns else None
        return {"phase": self.state_name, "blocks": self.blocks, "data_ms": data_ms,
                "turnaround_ms": turnaround_ms, "rx_exit": self.rx_exit,
                "sender_exit": self.sender.proc.poll() if self.sender else None, "eots": self.eots,
                "events": list(self.events)}

    def start_rx(self):
        folder = os.path.dirname(self.out)
        argv = self.rx_argv + [os.path.basename(self.out)]
        self.rx = PtyProcess(self.host.sim.loop, argv, folder, self.from_rx, os.path.join(folder, "rx.log"))
        self.host.later(POLL_S * 1000, self.watch_rx)

    def watch_rx(self):
        if self.rx is None:
            return
        if not self.rx.ended():
            self.host.later(POLL_S * 1000, self.watch_rx)
            return
        self.rx_exit = self.rx.proc.returncode
        self.rx.stop()
        self.events.append("rx ended %d" % self.rx_exit)
        if self.sender:
            self.state_name = "done"
            return
        # The loader's verdict and its prompt after the restart.
        self.state_name = "command"
        result = self.result if self.rx_exit == 0 else bytes([dc.LOADER_SHORT_IMAGE])
        self.host.answer(Request("bridge:result", b"", result))
        self.host.later(dc.LOADER_RESTART_MS, lambda: self.host.answer(Request("bridge:prompt", b"",
                                                                              dc.STX_PROMPT)))

    # -- from the program (the persona's input) --

    def feed(self, data):
        if self.sender:
            return []
        if self.state_name in ("transfer", "eot"):
            self.from_sender(data)
            return []
        out = []
        self.buf += data
        while self.buf:
            first = self.buf[0]
            if first == DC3:
                del self.buf[:1]
                self.state_name = "command"
                out.append(Request("bridge:enter", b"\x13", dc.STX_PROMPT))
                continue
            if first == DC2:
                del self.buf[:1]
                self.state_name = "idle"
                out.append(Request("bridge:leave", b"\x12", dc.STX_LEAVE_REPLY))
                continue
            if self.state_name != "command":
                del self.buf[:1]
                continue
            end = self.buf.find(b"\n")
            if end < 0:
                break
            line = bytes(self.buf[:end + 1])
            del self.buf[:end + 1]
            words = line.strip().split(b" ")
            if len(words) == 3 and words[0] == b"newapp" and words[2].isdigit():
                self.size = int(words[2])
                self.state_name = "transfer"
                self.hold_until = self.host.sim.loop.now() + self.c_delay
                self.start_rx()
                out.append(Request("bridge:newapp", line, line + dc.TEXTMODE_ECHO_END))
                rest = bytes(self.buf)
                self.buf.clear()
                if rest:
                    self.from_sender(rest)
                break
            out.append(Request("bridge:line", line, dc.STX_TEXT_MODE_UNKNOWN))
        return out

    def to_sender(self, data):
        if self.sender:
            self.sender.write(data)
        else:
            self.host.send(data)

    def from_sender(self, data):
        """The sender's bytes: blocks to rx, its EOT acknowledged here."""
        i = 0
        while i < len(data):
            if self.block_pos:
                if self.block_pos == 1:
                    self.count_block(data[i])
                n = min(BLOCK - self.block_pos, len(data) - i)
                self.rx_write(data[i:i + n])
                self.block_pos = (self.block_pos + n) % BLOCK
                i += n
                continue
            b = data[i]
            i += 1
            self.rx_reading()
            if b == STX:
                now = self.host.sim.loop.now()
                if self.first_block_at is None:
                    self.first_block_at = now
                if self.ack_passed_at is not None:
                    self.turnarounds.append(now - self.ack_passed_at)
                    self.ack_passed_at = None
                self.block_pos = 1
                self.rx_write(bytes([b]))
            elif b == EOT:
                self.eots += 1
                self.state_name = "eot"
                self.to_sender(bytes([ACK]))
                self.rx_write(bytes([EOT]))
            else:
                self.events.append("byte %02x between blocks" % b)
                self.rx_write(bytes([b]))

    def count_block(self, number):
        if number == (self.last_number + 1) & 0xFF:
            self.blocks += 1
            self.last_number = number

    def rx_write(self, data):
        if self.rx:
            self.rx.write(data)

    def rx_reading(self):
        """Waits (briefly, on this thread) until rx sits in read() on its
        terminal, so that the input flush that follows each of its answers
        is done before the next block arrives."""
        if self.rx:
            wait_in_read(self.rx)

    # -- from rx --

    def from_rx(self, data):
        if self.state_name == "eot":
            # rx's answer to the EOT stays here; a NAK asks for it again.
            if NAK in data:
                self.rx_write(bytes([EOT]))
            return
        if not self.c_seen:
            self.held += data
            if 0x43 not in self.held:
                return
            self.c_seen = True
            data = bytes(self.held)
            self.held.clear()
            delay = max(0.0, (self.hold_until or 0) - self.host.sim.loop.now())
            self.host.later(delay * 1000, lambda d=data: self.to_sender(d))
            return
        if ACK in data:
            self.ack_passed_at = self.host.sim.loop.now()
        if (ACK in data and self.blocks * 1024 >= self.size and self.last_ack_at is None
                and self.block_pos == 0):
            self.last_ack_at = self.host.sim.loop.now()
        self.to_sender(data)

    def close(self):
        for p in (self.rx, self.sender):
            if p:
                p.stop()


class SxBridge(Persona):
    """An STX/ETX camera whose XMODEM-1K sender is lrzsz's sx: the bridge
    answers DC3 with the prompt, DC2 with CR LF and "bmp\n" with the size
    reply (options "width", "height"), and starts "sx -k -X <frame>" (option
    "frame", the raw grey pixels) on a pty of its own. The program's 'C' and
    everything after it go to sx unchanged, and sx's bytes back, until sx
    ends; then the bridge is in the command mode again.

    A camera sends its blocks without a break and hears each answer, so
    that a busy test machine does not turn into a different device:
      - bytes for sx are held until sx sits in read() (it starts late on a
        busy machine, and empties its input before it reads); the wait runs
        on the loop's timers, up to SX_READY_WAIT_S;
      - sx's bytes reach the program a whole block at a time (a pause inside
        a block would read as a short block to the program)."""

    name = "sx_bridge"
    SX_READY_WAIT_S = 30.0
    SX_READY_POLL_MS = 1

    def __init__(self, options=None):
        super().__init__(options)
        self.frame = os.path.abspath(self.options.get("frame", "frame.raw"))
        self.sx = None
        self.sx_exit = None
        self.command = False
        self.to_sx = bytearray()
        self.hold_since = None
        self.from_sx_buf = bytearray()

    def state(self):
        return {"sx_exit": self.sx_exit, "running": bool(self.sx and not self.sx.ended())}

    def feed(self, data):
        out = []
        self.buf += data
        while self.buf:
            if self.sx:
                self.to_sx += self.buf
                self.buf.clear()
                self.pass_to_sx()
                break
            first = self.buf[0]
            if first == DC3:
                del self.buf[:1]
                self.command = True
                out.append(Request("bridge:enter", b"\x13", dc.STX_PROMPT))
                continue
            if first == DC2:
                del self.buf[:1]
                self.command = False
                out.append(Request("bridge:leave", b"\x12", dc.STX_LEAVE_REPLY))
                continue
            if first == 0x43 and self.command:
                self.start_sx()
                continue
            if not self.command:
                del self.buf[:1]
                continue
            end = self.buf.find(b"\n")
            if end < 0:
                break
            line = bytes(self.buf[:end + 1])
            del self.buf[:end + 1]
            if line == b"bmp\n":
                size = b"%04d" % int(self.options.get("width", 0)) + dc.CAMERA_SIZE_SEPARATOR + \
                    b"%04d" % int(self.options.get("height", 0))
                reply = line + dc.TEXTMODE_ECHO_END + bytes([STX]) + size + bytes([0x03])
                out.append(Request("bridge:bmp", line, reply))
            else:
                out.append(Request("bridge:line", line, dc.STX_TEXT_MODE_UNKNOWN))
        return out

    def pass_to_sx(self):
        """Writes the held bytes to sx once it reads (or has ended, or the
        wait is over); else looks again on the loop's timer."""
        sx = self.sx
        if not sx or not self.to_sx:
            self.hold_since = None
            return
        now = time.monotonic()
        if self.hold_since is None:
            self.hold_since = now
        reading = True if sx.ended() else in_read(sx)
        if reading is None:
            reading = now - self.hold_since >= RX_READY_FALLBACK_S
        if not reading and now - self.hold_since < self.SX_READY_WAIT_S:
            self.host.later(self.SX_READY_POLL_MS, self.pass_to_sx)
            return
        sx.write(bytes(self.to_sx))
        self.to_sx.clear()
        self.hold_since = None

    def from_sx(self, data):
        """Passes sx's bytes on, XMODEM blocks whole."""
        self.from_sx_buf += data
        buf = self.from_sx_buf
        while buf:
            need = BLOCK if buf[0] == STX else (133 if buf[0] == SOH else 1)
            if len(buf) < need:
                break
            self.host.send(bytes(buf[:need]))
            del buf[:need]

    def start_sx(self):
        folder = os.path.dirname(self.frame)
        self.from_sx_buf.clear()
        self.to_sx.clear()
        self.sx = PtyProcess(self.host.sim.loop, ["sx", "-k", "-X", self.frame], folder, self.from_sx,
                             os.path.join(folder, "sx.log"))
        self.host.later(POLL_S * 1000, self.watch_sx)

    def watch_sx(self):
        if self.sx is None:
            return
        if not self.sx.ended():
            self.host.later(POLL_S * 1000, self.watch_sx)
            return
        self.sx_exit = self.sx.proc.returncode
        self.sx.stop()
        self.sx = None
        # What sx left unsent (a block cut short by its end) goes as it is.
        if self.from_sx_buf:
            self.host.send(bytes(self.from_sx_buf))
            self.from_sx_buf.clear()
        self.to_sx.clear()

    def close(self):
        if self.sx:
            self.sx.stop()
