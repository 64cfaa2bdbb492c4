#!/usr/bin/python3
"""The scanner simulator: simulated scanners and dongles on pseudo-terminals
(serial ports) and behind the fake hidapi library (HID devices).

Started as

    /usr/bin/python3 scanner_sim.py --dir <private folder>

it creates two Unix sockets in that folder, prints one JSON line
{"control": <path>, "hid": <path>, "pid": <pid>} on standard output and then
serves until it is told to quit or its standard input closes (the test that
started it has ended).

- The control socket (stream) takes one JSON object per line and answers each
  with one JSON line ({"ok": true, ...} or {"ok": false, "error": text}).
  Commands: ping, add_serial, add_hid, remove, fault, clear_faults, send,
  send_report, set, log, counts, clear_log, list, quit (see Control below).
- The HID socket (sequenced packets) is what the fake hidapi library talks
  to; the packet formats are described in HidConnection.
"""

import argparse
import collections
import fcntl
import fnmatch
import heapq
import itertools
import json
import mmap
import os
import random
import selectors
import socket
import struct
import sys
import termios
import time
import tty

sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import device_contract as dc  # noqa: E402
import frames  # noqa: E402
from fdio import FdOutput, read_some  # noqa: E402
from personas import make_persona  # noqa: E402

# How much of each log a device keeps (oldest entries go first).
LOG_BYTES_MAX = 64 * 1024 * 1024
LOG_ENTRIES_MAX = 4096

# Faults that act on the answer to one request, and faults of the HID layer.
REQUEST_FAULTS = {"silence", "garbage", "split", "nak", "bad_crc", "bad_sum", "hangup", "delay", "reply",
                  "variant", "hold", "late"}
REPORT_FAULTS = {"write_result"}


class Loop:
    """A select loop with timers; every handler runs on this one thread."""

    def __init__(self):
        # select() waits with microsecond resolution; epoll rounds every
        # time-out up to the next millisecond, which a device paced at a
        # line rate (a timer per piece of its answer) would add up.
        self.sel = selectors.SelectSelector()
        self.timers = []
        self.seq = itertools.count()
        self.running = True

    @staticmethod
    def now():
        return time.monotonic()

    def call_at(self, when, fn):
        heapq.heappush(self.timers, (when, next(self.seq), fn))

    def register(self, fileobj, events, handler):
        self.sel.register(fileobj, events, handler)

    def modify(self, fileobj, events, handler):
        self.sel.modify(fileobj, events, handler)

    def unregister(self, fileobj):
        try:
            self.sel.unregister(fileobj)
        except (KeyError, ValueError):
            pass

    def run(self):
        while self.running:
            timeout = None
            if self.timers:
                timeout = max(0.0, self.timers[0][0] - self.now())
            for key, mask in self.sel.select(timeout):
                key.data(mask)
            now = self.now()
            while self.timers and self.timers[0][0] <= now:
                _, _, fn = heapq.heappop(self.timers)
                fn()


def trim(buf):
    if len(buf) > LOG_BYTES_MAX:
        del buf[:len(buf) - LOG_BYTES_MAX]


def trim_list(entries):
    if len(entries) > LOG_ENTRIES_MAX:
        del entries[:len(entries) - LOG_ENTRIES_MAX]


class Device:
    """One simulated device: a persona behind an adapter, with its faults and
    the log of what it received and sent."""

    def __init__(self, sim, dev_id, persona, options):
        self.sim = sim
        self.id = dev_id
        self.persona_name = persona
        self.persona = make_persona(persona, options)
        self.faults = []
        self.rx = bytearray()
        self.tx = bytearray()
        self.noise = bytearray()
        self.requests = []
        self.reports = []
        self.alive = True
        # When each unit's line is free for its next answer: a dongle's own
        # and the remote's behind it answer apart (the remote over its
        # radio), each in the order it was asked. Keyed by lane ("" the
        # device itself, "remote").
        self.next_send = {}
        self.arrived = 0.0
        self.adapter = None
        # How long the device thinks before it answers (option
        # "reply_delay_ms"; faults may change it for one answer).
        self.reply_delay_ms = float(options.get("reply_delay_ms", dc.REPLY_DELAY_MS))
        # Answers a "hold" fault keeps until the test releases them; with
        # its option "behind", the answers after it wait behind them, as a
        # unit answers in the order it was asked.
        self.held = []
        self.hold_behind = False
        # Answers a "late" fault keeps for the unit's next request, by lane:
        # (bytes, pause in ms before that request's answer).
        self.late = {}
        self.persona.attach(self)

    # -- faults --

    def add_fault(self, fault):
        fault = dict(fault)
        kind = fault.get("kind")
        if kind not in REQUEST_FAULTS | REPORT_FAULTS:
            raise ValueError("unknown fault %r" % kind)
        fault.setdefault("phase", "*")
        fault["left"] = int(fault.get("times", 1))  # 0: every time
        fault["skip"] = int(fault.get("skip", 0))   # matching requests left alone first
        self.faults.append(fault)

    def take_fault(self, phase, kinds):
        for fault in self.faults:
            if fault["kind"] in kinds and fnmatch.fnmatchcase(phase, fault["phase"]):
                if fault["skip"] > 0:
                    # A request that goes by before the one the fault is for.
                    fault["skip"] -= 1
                    continue
                if fault["left"] > 0:
                    fault["left"] -= 1
                    if fault["left"] == 0:
                        self.faults.remove(fault)
                return fault
        return None

    # -- traffic --

    def later(self, ms, fn):
        """Runs fn on the loop after ms milliseconds (the personas' timers)."""
        self.sim.loop.call_at(self.sim.loop.now() + ms / 1000.0, fn)

    def reappear_as_loader(self):
        """The wireless device leaves the bus and comes back as its loader:
        a HID device of its own (device_contract.WL_LOADER_*) with the
        dongle's serial number, reached under this id + ":loader"."""
        adapter = self.adapter
        if not isinstance(adapter, HidAdapter) or not self.alive:
            return
        identity = dict(getattr(self.persona, "identity", {}))
        serial = bytes(identity.get("serial", b"")).decode("latin-1")
        identity["serial"] = serial
        identity["section"] = 1
        self.hang_up()
        options = {"vid": dc.WL_LOADER_VID, "pid": dc.WL_LOADER_PID, "serial": serial, "identity": identity,
                   "checksum": adapter.checksum}
        self.sim.add_device(self.id + ":loader", "dongle", "hid", adapter.layout, options)

    def received(self, data, at=None):
        """Bytes from the host; at: the moment their last byte arrived (a
        paced line knows it exactly), else now. Answers count from it."""
        if not self.alive:
            return
        self.arrived = self.sim.loop.now() if at is None else at
        self.rx += data
        trim(self.rx)
        for request in self.persona.feed(bytes(data)):
            self.requests.append({"phase": request.phase, "data": request.data.hex()})
            trim_list(self.requests)
            self.answer(request)

    def line_noise(self, data):
        """Bytes that arrived with the wrong line setting: logged, not read."""
        self.noise += data
        trim(self.noise)

    def answer(self, request):
        fault = self.take_fault(request.phase, REQUEST_FAULTS)
        reply = request.reply
        delay = self.reply_delay_ms
        pieces = None
        pause = 0
        bad_sum = False
        if fault:
            kind = fault["kind"]
            if kind == "hangup":
                self.sim.loop.call_at(self.sim.loop.now() + fault.get("delay_ms", 0) / 1000.0, self.hang_up)
                return
        if request.effect and not (fault and fault["kind"] == "nak"):
            request.effect()
        if fault:
            if kind == "silence":
                reply = b""
            elif kind == "nak":
                reply = request.refusal or b""
            elif kind == "bad_crc":
                reply = frames.corrupt_crc(reply)
            elif kind == "variant":
                # Another answer the persona offers for this request.
                other = request.variant(str(fault.get("variant", "")))
                reply = reply if other is None else other
            elif kind == "reply":
                # The device answers with these bytes instead: "data" (hex)
                # as they stand, or a 0x7E "frame" {type, payload hex}.
                if "frame" in fault:
                    wanted = fault["frame"]
                    reply = frames.build_frame(int(wanted["type"]), bytes.fromhex(wanted.get("payload", "")))
                else:
                    reply = bytes.fromhex(fault.get("data", ""))
            elif kind == "bad_sum":
                bad_sum = True
            delay = fault.get("delay_ms", delay)
            if reply and (kind == "garbage" or "garbage" in fault):
                stray = bytes.fromhex(fault.get("garbage", dc.GARBAGE.hex()))
                if "garbage_pause_ms" in fault:
                    # The stray bytes, a silence of the line, the answer.
                    pieces = [stray, reply]
                    pause = fault["garbage_pause_ms"]
                reply = stray + reply
            if reply and not pieces and (kind == "split" or "chunk" in fault):
                chunk = int(fault.get("chunk", dc.SPLIT_CHUNK)) or max(1, (len(reply) + 1) // 2)
                pieces = [reply[i:i + chunk] for i in range(0, len(reply), chunk)]
                pause = fault.get("pause_ms", dc.SPLIT_PAUSE_MS)
        lane = "remote" if request.phase.startswith("remote:") else ""
        if fault and (kind == "late" or fault.get("late")):
            # The device has done what it was asked; its answer goes out when
            # it answers its next request, ahead of that answer.
            request.sent = None
            if reply:
                self.late.setdefault(lane, []).append((reply, fault.get("pause_ms", dc.LATE_PAUSE_MS)))
            return
        if self.late.get(lane):
            # Answers that came late go first, each followed by its silence
            # of the line; this request's answer (if any) after them.
            for stale, silence in self.late.pop(lane):
                self.schedule(stale, None, 0, delay, False, lane)
                delay = 0
                self.next_send[lane] = self.next_send.get(lane, 0.0) + silence / 1000.0
        if reply and not pieces and request.pause:
            # The device's own silence inside its answer (behind any stray
            # bytes a fault put in front of it).
            offset, silence = request.pause
            if reply.endswith(request.reply):
                offset += len(reply) - len(request.reply)
            if 0 < offset < len(reply):
                pieces, pause = [reply[:offset], reply[offset:]], silence
        request.sent = reply or None
        if not reply:
            return
        if fault and (kind == "hold" or fault.get("hold")):
            # The device has done what it was asked (or refused it) and
            # answers once the test says so ("release"), however long that
            # takes.
            self.held.append(lambda: self.schedule(reply, None, 0, 0, bad_sum, lane))
            self.hold_behind = self.hold_behind or bool(fault.get("behind"))
            return
        if self.held and self.hold_behind:
            # The unit answers in the order it was asked: this answer waits
            # behind the one it keeps.
            self.held.append(lambda: self.schedule(reply, pieces, pause, 0, bad_sum, lane))
            return
        self.schedule(reply, pieces, pause, delay, bad_sum, lane)

    def release(self):
        """Sends the answers a "hold" fault kept, in the order they were due."""
        held, self.held = self.held, []
        self.hold_behind = False
        self.arrived = self.sim.loop.now()
        for fn in held:
            fn()
        return len(held)

    def schedule(self, reply, pieces, pause, delay, bad_sum, lane=""):
        """Lays the answer out on the loop: delay ms after the request, in
        pieces with a silence of pause ms between them (on a paced line
        from the moment a piece's last byte is on the line)."""
        paced = getattr(self.adapter, "pace_baud", 0)
        if getattr(self.adapter, "wire_clock", None) is not None:
            # On a wire clock the line lays the answer out: the device's
            # time to answer goes on the test's clock as the line's time
            # does, and each further piece follows pause_ms of that clock
            # after the last byte of the one before.
            when = max(self.arrived, self.next_send.get(lane, 0.0))
            for i, piece in enumerate(pieces or [reply]):
                lead, line_pause = (0.0, pause / 1000.0) if i else (delay / 1000.0, 0.0)
                self.sim.loop.call_at(when, lambda p=piece, ld=lead, lp=line_pause:
                                      self.send(p, bad_sum, None, (ld, lp)))
            self.next_send[lane] = when
            return
        when = max(self.arrived + delay / 1000.0, self.next_send.get(lane, 0.0))
        if pieces and getattr(self.adapter, "silence_on_clock", False):
            # The silences between the pieces go on the test's clock, each
            # just before the piece after it, and the pieces go at once.
            def lay_out(ps=pieces):
                for i, piece in enumerate(ps):
                    if i and pause > 0:
                        self.adapter.send_silence(pause)
                    self.send(piece, bad_sum, when)
            self.sim.loop.call_at(when, lay_out)
            self.next_send[lane] = when
            return
        # The silences fall between the pieces: what the device sends next
        # may follow the last piece at once.
        for i, piece in enumerate(pieces or [reply]):
            if paced:
                # The line lays the piece out from then on; the pause is a
                # silence of the line after the last byte of the piece
                # before, not a time from its first.
                if i:
                    when = max(when, self.adapter.tx_free) + pause / 1000.0
                self.send(piece, bad_sum, when)
            else:
                if i:
                    when += pause / 1000.0
                self.sim.loop.call_at(when, lambda p=piece, t=when: self.send(p, bad_sum, t))
        self.next_send[lane] = max(when, self.adapter.tx_free) if paced else when

    def send(self, data, bad_sum=False, at=None, wire=None):
        """Sends bytes; at: the moment they were due (a paced line lays
        them out from there), else now; wire: on a wire clock, the time the
        device takes before them and the silence of the line before them
        (seconds)."""
        if not self.alive or not data:
            return
        self.tx += data
        trim(self.tx)
        if wire:
            self.adapter.send(data, bad_sum, at, wire)
        else:
            self.adapter.send(data, bad_sum, at)

    def hang_up(self):
        if not self.alive:
            return
        self.alive = False
        self.adapter.hang_up()

    def log(self):
        log = {
            "rx": self.rx.hex(), "tx": self.tx.hex(), "noise": self.noise.hex(),
            "requests": list(self.requests), "reports": list(self.reports),
            "alive": self.alive, "faults": len(self.faults),
            "connections": self.adapter.connection_count(),
        }
        if hasattr(self.adapter, "log"):
            log.update(self.adapter.log())
        return log


class WireClock:
    """The time of a serial line kept on a clock shared with the test
    (device option "wire_clock" {"file", "baud"}), instead of waited for:
    each byte on the line moves it on by 10 bits of the rate at once. The
    file the test made holds two little-endian u64: a sequence count, odd
    while the value changes, and the microseconds added so far (the test's
    tick clock adds them to real time). Devices naming one file share it."""

    clocks = {}

    @classmethod
    def of(cls, path):
        clock = cls.clocks.get(path)
        if clock is None:
            clock = cls.clocks[path] = cls(path)
        return clock

    def __init__(self, path):
        with open(path, "r+b") as f:
            self.map = mmap.mmap(f.fileno(), 16)
        self.seq, self.us = struct.unpack_from("<QQ", self.map, 0)
        self.seq += self.seq & 1
        self.spare = 0.0

    def add(self, seconds):
        self.spare += seconds * 1e6
        whole = int(self.spare)
        if whole <= 0:
            return
        self.spare -= whole
        self.seq += 1
        struct.pack_into("<Q", self.map, 0, self.seq)
        self.us += whole
        struct.pack_into("<Q", self.map, 8, self.us)
        self.seq += 1
        struct.pack_into("<Q", self.map, 0, self.seq)


# How often the line's time of what the program sends is laid on a wire
# clock with "rx_rate" (seconds of real time).
RX_TICK = 0.001


class PtyAdapter:
    """A device on a serial port: the master side of a pseudo-terminal pair.
    The simulator keeps the slave open as well, so the program may open and
    close the port as often as it likes; closing the master is a hang-up."""

    def __init__(self, sim, device, options):
        self.sim = sim
        self.device = device
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        os.set_blocking(self.master, False)
        self.path = os.ttyname(self.slave)
        self.output = FdOutput(sim.loop, self.master, self.on_event)
        self.closed = False
        self.baud = options.get("baud")
        # The frame the device listens with ({"baud", "data_bits", "stop",
        # "parity"}, any subset), and the settings the program reported
        # (tests/support/ptyline.cpp): a pty itself only shows the speed.
        self.line = dict(options.get("line") or {})
        self.host_line = None
        self.lines = []
        # Option "pace_baud": bytes take their time on the line both ways (10
        # bits a byte), as on a real serial link: the device answers as from
        # the moment the request's last byte would have arrived, and its
        # answer leaves in pieces at the line rate.
        self.pace_baud = int(options.get("pace_baud", 0))
        # Option "wire_clock" {"file", "baud"}: the line's time goes on the
        # test's clock (WireClock), the bytes themselves at full speed.
        wire = options.get("wire_clock")
        self.wire_clock = WireClock.of(str(wire["file"])) if wire else None
        self.wire_baud = int(wire["baud"]) if wire else 0
        # Real time runs this many times slower on the test's clock.
        self.wire_divisor = max(1, int(wire.get("real_divisor", 1))) if wire else 1
        # "rx_rate": the line's time of what the program sends goes on the
        # clock at most this many ms per ms of real time, and the device
        # takes the bytes in once it has (0: at once). The program is then
        # waiting by the time most of it is on the clock, as on a real line,
        # where the bytes take their time after the write has returned.
        self.rx_rate = float(wire.get("rx_rate", 0)) if wire else 0.0
        self.rx_queue = collections.deque()
        self.rx_last = 0.0
        self.rx_free = 0.0
        self.tx_free = 0.0
        # Option "trickle" {"jitter_ms", "seed"}, with "pace_baud" or
        # "wire_clock": the answer leaves a byte at a time at the line rate,
        # as from a UART, and each answer is held up once, before a byte
        # chosen at random, by a pause of 0 to jitter_ms (a busy device or
        # adapter). Seeded, so that a run can be repeated.
        trickle = options.get("trickle")
        self.trickle = trickle is not None
        self.jitter = random.Random(int((trickle or {}).get("seed", 1)))
        self.jitter_ms = float((trickle or {}).get("jitter_ms", 0))
        # On a wire clock: the bytes still to go, each with the moment (on
        # the test's clock) at which its last bit is on the line.
        self.trickling = collections.deque()
        self.trickle_due = 0.0
        self.unread_since = None
        sim.loop.register(self.master, selectors.EVENT_READ, self.on_event)

    def set_host_line(self, line):
        self.host_line = dict(line)
        self.lines.append(dict(line))
        trim_list(self.lines)

    def current_line(self):
        """The line as the device sees it: the program's report where there
        is one; else the pty's own speed and stop bits with 8 data bits and
        no parity (what the kernel forces on a pty)."""
        if self.host_line:
            return dict(self.host_line)
        attrs = termios.tcgetattr(self.master)
        baud = None
        for name in dir(termios):
            if name.startswith("B") and name[1:].isdigit() and getattr(termios, name) == attrs[5]:
                baud = int(name[1:])
        return {"baud": baud, "data_bits": 8, "parity": "N",
                "stop": 2 if attrs[2] & termios.CSTOPB else 0}

    def line_matches(self):
        if self.baud:
            speed = termios.tcgetattr(self.master)[5]
            if speed != getattr(termios, "B%d" % int(self.baud), None):
                return False
        if self.line:
            current = self.current_line()
            return all(current.get(key) == want for key, want in self.line.items())
        return True

    def on_event(self, mask):
        if self.closed:
            return
        if mask & selectors.EVENT_READ:
            # Nothing to read, or no one holds the port: the device waits.
            data = read_some(self.master)
            if data and self.wire_clock and self.rx_rate and self.line_matches():
                if not self.rx_queue:
                    self.rx_last = self.sim.loop.now()
                    self.sim.loop.call_at(self.rx_last + RX_TICK, self.rx_pump)
                self.rx_queue.append([data, len(data) * 10.0 / self.wire_baud])
            elif data:
                if self.wire_clock:
                    self.wire_clock.add(len(data) * 10.0 / self.wire_baud)
                if not self.line_matches():
                    self.device.line_noise(data)
                elif self.pace_baud:
                    # Taken in now, answered as from when the last byte is in.
                    done = max(self.sim.loop.now(), self.rx_free) + self.wire_time(len(data))
                    self.rx_free = done
                    self.device.received(data, done)
                else:
                    self.device.received(data)
        if mask & selectors.EVENT_WRITE:
            self.output.flush()

    def rx_pump(self):
        """Lays the line's time of the bytes from the program on the clock
        at rx_rate, and hands each read to the device once its time is on
        the clock."""
        if self.closed or not self.rx_queue:
            self.rx_queue.clear()
            return
        now = self.sim.loop.now()
        budget = (now - self.rx_last) * self.rx_rate
        self.rx_last = now
        while self.rx_queue and budget > 0:
            item = self.rx_queue[0]
            take = min(item[1], budget)
            self.wire_clock.add(take)
            item[1] -= take
            budget -= take
            if item[1] <= 1e-9:
                self.rx_queue.popleft()
                self.device.received(item[0])
        if self.rx_queue:
            self.sim.loop.call_at(now + RX_TICK, self.rx_pump)

    def wire_time(self, count):
        return count * 10.0 / self.pace_baud

    def pauses(self, data):
        """The pause (seconds) before each byte of a trickled answer: one
        of 0 to jitter_ms before one byte, none before the others."""
        pauses = [0.0] * len(data)
        if data and self.jitter_ms > 0:
            pauses[self.jitter.randrange(len(data))] = self.jitter.uniform(0, self.jitter_ms) / 1000.0
        return pauses

    def send(self, data, bad_sum=False, at=None, wire=None):
        lead, line_pause = wire or (0.0, 0.0)
        if self.trickle and self.wire_clock:
            self.trickle_on_wire_clock(data, lead, line_pause)
            return
        if self.wire_clock:
            # On the line before the host can have it (without a trickle a
            # silence of the line is only time on the clock).
            self.wire_clock.add(lead + line_pause + len(data) * 10.0 / self.wire_baud)
        if not self.pace_baud:
            self.output.write(data)
            return
        when = max(self.sim.loop.now() if at is None else at, self.tx_free)
        if self.trickle:
            for byte, pause in zip(bytes(data), self.pauses(data)):
                when += pause + self.wire_time(1)
                self.sim.loop.call_at(when, lambda c=bytes([byte]): self.write_out(c))
            self.tx_free = when
            return
        piece = max(1, min(dc.PACE_PIECE_BYTES, int(self.pace_baud * dc.PACE_PIECE_MS / 10000)))
        for i in range(0, len(data), piece):
            chunk = bytes(data[i:i + piece])
            when += self.wire_time(len(chunk))
            self.sim.loop.call_at(when, lambda c=chunk: self.write_out(c))
        self.tx_free = when

    def wire_now(self):
        """The test's clock: real time plus the line's time added so far."""
        return self.sim.loop.now() / self.wire_divisor + self.wire_clock.us / 1e6

    def trickle_on_wire_clock(self, data, lead=0.0, line_pause=0.0):
        """Queues the bytes of an answer at the line rate of the wire clock;
        the pump lays them out one by one. lead (seconds): the device's time
        before them, moved on like the line's. line_pause (seconds): the
        line is silent that long before the first byte, a silence that real
        time brings about on the clock (real_divisor times as long), so that
        the program sees it pass."""
        idle = not self.trickling
        due = max(self.wire_now(), self.trickle_due) + lead
        for i, (byte, pause) in enumerate(zip(bytes(data), self.pauses(data))):
            waited = i == 0 and line_pause > 0
            due += pause + (line_pause if waited else 0.0) + 10.0 / self.wire_baud
            self.trickling.append((byte, due, waited))
        self.trickle_due = due
        if idle:
            self.trickle_pump()

    def unread(self):
        """Bytes written to the port that the program has not read yet."""
        try:
            return struct.unpack("i", fcntl.ioctl(self.slave, termios.FIONREAD, b"\0\0\0\0"))[0]
        except OSError:
            return 0

    def trickle_pump(self):
        """Writes the next byte once the program has read the one before
        (TRICKLE_READ_WAIT_MS) and the test's clock has reached its due
        moment (the clock is moved on to it rather than waited for, except
        after a silence of the line), then comes back after a short real
        pause so that the program reads the bytes one by one as they come
        off the line: long enough for the clock to move on no faster than
        TRICKLE_CLOCK_RATE."""
        if self.closed or not self.trickling:
            return
        now = self.sim.loop.now()
        gap = dc.TRICKLE_GAP_MS / 1000.0
        if self.unread():
            if self.unread_since is None:
                self.unread_since = now
            waiting = now - self.unread_since
            if waiting < dc.TRICKLE_READ_WAIT_MS / 1000.0:
                # Looked at more seldom the longer the program leaves it.
                self.sim.loop.call_at(now + min(max(gap, waiting / 4), 0.05), self.trickle_pump)
                return
        self.unread_since = None
        byte, due, waited = self.trickling[0]
        behind = due - self.wire_now()
        if waited and behind * self.wire_divisor > gap:
            self.sim.loop.call_at(now + behind * self.wire_divisor, self.trickle_pump)
            return
        self.trickling.popleft()
        if behind > 0:
            self.wire_clock.add(behind)
        self.output.write(bytes([byte]))
        if self.trickling:
            step = max(0.0, self.trickling[0][1] - due)
            self.sim.loop.call_at(now + max(gap, step / dc.TRICKLE_CLOCK_RATE), self.trickle_pump)

    def write_out(self, data):
        self.output.write(data)

    def hang_up(self):
        if self.closed:
            return
        self.closed = True
        self.output.closed = True
        self.sim.loop.unregister(self.master)
        os.close(self.master)
        os.close(self.slave)

    def connection_count(self):
        return 0 if self.closed else 1

    def describe(self):
        return {"path": self.path}

    def log(self):
        return {"lines": list(self.lines)}


class HidAdapter:
    """A device behind the fake hidapi library, in the DEV layout (report ID
    0) or the POS layout (input report 2, output report 4, with or without
    the byte-sum layout). Every open handle of the library is one connection;
    input reports go to all of them, as hidraw does."""

    def __init__(self, sim, device, layout, options, number):
        if layout not in ("dev", "pos"):
            raise ValueError("layout must be dev or pos")
        self.sim = sim
        self.device = device
        self.layout = layout
        self.checksum = self.checksum_option(options.get("checksum", False))
        self.raw = bool(options.get("raw", False))
        # Option "path": a path of the test's choosing (for example one too
        # long for a program's path field, or a node number the kernel hands
        # out again after an unplug); by default each device gets its own
        # hidraw-like path.
        self.path = str(options.get("path", "/dev/hidraw%d" % (dc.HID_PATH_BASE + number)))
        # Option "refuse_open": an interface the system holds exclusively:
        # listed, but every open fails.
        self.refuse_open = bool(options.get("refuse_open", False))
        # Option "refuse_opens": the first opens fail, as while the udev rule
        # has not yet given the user access to a new node.
        self.refuse_opens = int(options.get("refuse_opens", 0))
        descriptor = dc.DEV_REPORT_DESCRIPTOR if layout == "dev" else dc.POS_REPORT_DESCRIPTOR
        self.descriptor = bytes.fromhex(options["descriptor"]) if "descriptor" in options else descriptor
        self.info = {
            "vid": int(options.get("vid", dc.HID_VENDOR_ID)),
            "pid": int(options.get("pid", dc.HID_PRODUCT_ID)),
            "serial": str(options.get("serial", "SIM%04d" % number)),
            "release": int(options.get("release", dc.HID_RELEASE)),
            "manufacturer": str(options.get("manufacturer", dc.HID_MANUFACTURER)),
            "product": str(options.get("product", "Simulated %s (%s)" % (device.persona_name, layout))),
            "usage_page": int(options.get("usage_page", dc.HID_USAGE_PAGE)),
            "usage": int(options.get("usage", dc.HID_USAGE)),
            "interface": int(options.get("interface", dc.HID_INTERFACE)),
        }
        # Option "silence_on_clock": a silence of the line inside an answer
        # (a "split" or "garbage_pause_ms" fault) is not waited for but put
        # on the test's clock: the fake library moves the clock on by it
        # when the report after it is read (tolvane_fakehid_silence_us).
        self.silence_on_clock = bool(options.get("silence_on_clock", False))
        self.connections = []
        self.present = True
        self.refused = 0

    @staticmethod
    def checksum_option(value):
        """False, True (the byte-sum layout both ways) or "mixed" (see
        device_contract.POS_MIXED_*)."""
        return "mixed" if value == "mixed" else bool(value)

    def set_options(self, options):
        if "checksum" in options:
            self.checksum = self.checksum_option(options["checksum"])
        if "raw" in options:
            self.raw = bool(options["raw"])
        if "refuse_open" in options:
            self.refuse_open = bool(options["refuse_open"])

    def enumeration_line(self):
        clean = lambda s: s.replace("\t", " ").replace("\n", " ")
        i = self.info
        return "\t".join([
            self.path, "%04x" % i["vid"], "%04x" % i["pid"], clean(i["serial"]), "%04x" % i["release"],
            clean(i["manufacturer"]), clean(i["product"]), "%04x" % i["usage_page"], "%04x" % i["usage"],
            str(i["interface"])])

    def on_report(self, report):
        """An output report written by the host; returns what hid_write
        returns."""
        self.device.reports.append(report.hex())
        trim_list(self.device.reports)
        fault = self.device.take_fault("report", REPORT_FAULTS)
        result = int(fault["value"]) if fault else len(report)
        return result

    def deliver(self, report):
        payload = frames.output_payload(self.layout, report, self.checksum, self.raw)
        if payload:
            self.device.received(payload)

    def send(self, data, bad_sum=False, at=None):
        if self.checksum == "mixed":
            reports = frames.input_reports(self.layout, data, True, bad_sum, dc.POS_MIXED_MAX_PAYLOAD)
        else:
            reports = frames.input_reports(self.layout, data, self.checksum, bad_sum)
        for report in reports:
            self.send_report(report)

    def send_report(self, report):
        for connection in list(self.connections):
            connection.send(b"I" + bytes(report))

    def send_silence(self, ms):
        for connection in list(self.connections):
            connection.send(b"S" + struct.pack("<I", int(ms * 1000)))

    def hang_up(self):
        self.present = False
        for connection in list(self.connections):
            connection.close()

    def connection_count(self):
        return len(self.connections)

    def describe(self):
        return {"path": self.path}

    def log(self):
        return {"refused_opens": self.refused}


class HidConnection:
    """One connection of the fake hidapi library. Packets (one message each):

    library -> simulator, first packet:
      b"ENUM"            answered with one packet: a line per present device,
                         fields separated by tabs: path, vendor ID, product
                         ID (hex), serial number, release (hex),
                         manufacturer, product, usage page, usage (hex),
                         interface number; then the connection is closed.
      b"OPEN\\t" + path   answered b"OK\\t" + the device's enumeration line
                         (the connection now stands for the open device) or
                         b"NO" (closed).
    library -> simulator on an open device:
      b"W" + report      an output report as given to hid_write (report ID in
                         byte 0); answered b"w" + i32 LE (hid_write's result).
      b"D"               answered b"d" + the report descriptor.
    simulator -> library on an open device:
      b"I" + report      an input report as hid_read returns it.
      b"S" + u32 LE      a silence of the line (microseconds) before the
                         next input report, for the test's clock.
    The simulator closes the connection when the device is unplugged."""

    def __init__(self, sim, sock):
        self.sim = sim
        self.sock = sock
        self.sock.setblocking(False)
        self.out = []
        self.adapter = None
        self.closed = False
        self.close_when_sent = False
        self.writing = False
        sim.loop.register(sock, selectors.EVENT_READ, self.on_event)

    def on_event(self, mask):
        if self.closed:
            return
        if mask & selectors.EVENT_READ:
            try:
                packet = self.sock.recv(65536)
            except BlockingIOError:
                packet = None
            except OSError:
                packet = b""
            if packet == b"":
                self.close()
                return
            if packet is not None:
                self.handle(packet)
        if mask & selectors.EVENT_WRITE and not self.closed:
            self.flush()

    def handle(self, packet):
        if self.adapter is None:
            if packet == b"ENUM":
                if self.sim.enum_failures > 0:
                    # A failed listing: the library gets no answer.
                    self.sim.enum_failures -= 1
                    self.close()
                    return
                lines = [a.enumeration_line() for a in self.sim.hid_adapters() if a.present]
                self.send("\n".join(lines).encode("utf-8"))
                self.close_when_sent = True
                self.flush()
                return
            if packet.startswith(b"OPEN\t"):
                path = packet[5:].decode("utf-8", "replace")
                adapter = self.sim.hid_adapter_by_path(path)
                if adapter and adapter.present and (adapter.refuse_open or adapter.refuse_opens > 0):
                    adapter.refuse_opens = max(0, adapter.refuse_opens - 1)
                    adapter.refused += 1
                elif adapter and adapter.present:
                    self.adapter = adapter
                    adapter.connections.append(self)
                    self.send(b"OK\t" + adapter.enumeration_line().encode("utf-8"))
                    return
            self.send(b"NO")
            self.close_when_sent = True
            self.flush()
            return
        kind = packet[:1]
        if kind == b"W":
            report = packet[1:]
            result = self.adapter.on_report(report)
            self.send(b"w" + struct.pack("<i", result))
            if result == len(report):
                self.adapter.deliver(report)
        elif kind == b"D":
            self.send(b"d" + self.adapter.descriptor)

    def send(self, packet):
        if self.closed:
            return
        self.out.append(bytes(packet))
        self.flush()

    def flush(self):
        while self.out and not self.closed:
            try:
                self.sock.send(self.out[0])
            except BlockingIOError:
                break
            except OSError:
                self.close()
                return
            self.out.pop(0)
        if self.closed:
            return
        if not self.out and self.close_when_sent:
            self.close()
            return
        want = bool(self.out)
        if want != self.writing:
            self.writing = want
            events = selectors.EVENT_READ | (selectors.EVENT_WRITE if want else 0)
            self.sim.loop.modify(self.sock, events, self.on_event)

    def close(self):
        if self.closed:
            return
        self.closed = True
        self.sim.loop.unregister(self.sock)
        self.sock.close()
        if self.adapter and self in self.adapter.connections:
            self.adapter.connections.remove(self)


class Control:
    """The control socket: one JSON request per line, one JSON answer per line.

    ping                                  -> {}
    add_serial {id, persona, options}     -> {path}     (pty slave path)
    add_hid {id, persona, layout, options} -> {path}    (hidraw-like path)
    remove {id}                           unplug (pty closed / HID gone)
    fault {id, fault}                     queue a fault (see Device.answer)
    clear_faults {id}
    send {id, data}                       the device sends these bytes (hex)
    send_report {id, data}                one raw HID input report (hex)
    set {id, options}                     HID: checksum / raw on or off
    log {id}                              -> rx, tx, noise (hex), requests,
                                             reports, alive, connections;
                                             serial: lines (the settings the
                                             program reported, in order)
    line {path, baud, data_bits, stop, parity}
                                          the program set this line on a pty
                                          (sent by tests/support/ptyline.cpp)
    hid_enum_fail {times}                 the next HID listings fail (the
                                          library gets no answer)
    counts {id}                           -> rx, tx lengths, request count
    state {id}                            -> {state}: what the device's loader
                                             rebuilt and noticed, or the rx
                                             bridge's timing (Persona.state)
    values {id, remote}                   -> the value store (value_store.py)
    clear_log {id}
    list                                  -> devices
    quit

    Persona options: "camera" (text: the image packet of a capture, see
    camera.capture_answer; also changeable with set), "values" {code:
    value} (text, stx), "info_fields" (stx:
    the fields of the text-mode "info" answer), "identity" (dongle),
    "remote" persona name and "remote_options" (dongle). Serial options:
    "baud" (answer only while the pty is set to this rate), "line" (answer
    only with this frame: {"baud", "data_bits", "stop" code, "parity"
    letter}, any subset; data bits and parity need the program's reports). HID options:
    "checksum" (true, false or "mixed"), "raw", "vid", "pid", "serial", "manufacturer", "product",
    "release", "usage_page", "usage", "interface", "descriptor" (hex), "path" (a path an unplugged
    device had), "refuse_opens" (the first n opens fail). Any device: "reply_delay_ms". Serial:
    "pace_baud" (bytes take 10 bits of this rate on the line, both ways),
    "wire_clock" {file, baud, real_divisor, rx_rate} (the line's time goes
    on the test's clock, on which real time runs real_divisor times slower;
    that of what the program sends at most rx_rate ms per real ms),
    "trickle" {jitter_ms, seed} (with either: answers leave a byte at a time
    at the line rate, each held up once by a pause of 0 to jitter_ms; on a
    wire clock the pauses of a "split" fault are silences of the line).

    Fault: {"kind", "phase" (glob over the phase names, default "*"),
    "times" (default 1, 0 = always), ...}. Kinds: silence, garbage [garbage
    hex, garbage_pause_ms: a silence between them and the answer], split [chunk, pause_ms], nak, bad_crc, bad_sum (POS byte-sum
    layout), hangup [delay_ms], delay [delay_ms], hold (the answer waits for
    the command "release"), late [pause_ms] (the answer waits for the
    device's next request and goes out ahead of that request's answer,
    pause_ms before it; any other fault with "late": true, e.g. a "nak",
    keeps its answer the same way), reply [data hex, or frame
    {type, payload hex}] (answered with these bytes instead), variant
    [variant] (another answer the persona offers for the request,
    Request.variant), write_result
    [value] (what hid_write returns for the next matching report; phase
    "report")."""

    def __init__(self, sim, path):
        self.sim = sim
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.bind(path)
        self.sock.listen(16)
        self.sock.setblocking(False)
        sim.loop.register(self.sock, selectors.EVENT_READ, self.on_accept)

    def on_accept(self, _mask):
        try:
            client, _ = self.sock.accept()
        except BlockingIOError:
            return
        client.setblocking(True)
        state = {"buf": b""}
        self.sim.loop.register(client, selectors.EVENT_READ, lambda m, c=client, s=state: self.on_client(c, s))

    def on_client(self, client, state):
        try:
            data = client.recv(65536)
        except OSError:
            data = b""
        if not data:
            self.sim.loop.unregister(client)
            client.close()
            return
        state["buf"] += data
        while b"\n" in state["buf"]:
            line, state["buf"] = state["buf"].split(b"\n", 1)
            try:
                request = json.loads(line)
                answer = self.dispatch(request)
                answer["ok"] = True
            except Exception as e:  # every error goes back to the test
                answer = {"ok": False, "error": "%s: %s" % (type(e).__name__, e)}
            try:
                client.sendall(json.dumps(answer).encode("utf-8") + b"\n")
            except OSError:  # the client left without waiting for its answer
                self.sim.loop.unregister(client)
                client.close()
                return

    def dispatch(self, r):
        cmd = r.get("cmd")
        sim = self.sim
        if cmd == "ping":
            return {}
        if cmd == "quit":
            sim.loop.running = False
            return {}
        if cmd == "line":
            # A line setting the program gave a pty (tests/support/ptyline.cpp).
            for d in sim.devices.values():
                if isinstance(d.adapter, PtyAdapter) and d.adapter.path == r["path"]:
                    d.adapter.set_host_line({k: r[k] for k in ("baud", "data_bits", "stop", "parity")})
            return {}
        if cmd == "hid_enum_fail":
            sim.enum_failures = int(r.get("times", 1))
            return {}
        if cmd == "list":
            return {"devices": [dict(id=d.id, persona=d.persona_name, alive=d.alive, **d.adapter.describe())
                                for d in sim.devices.values()]}
        if cmd in ("add_serial", "add_hid"):
            kind = "serial" if cmd == "add_serial" else "hid"
            device = sim.add_device(str(r["id"]), r["persona"], kind, r.get("layout", "dev"), r.get("options", {}))
            return device.adapter.describe()
        device = sim.devices[str(r["id"])]
        if cmd == "remove":
            device.hang_up()
            return {}
        if cmd == "fault":
            device.add_fault(r["fault"])
            return {}
        if cmd == "clear_faults":
            device.faults.clear()
            return {}
        if cmd == "release":
            return {"released": device.release()}
        if cmd == "send":
            device.send(bytes.fromhex(r["data"]))
            return {}
        if cmd == "send_report":
            device.adapter.send_report(bytes.fromhex(r["data"]))
            return {}
        if cmd == "set":
            if hasattr(device.adapter, "set_options"):
                device.adapter.set_options(r.get("options", {}))
            if hasattr(device.persona, "set_options"):
                device.persona.set_options(r.get("options", {}))
            return {}
        if cmd == "log":
            return device.log()
        if cmd == "counts":
            return {"rx": len(device.rx), "tx": len(device.tx), "requests": len(device.requests),
                    "reports": len(device.reports), "connections": device.adapter.connection_count()}
        if cmd == "clear_log":
            device.rx.clear()
            device.tx.clear()
            device.noise.clear()
            device.requests.clear()
            device.reports.clear()
            return {}
        if cmd == "state":
            # What the device's loader rebuilt and noticed, or the bridge's
            # timing (personas.Persona.state).
            return {"state": device.persona.state()}
        if cmd == "values":
            # The value store of the device (or of the scanner behind a
            # dongle with "remote": true): {code: {kind, value}}, byte
            # values as hex.
            persona = device.persona.remote if r.get("remote") else device.persona
            store = getattr(persona, "store", None)
            if store is None:
                raise ValueError("device %s keeps no values" % device.id)
            return {"values": store.dump()}
        if cmd == "set_values":
            # Values changed on the device by other means than the host's
            # commands (its own keys, another program): {code: value} laid
            # over the store as the "values" option is.
            persona = device.persona.remote if r.get("remote") else device.persona
            store = getattr(persona, "store", None)
            if store is None:
                raise ValueError("device %s keeps no values" % device.id)
            for code, value in r.get("values", {}).items():
                store.seed(str(code), value)
            return {}
        raise ValueError("unknown command %r" % cmd)


class Simulator:
    def __init__(self, folder):
        self.loop = Loop()
        self.devices = {}
        self.next_hid = 0
        self.enum_failures = 0
        self.control_path = os.path.join(folder, "control.sock")
        self.hid_path = os.path.join(folder, "hid.sock")
        self.control = Control(self, self.control_path)
        self.hid = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
        self.hid.bind(self.hid_path)
        self.hid.listen(64)
        self.hid.setblocking(False)
        self.loop.register(self.hid, selectors.EVENT_READ, self.on_hid_accept)
        os.set_blocking(0, False)
        self.loop.register(0, selectors.EVENT_READ, self.on_stdin)

    def on_hid_accept(self, _mask):
        try:
            sock, _ = self.hid.accept()
        except BlockingIOError:
            return
        HidConnection(self, sock)

    def on_stdin(self, _mask):
        try:
            data = os.read(0, 4096)
        except BlockingIOError:
            return
        except OSError:
            data = b""
        if not data:  # the test that started us is gone
            self.loop.running = False
            self.loop.unregister(0)

    def add_device(self, dev_id, persona, kind, layout, options):
        if dev_id in self.devices:
            raise ValueError("device %s exists" % dev_id)
        device = Device(self, dev_id, persona, options)
        if kind == "serial":
            device.adapter = PtyAdapter(self, device, options)
            device.persona.set_port("serial")
        else:
            device.adapter = HidAdapter(self, device, layout, options, self.next_hid)
            self.next_hid += 1
            device.persona.set_port(layout)
        self.devices[dev_id] = device
        return device

    def hid_adapters(self):
        return [d.adapter for d in self.devices.values() if isinstance(d.adapter, HidAdapter)]

    def hid_adapter_by_path(self, path):
        """The device at a path: the present one when an unplugged device
        had the same path before."""
        found = [a for a in self.hid_adapters() if a.path == path]
        present = [a for a in found if a.present]
        return (present or found or [None])[0]

    def close(self):
        for device in self.devices.values():
            device.hang_up()
            if hasattr(device.persona, "close"):
                device.persona.close()
        for path in (self.control_path, self.hid_path):
            try:
                os.unlink(path)
            except OSError:
                pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", required=True, help="private folder for the two sockets")
    args = parser.parse_args()
    sim = Simulator(args.dir)
    print(json.dumps({"control": sim.control_path, "hid": sim.hid_path, "pid": os.getpid()}), flush=True)
    try:
        sim.loop.run()
    finally:
        sim.close()


if __name__ == "__main__":
    main()
