#!/usr/bin/python3
"""Self-test of the scanner simulator: every persona answers the program's
identification probes byte for byte, the faults do what tests rely on, the
HID socket speaks both report layouts, and the fake hidapi library (when
TOLVANE_FAKEHID_LIB names it) works through its C API.

Frames are checked against the probe bytes the program sends and against
binascii.crc_hqx, not against the simulator's own frame code."""

import binascii
import ctypes
import json
import os
import select
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import tty
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, HERE)

import device_contract as dc  # noqa: E402

STX, ETX, ACK, NAK = b"\x02", b"\x03", b"\x06", b"\x15"

# How long any wait for the simulator may take: each ends when what it
# waits for comes, so a busy machine makes a test slower, never red.
WAIT_S = 60

# The probes exactly as the program sends them.
IDENTIFY = bytes.fromhex("7E500000E1BE7F")
ENTER_PROGRAMMING = bytes.fromhex("7E040000EF3C7F")
LEAVE_PROGRAMMING = bytes.fromhex("7E050000DF0B7F")
STX_PROBE_1 = STX + b"72243?" + ETX
STX_PROBE_2 = STX + b"RBBBBBB" + ETX
TEXT_PROBES = [b"{H}", b"{YV:INF_HW?}", b"{YV:INFPLT?}", b"{YV:INF_SN?}"]


def xmodem(data):
    return binascii.crc_hqx(bytes(data), 0)


def readable_within(stream, what, seconds=WAIT_S):
    """Waits until the socket or pipe can be read; fails naming what was
    awaited when it cannot within the time."""
    ready, _, _ = select.select([stream], [], [], seconds)
    if not ready:
        raise AssertionError("no %s within %d s" % (what, seconds))


def recv_within(sock, what, size=65536):
    """One packet (or what is there) from the socket, or its end (b"")."""
    readable_within(sock, what)
    return sock.recv(size)


def check_frame(test, frame):
    """Checks a 0x7E frame with crc_hqx; returns (type, payload)."""
    test.assertGreaterEqual(len(frame), 7, frame.hex())
    test.assertEqual(frame[0], 0x7E)
    test.assertEqual(frame[-1], 0x7F)
    n = struct.unpack("<H", frame[2:4])[0]
    test.assertEqual(len(frame), n + 7)
    test.assertEqual(struct.unpack("<H", frame[4 + n:6 + n])[0], xmodem(frame[:4 + n]), "CRC of " + frame.hex())
    return frame[1], frame[4:4 + n]


class Sim:
    """The simulator process and its control socket."""

    def __init__(self):
        self.dir = tempfile.TemporaryDirectory()
        command = ["/usr/bin/python3", os.path.join(HERE, "scanner_sim.py"), "--dir", self.dir.name]
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        readable_within(self.proc.stdout, "ready line from the simulator")
        ready = json.loads(self.proc.stdout.readline())
        self.hid_path = ready["hid"]
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(ready["control"])
        # An answer that does not come within the time ends the read.
        self.sock.settimeout(WAIT_S)
        self.file = self.sock.makefile("rwb")

    def call(self, cmd, **kw):
        kw["cmd"] = cmd
        self.file.write(json.dumps(kw).encode() + b"\n")
        self.file.flush()
        try:
            line = self.file.readline()
        except socket.timeout:
            raise AssertionError("no answer to %s within %d s" % (cmd, WAIT_S)) from None
        answer = json.loads(line)
        if not answer.get("ok"):
            raise AssertionError("%s failed: %s" % (cmd, answer.get("error")))
        return answer

    def close(self):
        try:
            self.call("quit")
        except (OSError, AssertionError, ValueError):
            pass
        self.proc.stdin.close()
        self.proc.wait(5)
        self.proc.stdout.close()
        self.file.close()
        self.sock.close()
        self.dir.cleanup()


class Pty:
    """The program's side of a simulated serial port."""

    def __init__(self, path):
        self.fd = os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        tty.setraw(self.fd)

    def write(self, data):
        view = memoryview(data)
        while view:
            select.select([], [self.fd], [], 1.0)
            try:
                view = view[os.write(self.fd, view):]
            except BlockingIOError:
                pass

    def read(self, quiet_ms=80, limit_ms=2000, want=None, answer=None):
        """Everything that arrives until the line is quiet for quiet_ms (once
        want bytes are in, a short quiet suffices to see extra bytes). When
        an answer is due (want given, or answer true), its first byte is
        waited for up to limit_ms, so that a busy machine's slow answer does
        not read as silence. With want given, the rest of the answer is waited
        for as its first byte is, and over at least ten seconds: a busy
        machine may hold the device's next write back longer than quiet_ms."""
        if answer is None:
            answer = want is not None
        if want is not None:
            limit_ms = max(limit_ms, 10000)
        out = bytearray()
        end = time.monotonic() + limit_ms / 1000.0
        while time.monotonic() < end:
            if (answer and not out) or (want is not None and len(out) < want):
                quiet = max(0.0, end - time.monotonic()) * 1000.0
            else:
                quiet = 20 if want is not None and len(out) >= want else quiet_ms
            ready, _, _ = select.select([self.fd], [], [], quiet / 1000.0)
            if not ready:
                break
            try:
                chunk = os.read(self.fd, 65536)
            except BlockingIOError:
                continue
            out += chunk
        return bytes(out)

    def ask(self, data, silent=False, **kw):
        """Writes data and reads the answer; silent: none is expected."""
        self.write(data)
        kw.setdefault("answer", not silent)
        return self.read(**kw)

    def close(self):
        os.close(self.fd)


class HidHandle:
    """One open simulated HID device, spoken to over the simulator's socket."""

    def __init__(self, sim_socket, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
        self.sock.connect(sim_socket)
        self.sock.send(b"OPEN\t" + path.encode())
        self.opened = recv_within(self.sock, "answer to OPEN " + path, 4096).startswith(b"OK\t")
        self.inputs = []

    def _packet(self, timeout):
        ready, _, _ = select.select([self.sock], [], [], timeout)
        if not ready:
            return None
        return self.sock.recv(65536)

    def write(self, report):
        self.sock.send(b"W" + bytes(report))
        end = time.monotonic() + WAIT_S
        while time.monotonic() < end:
            p = self._packet(2.0)
            if p is None or p == b"":
                return None
            if p[:1] == b"w":
                return struct.unpack("<i", p[1:5])[0]
            self.inputs.append(p[1:])
        raise AssertionError("input reports for %d s and no write result" % WAIT_S)

    def reports(self, quiet_ms=80):
        out, self.inputs = self.inputs, []
        end = time.monotonic() + WAIT_S
        while time.monotonic() < end:
            p = self._packet(quiet_ms / 1000.0)
            if not p:
                return out
            if p[:1] == b"I":
                out.append(p[1:])
        raise AssertionError("input reports still coming after %d s" % WAIT_S)

    def closed_by_peer(self, timeout=WAIT_S):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            p = self._packet(0.1)
            if p == b"":
                return True
        return False

    def close(self):
        self.sock.close()


def dev_report(payload):
    return (bytes([0, len(payload)]) + payload).ljust(65, b"\x00")


def pos_report(payload, checksum=False, report_id=4):
    report = bytearray((bytes([report_id, len(payload)]) + payload).ljust(64, b"\x00"))
    if checksum:
        total = sum(report[:62])
        report[62], report[63] = (total >> 8) & 0xFF, total & 0xFF
    return bytes(report)


def dev_payload(reports):
    out = b""
    for r in reports:
        assert len(r) == 64
        out += r[1:1 + r[0]]
    return out


def pos_payload(reports, checksum=False):
    out = b""
    for r in reports:
        assert len(r) == 64 and r[0] == 2
        limit = 60 if checksum else 56
        assert r[1] <= limit, r.hex()
        if checksum:
            assert sum(r[:62]) & 0xFFFF == (r[62] << 8) | r[63], "byte sum of " + r.hex()
        out += r[2:2 + r[1]]
    return out


class SimTestCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sim = Sim()
        cls.count = 0

    @classmethod
    def tearDownClass(cls):
        cls.sim.close()

    def answers(self, port, request, expected):
        """The device answers request with exactly expected."""
        self.assertEqual(port.ask(request, silent=not expected, want=len(expected) or None), expected, request)

    def new_id(self):
        type(self).count += 1
        return "%s%d" % (type(self).__name__, self.count)

    def serial(self, persona, **options):
        dev_id = self.new_id()
        path = self.sim.call("add_serial", id=dev_id, persona=persona, options=options)["path"]
        port = Pty(path)
        self.addCleanup(port.close)
        return dev_id, port

    def hid(self, persona, layout, **options):
        dev_id = self.new_id()
        path = self.sim.call("add_hid", id=dev_id, persona=persona, layout=layout, options=options)["path"]
        handle = HidHandle(self.sim.hid_path, path)
        self.assertTrue(handle.opened)
        self.addCleanup(handle.close)
        return dev_id, path, handle


class PersonaProbes(SimTestCase):
    """Each persona answers its own probes byte for byte and stays silent on
    the other protocols' probes."""

    def foreign_probes_are_silent(self, port, probes):
        for probe in probes:
            self.assertEqual(port.ask(probe, silent=True), b"", probe)

    def test_text_scanner(self):
        dev_id, port = self.serial("text")
        v = {k: v.encode() for k, v in dc.TEXT_VALUES.items()}
        self.answers(port, b"{H}", b"{!}")
        self.answers(port, b"{YV:INF_HW?}", b"!{A|INF_HW=" + v["INF_HW"] + b";}")
        self.answers(port, b"{YV:INFPLT?}", b"!{A|INFPLT=" + v["INFPLT"] + b";}")
        self.answers(port, b"{YV:INF_SN?}", b"!{A|INF_SN=" + v["INF_SN"] + b";}")
        # Several items in one command, a write and its read-back, an unknown code.
        self.answers(port, b"{YV:INF_HW?;INF_SN?}", b"!{A|INF_HW=" + v["INF_HW"] + b";INF_SN=" + v["INF_SN"] + b";}")
        self.answers(port, b"{YV:ABC_12=a;b\\7Dc;ABC_13=42}", b"!{A|ABC_12!;ABC_13!;}")
        self.answers(port, b"{YV:ABC_12?;ABC_13?}", b"!{A|ABC_12=a;ABC_13=42;}")
        self.answers(port, b"{YV:ZZZZZZ?}", b"!{A|ZZZZZZ?;}")
        self.foreign_probes_are_silent(port, [IDENTIFY, ENTER_PROGRAMMING, STX_PROBE_1, b"\x13", b"info\n"])
        # A request split across writes is still one request; stray bytes before it are skipped.
        port.write(b"\x00zz{YV:IN")
        time.sleep(0.05)
        self.answers(port, b"F_HW?}", b"!{A|INF_HW=" + v["INF_HW"] + b";}")
        log = self.sim.call("log", id=dev_id)
        self.assertIn("hello", [r["phase"] for r in log["requests"]])
        self.assertTrue(bytes.fromhex(log["rx"]).endswith(b"\x00zz{YV:INF_HW?}"))

    def test_stx_scanner(self):
        _, port = self.serial("stx")
        self.answers(port, STX_PROBE_1, STX + b"72243" + str(dc.STX_VALUES["72243"]).encode() + ACK + ETX)
        self.answers(port, STX_PROBE_2, STX + b"RBBBBBB" + ACK + ETX)
        self.answers(port, STX + b"ZZZZZ?" + ETX, STX + b"ZZZZZ" + NAK + ETX)
        reply = port.ask(STX + b"RBBBB26" + ETX)
        self.assertTrue(reply.startswith(STX) and reply.endswith(ETX))
        for label in (b"DecoderVersion", b"ProductID:", b"Firmware"):
            self.assertIn(label, reply)
        # The product name is what the program cuts out: after "ProductID:",
        # up to the two characters before "Firmware".
        start = reply.index(b"ProductID:") + len(b"ProductID:")
        self.assertEqual(reply[start:reply.index(b"Firmware") - 2], dc.STX_PRODUCT_ID.encode())
        self.answers(port, STX + b"RBBB249" + ETX, STX + dc.STX_SERIAL.encode() + ACK + ETX)
        # Text mode: prompt, "info" with six fields, leave.
        self.answers(port, b"\x13", b"\r\nKLORMAV>")
        info = port.ask(b"info\n")
        self.assertIn(b"KLORMAV>", info)
        fields = info.split(b"x")
        self.assertEqual(len(fields), 6, info)
        self.assertEqual(fields[4], b"NX-2300")
        self.assertEqual(fields[3][10:-2], b"V1.4.2")
        self.answers(port, b"\x12", b"\r\n")
        self.assertEqual(port.ask(b"info\n", silent=True), b"")  # not in text mode any more
        self.foreign_probes_are_silent(port, [IDENTIFY] + TEXT_PROBES)

    def test_stx_scanner_answer_forms(self):
        # Each form the protocol leaves the unit: RBB commands repeated or
        # bare, writes and raw commands after the whole command, the code or
        # bare, refused queries with their code or bare, queries
        # acknowledged without a value. Refusals ("nak") take the same form.
        frame = lambda body, end=ACK: STX + body + end + ETX
        for options, request, answer, refusal in (
                ({}, b"RBBBBBA", frame(b"RBBBBBA"), frame(b"RBBBBBA", NAK)),
                ({"rbb_answer": "bare"}, b"RBBBBBA", frame(b""), frame(b"", NAK)),
                ({"rbb_answer": "bare"}, b"RBBBBBB", frame(b""), frame(b"", NAK)),
                ({"rbb_answer": "bare"}, b"RBBB249", frame(dc.STX_SERIAL.encode()), None),
                ({}, b"30C2A1500", frame(b"30C2A1500"), frame(b"30C2A1500", NAK)),
                ({"write_answer": "code"}, b"30C2A1500", frame(b"30C2A"), frame(b"30C2A", NAK)),
                ({"write_answer": "bare"}, b"30C2A1500", frame(b""), frame(b"", NAK)),
                ({"write_answer": "code"}, b"^3^399999139F2A1;", frame(b"^3^3999991"), None),
                ({"write_answer": "bare"}, b"^3^399999501011408", frame(b""), None),
                ({"query_refusal": "bare"}, b"ZZZZZ?", frame(b"", NAK), None),
                ({"no_value": {"40B2A": "bare"}}, b"40B2A?", frame(b""), None),
                ({"no_value": {"40B2A": "code"}}, b"40B2A?", frame(b"40B2A"), None)):
            with self.subTest(options=options, request=request):
                dev_id, port = self.serial("stx", **options)
                self.answers(port, STX + request + ETX, answer)
                if refusal:
                    self.sim.call("fault", id=dev_id, fault={"kind": "nak"})
                    self.answers(port, STX + request + ETX, refusal)
        # A write taken in the bare form is kept as in any other.
        dev_id, port = self.serial("stx", write_answer="bare")
        self.answers(port, STX + b"30C2A1500" + ETX, frame(b""))
        self.assertEqual(self.sim.call("values", id=dev_id)["values"]["30C2A"]["value"], 1500)

    def test_stx_scanner_programming_state(self):
        # Entered at the second command: "72243?" is refused until RBBBBBB
        # switches programming mode on, acknowledged while it is on;
        # RBBBBBB switches it off again. The state shows in "state".
        frame = lambda body, end=ACK: STX + body + end + ETX
        query = frame(b"72243" + str(dc.STX_VALUES["72243"]).encode())
        dev_id, port = self.serial("stx", programming="second", rbb_answer="bare")
        state = lambda: self.sim.call("state", id=dev_id)["state"]["programming"]
        self.assertFalse(state())
        self.answers(port, STX_PROBE_1, frame(b"72243", NAK))
        self.answers(port, STX_PROBE_2, frame(b""))
        self.assertTrue(state())
        self.answers(port, STX_PROBE_1, query)
        self.answers(port, STX_PROBE_2, frame(b""))
        self.assertFalse(state())
        self.answers(port, STX_PROBE_1, frame(b"72243", NAK))
        # A refused switch changes nothing.
        self.sim.call("fault", id=dev_id, fault={"kind": "nak", "phase": "stx:RBBBBBB"})
        self.answers(port, STX_PROBE_2, frame(b"", NAK))
        self.assertFalse(state())
        # Entered at the first command (the default), the query is always
        # acknowledged and no state is kept.
        dev_id, port = self.serial("stx")
        self.answers(port, STX_PROBE_1, query)
        self.answers(port, STX_PROBE_2, frame(b"RBBBBBB"))
        self.answers(port, STX_PROBE_1, query)

    def test_dongle_alone(self):
        _, port = self.serial("dongle")
        kind, payload = check_frame(self, port.ask(IDENTIFY))
        self.assertEqual(kind, 0x50 | 0x80)
        identity = payload[1:]
        self.assertEqual(payload[0], 0)
        self.assertEqual(len(identity), 24)
        ident = dc.DONGLE_IDENTITY
        self.assertEqual(struct.unpack("<H", identity[0:2])[0], ident["product_id"])
        self.assertEqual(identity[2], 2)  # product type: dongle
        self.assertEqual(identity[3], 2)  # section
        self.assertEqual(struct.unpack("<I", identity[4:8])[0], ident["software_version"])
        self.assertEqual(struct.unpack("<I", identity[8:12])[0], ident["hardware_version"])
        self.assertEqual(identity[12:24], ident["serial"])
        for probe, kind in ((ENTER_PROGRAMMING, 0x84), (LEAVE_PROGRAMMING, 0x85)):
            reply = port.ask(probe)
            head = bytes([0x7E, kind, 0, 0])
            self.assertEqual(reply, head + struct.pack("<H", xmodem(head)) + b"\x7f")
        # A frame with a wrong CRC and the other protocols' probes stay unanswered.
        self.foreign_probes_are_silent(port, [IDENTIFY[:-3] + b"\x00\x00\x7f", STX_PROBE_1] + TEXT_PROBES)
        # A stray 0x7E before a frame is skipped.
        self.assertEqual(check_frame(self, port.ask(b"\x7e\x01" + IDENTIFY))[0], 0xD0)

    def test_dongle_with_remote_scanners(self):
        for remote, probe, expected in (
                ("text", b"{YV:INF_HW?}", b"!{A|INF_HW=" + dc.TEXT_VALUES["INF_HW"].encode() + b";}"),
                ("stx", STX_PROBE_2, STX + b"RBBBBBB" + ACK + ETX)):
            with self.subTest(remote=remote):
                dev_id, port = self.serial("dongle", remote=remote)
                self.assertEqual(check_frame(self, port.ask(IDENTIFY))[0], 0xD0)
                self.assertEqual(len(port.ask(ENTER_PROGRAMMING)), 7)
                self.answers(port, probe, expected)
                phases = [r["phase"] for r in self.sim.call("log", id=dev_id)["requests"]]
                self.assertEqual(phases[:2], ["bin:50", "bin:04"])
                self.assertTrue(phases[2].startswith("remote:"), phases)

    def test_echo(self):
        _, port = self.serial("echo")
        data = bytes(range(256)) * 64
        port.write(data)
        self.assertEqual(port.read(answer=True), data)


class ValueStore(SimTestCase):
    """Writes followed by reads at the wire, from the product descriptions'
    factory values on; frames checked with crc_hqx."""

    def frame(self, kind, payload):
        head = bytes([0x7E, kind]) + struct.pack("<H", len(payload)) + payload
        return head + struct.pack("<H", xmodem(head)) + b"\x7f"

    def test_text_scanner_answers_in_the_written_form(self):
        dev_id, port = self.serial("text")
        # Factory values of the description; a hexadecimal SELT without "x".
        self.answers(port, b"{YV:BEPENA?,ILLLVL?,TRMCHR?}", b"!{A|BEPENA1;ILLLVL80;TRMCHRx0D0A;}")
        self.answers(port, b"{YV:ILLLVLff,BEPTONHIGH,TRMCHRx002D,PRFTXT=a\\3Bb\\5C,}",
                     b"!{A|ILLLVL!;BEPTON!;TRMCHR!;PRFTXT!;}")
        self.answers(port, b"{YV:ILLLVL?,BEPTON?,TRMCHR?,PRFTXT?}",
                     b"!{A|ILLLVLff;BEPTONHIGH;TRMCHRx002D;PRFTXT=a\\3Bb\\5C;}")
        # A value that does not fit the parameter is refused and not kept.
        self.answers(port, b"{YV:BEPENAx,ILLLVLzz,}", b"!{A|BEPENA?;ILLLVL?;}")
        values = self.sim.call("values", id=dev_id)["values"]
        self.assertEqual(values["ILLLVL"], {"kind": "hex", "value": 255})
        self.assertEqual(bytes.fromhex(values["PRFTXT"]["value"]), b"a;b\\")
        # Identity values stay what the finder expects.
        self.answers(port, b"{YV:INF_SN?}", b"!{A|INF_SN=" + dc.TEXT_VALUES["INF_SN"].encode() + b";}")

    def test_text_scanner_in_the_yv_reply_form(self):
        """The "{YV:" form: queries and writes answered with code and value,
        a refused or unknown item left out, a bare special set echoed, a
        command refused whole answered "{YV:}" and not carried out."""
        dev_id, port = self.serial("text", reply_form="yv")
        self.answers(port, b"{YV:BEPENA?,ILLLVL?,ZZZZZZ?,TRMCHR?}", b"{YV:BEPENA1,ILLLVL80,TRMCHRx0D0A}")
        self.answers(port, b"{YV:SCNDUR7000}", b"{YV:SCNDUR7000}")
        self.answers(port, b"{YV:ILLLVLff,BEPENAx,PRFTXT=a\\3Bb\\5C,}",
                     b"{YV:ILLLVLff,PRFTXT=a\\3Bb\\5C}")
        self.answers(port, b"{YV:MNUCDS}", b"{YV:MNUCDS}")
        self.sim.call("fault", id=dev_id, fault={"kind": "nak"})
        self.answers(port, b"{YV:SCNDUR5}", b"{YV:}")
        values = self.sim.call("values", id=dev_id)["values"]
        self.assertEqual(values["SCNDUR"], {"kind": "number", "value": 7000})
        self.assertEqual(values["ILLLVL"], {"kind": "hex", "value": 255})
        self.assertEqual(values["BEPENA"], {"kind": "number", "value": 1})

    def test_refused_write_is_not_kept(self):
        """A write the device refuses ("nak" fault) leaves its store as it
        was: the text scanner in both reply forms, the STX/ETX scanner (a
        described and an unknown code), the dongle; the same write taken
        afterwards is kept."""
        cases = (
            ("text", {"reply_form": "answer"}, b"{YV:SCNDUR5}", b"!{A|SCNDUR?;}", "SCNDUR", 3000, 5),
            ("text", {"reply_form": "yv"}, b"{YV:SCNDUR5}", b"{YV:}", "SCNDUR", 3000, 5),
            ("stx", {}, STX + b"31C2A7f" + ETX, STX + b"31C2A7f" + NAK + ETX, "31C2A", None, None),
            ("stx", {}, STX + b"ZZZZZ12" + ETX, STX + b"ZZZZZ12" + NAK + ETX, "ZZZZZ", None, None),
            ("dongle", {}, self.frame(0x02, b"RFBF0"), None, "RFBF", 1, 0),
        )
        for persona, options, write, refusal, code, before, after in cases:
            with self.subTest(persona=persona, code=code):
                dev_id, port = self.serial(persona, **options)
                kept = self.sim.call("values", id=dev_id)["values"].get(code)
                self.sim.call("fault", id=dev_id, fault={"kind": "nak", "phase": "*" + code + "*"})
                if refusal is None:
                    kind, payload = check_frame(self, port.ask(write))
                    self.assertEqual((kind, payload), (0x82, bytes([dc.BIN_REFUSED_STATUS])))
                else:
                    self.answers(port, write, refusal)
                self.assertEqual(self.sim.call("values", id=dev_id)["values"].get(code), kept)
                if before is not None:
                    self.assertEqual(kept["value"], before)
                port.ask(write)
                now = self.sim.call("values", id=dev_id)["values"].get(code)
                self.assertIsNotNone(now)
                self.assertNotEqual(now, kept)
                if after is not None:
                    self.assertEqual(now["value"], after)

    def test_text_write_answers_in_reverse_order_and_own_values(self):
        """A write's and a query's answer in reverse order (option
        "answer_order"), in both reply forms. A code of "own_values" is kept
        and answered with the scanner's own value."""
        cases = (
            ("yv", b"{YV:SCNGRO300,PWRSLP900}"),
            ("answer", b"!{A|SCNGRO!;PWRSLP!;}"),
        )
        for form, answer in cases:
            with self.subTest(form=form):
                dev_id, port = self.serial("text", reply_form=form, answer_order="reversed",
                                           own_values={"SCNGRO": 300})
                self.answers(port, b"{YV:PWRSLP900,SCNGRO250,}", answer)
                values = self.sim.call("values", id=dev_id)["values"]
                self.assertEqual(values["SCNGRO"], {"kind": "number", "value": 300})
                self.assertEqual(values["PWRSLP"], {"kind": "number", "value": 900})
                queried = b"{YV:SCNGRO300,PWRSLP900}" if form == "yv" else b"!{A|SCNGRO300;PWRSLP900;}"
                self.answers(port, b"{YV:PWRSLP?,SCNGRO?}", queried)
                # Both changed between writes with "set".
                self.sim.call("set", id=dev_id, options={"answer_order": "asked", "own_values": {}})
                self.answers(port, b"{YV:PWRSLP600,SCNGRO250,}", b"{YV:PWRSLP600,SCNGRO250}" if form == "yv"
                             else b"!{A|PWRSLP!;SCNGRO!;}")

    def test_text_answers_shuffled_by_seed(self):
        """"shuffled" answers every item of a query and of a write once, in
        an order drawn from the seed: the same seed gives the same orders,
        and not every answer comes in the order asked."""
        codes = [b"SCNGRO", b"PWRSLP", b"ILLLVL", b"SCNDUR", b"BEPENA"]
        query = b"{YV:" + b",".join(code + b"?" for code in codes) + b"}"

        def orders(seed, form):
            _, asked = self.serial("text", reply_form=form)
            length = len(asked.ask(query))
            _, port = self.serial("text", reply_form=form, answer_order="shuffled", order_seed=seed)
            seen = []
            for _ in range(6):
                reply = port.ask(query, want=length)
                body = reply[len(b"{YV:"):-1] if form == "yv" else reply[len(b"!{A|"):-2]
                seen.append([item[:6] for item in body.split(b"," if form == "yv" else b";")])
            return seen

        for form in ("yv", "answer"):
            with self.subTest(form=form):
                first = orders(5, form)
                for answered in first:
                    self.assertEqual(sorted(answered), sorted(codes))
                self.assertEqual(orders(5, form), first)
                self.assertTrue(any(answered != codes for answered in first), first)
        # A write's answer too.
        dev_id, port = self.serial("text", reply_form="yv", answer_order="shuffled", order_seed=3)
        writes = set()
        for value in range(6):
            write = b"{YV:SCNGRO%d,PWRSLP%d,SCNDUR%d}" % (value, value + 1, value + 2)
            reply = port.ask(write, want=len(write))
            items = reply[len(b"{YV:"):-1].split(b",")
            self.assertEqual(sorted(items), sorted([b"SCNGRO%d" % value, b"PWRSLP%d" % (value + 1),
                                                    b"SCNDUR%d" % (value + 2)]))
            writes.add(tuple(item[:6] for item in items))
        self.assertGreater(len(writes), 1)

    def test_text_queries_leave_codes_out(self):
        """A code of "leave_out" is missing from a query's answer in either
        form, not refused; a query of only such codes gets an answer without
        items; writes of it are still answered."""
        cases = (
            ("yv", b"{YV:SCNGRO700,PWRSLP900}", b"{YV:}", b"{YV:ILLLVL0}"),
            ("answer", b"!{A|SCNGRO700;PWRSLP900;}", b"!{A|;}", b"!{A|ILLLVL!;}"),
        )
        for form, partial, empty, written in cases:
            with self.subTest(form=form):
                dev_id, port = self.serial("text", reply_form=form, leave_out=["ILLLVL"],
                                           values={"SCNGRO": 700, "PWRSLP": 900})
                self.answers(port, b"{YV:SCNGRO?,ILLLVL?,PWRSLP?}", partial)
                self.answers(port, b"{YV:ILLLVL?}", empty)
                self.answers(port, b"{YV:ILLLVL0,}", written)
                self.sim.call("set", id=dev_id, options={"leave_out": []})
                self.assertIn(b"ILLLVL", port.ask(b"{YV:ILLLVL?}"))

    def test_text_queries_answer_raw_values(self):
        """A code of "raw_answers" is answered in either form with its text
        as it stands, whatever the parameter's kind; the other codes and
        writes of it are answered as before."""
        cases = (
            ("yv", "abc", b"{YV:SCNGRO700,PWRSLPabc}", b"{YV:PWRSLP905}"),
            ("answer", "=", b"!{A|SCNGRO700;PWRSLP=;}", b"!{A|PWRSLP!;}"),
        )
        for form, raw, queried, written in cases:
            with self.subTest(form=form):
                dev_id, port = self.serial("text", reply_form=form, raw_answers={"PWRSLP": raw},
                                           values={"SCNGRO": 700})
                self.answers(port, b"{YV:SCNGRO?,PWRSLP?}", queried)
                self.answers(port, b"{YV:PWRSLP905,}", written)
                self.sim.call("set", id=dev_id, options={"raw_answers": {}})
                self.assertIn(b"PWRSLP905", port.ask(b"{YV:PWRSLP?}"))

    def test_stx_scanner_keeps_kinds_and_long_texts(self):
        _, port = self.serial("stx")
        self.answers(port, STX + b"31C2A7f" + ETX, STX + b"31C2A7f" + ACK + ETX)
        self.answers(port, STX + b"31C2A?" + ETX, STX + b"31C2A7f" + ACK + ETX)
        self.answers(port, STX + b"20D2ADE" + ETX, STX + b"20D2ADE" + ACK + ETX)
        self.answers(port, STX + b"20D2A?" + ETX, STX + b"20D2ADE" + ACK + ETX)
        # The long text: one character code per id, 255 after the last.
        self.answers(port, STX + b"2572A?" + ETX, STX + b"2572A255" + ACK + ETX)
        self.answers(port, STX + b"2582A066" + ETX, STX + b"2582A066" + ACK + ETX)
        self.answers(port, STX + b"2582A?" + ETX, STX + b"2582A066" + ACK + ETX)
        self.answers(port, STX + b"30C2Axyz" + ETX, STX + b"30C2Axyz" + NAK + ETX)

    def test_stx_scanner_keeps_ocr_commands(self):
        """The OCR enable command sets its switch and the template command
        is answered under the template's code; a command that does not fit
        is refused and keeps nothing; restore factory drops the template."""
        ocr = b"39E2A"  # the heron description's OCR template item
        stx = lambda body: (STX + body + ETX, STX + body + ACK + ETX)
        dev_id, port = self.serial("stx", values={"39F2A": 0})
        self.answers(port, STX + ocr + b"?" + ETX, STX + ocr + ACK + ETX)
        self.answers(port, *stx(b"^3^399999139F2A1;"))
        self.answers(port, *stx(b"^3^399999501011408"))
        self.answers(port, STX + b"39F2A?" + ETX, STX + b"39F2A1" + ACK + ETX)
        self.answers(port, STX + ocr + b"?" + ETX, STX + ocr + b"^3^399999501011408" + ACK + ETX)
        kept = self.sim.call("values", id=dev_id)["values"]
        self.assertEqual(kept["39E2A"], {"kind": "ocr_template", "value": b"^3^399999501011408".hex()})
        for body in (b"^3^399999139F2A2;",   # neither on nor off
                     b"^3^399999139F2A0",    # no end
                     b"^3^3999991ZZZZZ0;",   # a code it does not keep
                     b"^3^399999120D2A0;",   # a code it keeps as text
                     b"^3^3999995",          # no fields
                     b"^3^39999950101A8"):   # not digits
            with self.subTest(body=body):
                self.answers(port, STX + body + ETX, STX + body + NAK + ETX)
                self.assertEqual(self.sim.call("values", id=dev_id)["values"], kept)
        # A refused command ("nak" fault) keeps nothing either.
        self.sim.call("fault", id=dev_id, fault={"kind": "nak", "phase": "stx:^3^3999991*"})
        self.answers(port, STX + b"^3^399999139F2A0;" + ETX, STX + b"^3^399999139F2A0;" + NAK + ETX)
        self.assertEqual(self.sim.call("values", id=dev_id)["values"], kept)
        self.answers(port, *stx(b"RBBBBBA"))
        self.answers(port, STX + b"39F2A?" + ETX, STX + b"39F2A0" + ACK + ETX)
        self.answers(port, STX + ocr + b"?" + ETX, STX + ocr + ACK + ETX)
        # A scanner whose description has no OCR template item keeps none.
        _, bare = self.serial("stx", family="")
        self.answers(bare, STX + b"^3^399999501011408" + ETX, STX + b"^3^399999501011408" + NAK + ETX)

    def test_stx_scanner_keeps_data_editing_rules(self):
        """A rule written as a command of its own goes into its Format ID's
        part of the stored text that the rules item answers; a rule the
        scanner refuses, or any rule under the "nak" fault, keeps nothing; a
        factory restore empties the rules."""
        dev_id, port = self.serial("stx")
        tag = b"^3^3999992"
        query = STX + b"3E12A?" + ETX
        answer = lambda text: STX + b"3E12A" + tag + text + ACK + ETX
        self.answers(port, query, answer(b"0|0|0|0"))
        first = tag + b"16A0013A303F204A1A302D201A1"
        self.answers(port, STX + first + ETX, STX + first + ACK + ETX)
        self.answers(port, query, answer(b"0|6A0013A303F204A1A302D201A1|0|0"))
        third = tag + b"3990000E4024142"
        self.answers(port, STX + third + ETX, STX + third + ACK + ETX)
        kept = b"0|6A0013A303F204A1A302D201A1|0|990000E4024142"
        self.answers(port, query, answer(kept))
        self.assertEqual(self.sim.call("values", id=dev_id)["values"]["3E12A"],
                         {"kind": "rules", "value": (tag + kept).hex()})
        refused = (
            tag + b"4990000A1",            # Format ID 4
            tag + b"1990000A1|0",          # the separator
            tag + b"1990000" + b"A1" * 40,  # 97 characters
            tag + b"1XY0000A1",            # Code ID not hexadecimal
            tag + b"199000",               # head cut short
            tag + b"1990000\x01",          # a control character
        )
        for rule in refused:
            with self.subTest(rule=rule):
                self.answers(port, STX + rule + ETX, STX + rule + NAK + ETX)
                self.answers(port, query, answer(kept))
        self.sim.call("fault", id=dev_id, fault={"kind": "nak", "phase": "stx:^3^39999921*"})
        second = tag + b"1990000A1"
        self.answers(port, STX + second + ETX, STX + second + NAK + ETX)
        self.answers(port, query, answer(kept))
        self.answers(port, STX + second + ETX, STX + second + ACK + ETX)
        self.answers(port, query, answer(b"0|990000A1|0|990000E4024142"))
        # Changed as by another program; a factory restore empties them.
        self.sim.call("set_values", id=dev_id, values={"3E12A": (tag + b"0|0|0|990000A1").decode()})
        self.answers(port, query, answer(b"0|0|0|990000A1"))
        self.answers(port, STX + b"RBBBBBA" + ETX, STX + b"RBBBBBA" + ACK + ETX)
        self.answers(port, query, answer(b"0|0|0|0"))

    def test_dongle_reads_and_writes_parameters(self):
        dev_id, port = self.serial("dongle")
        kind, payload = check_frame(self, port.ask(self.frame(0x01, b"RFBF?")))
        self.assertEqual((kind, payload), (0x81, b"\x00RFBF1"))
        kind, payload = check_frame(self, port.ask(self.frame(0x02, b"PRFX=a\\\x01")))
        self.assertEqual((kind, payload), (0x82, b"\x00PRFX"))
        kind, payload = check_frame(self, port.ask(self.frame(0x01, b"PRFX?")))
        self.assertEqual(payload, b"\x00PRFX=a\\\\\\01")
        kind, payload = check_frame(self, port.ask(self.frame(0x01, b"BALE?")))
        self.assertEqual(payload, b"\x00BALE" + str(dc.DONGLE_VALUES["BALE"]).encode())
        kind, payload = check_frame(self, port.ask(self.frame(0x01, b"ZZZZ?")))
        self.assertEqual(payload, bytes([dc.BIN_REFUSED_STATUS]))
        phases = [r["phase"] for r in self.sim.call("log", id=dev_id)["requests"]]
        self.assertEqual(phases[:2], ["bin:01:RFBF", "bin:02:PRFX"])
        # Keys given as text, written in hexadecimal, changed by "set_values".
        self.sim.call("set_values", id=dev_id, values={"CSKY": "\x01\x00\x00"})
        kind, payload = check_frame(self, port.ask(self.frame(0x02, b"CSKYx010104")))
        self.assertEqual(payload, b"\x00CSKY")
        kind, payload = check_frame(self, port.ask(self.frame(0x01, b"CSKY?")))
        self.assertEqual(payload, b"\x00CSKY=\\01\\01\\04")

    def test_dongle_read_acknowledged_without_value(self):
        # "no_value": a read of the code is acknowledged with status 0 and
        # the code alone; the store keeps its value. Changed at run time
        # with "set"; {} ends it. A refusal keeps its form.
        dev_id, port = self.serial("dongle", values={"APOT": 120}, no_value={"APOT": "code"})
        read = self.frame(0x01, b"APOT?")
        self.assertEqual(check_frame(self, port.ask(read)), (0x81, b"\x00APOT"))
        self.assertEqual(check_frame(self, port.ask(self.frame(0x01, b"RFBF?")))[1], b"\x00RFBF1")
        self.assertEqual(self.sim.call("values", id=dev_id)["values"]["APOT"]["value"], 120)
        self.sim.call("fault", id=dev_id, fault={"kind": "nak"})
        self.assertEqual(check_frame(self, port.ask(read)), (0x81, bytes([dc.BIN_REFUSED_STATUS])))
        self.sim.call("set", id=dev_id, options={"no_value": {}})
        self.assertEqual(check_frame(self, port.ask(read))[1], b"\x00APOT120")
        self.sim.call("set", id=dev_id, options={"no_value": {"RFBF": "code"}})
        self.assertEqual(check_frame(self, port.ask(self.frame(0x01, b"RFBF?")))[1], b"\x00RFBF")
        self.assertEqual(check_frame(self, port.ask(read))[1], b"\x00APOT120")

    def test_special_sets_of_each_protocol(self):
        """Factory restore brings back the description's value, the user
        default is a saved copy, a refused special set changes nothing. The
        requests are the bytes the program sends (frame CRCs from crc_hqx)."""
        def frame(code):
            head = bytes([0x7E, 0x02, 0x04, 0x00]) + code
            return head + struct.pack("<H", xmodem(head)) + b"\x7f"

        # The program's fixed frames for restore factory, save and restore
        # the user default.
        self.assertEqual(frame(b"FTDF").hex(), "7e020400465444465e6a7f")
        self.assertEqual(frame(b"USSF").hex(), "7e0204005553534651f57f")
        self.assertEqual(frame(b"USRF").hex(), "7e0204005553524660c67f")

        text = lambda body: (b"{YV:" + body + b"}", b"!{A|" + body + b"!;}")
        stx = lambda body: (STX + body + ETX, STX + body + ACK + ETX)
        cases = [
            # persona, special sets (factory, save, restore), write, read,
            # answer with the written value, answer with the factory value
            ("text", [text(b"MNUFDL"), text(b"MNUCDS"), text(b"MNUCDL")], text(b"SCNDUR5")[0],
             b"{YV:SCNDUR?}", b"!{A|SCNDUR5;}", b"!{A|SCNDUR3000;}"),
            ("stx", [stx(b"RBBBBBA"), stx(b"RBBB237"), stx(b"RBBB236")], stx(b"30C2A5")[0],
             stx(b"30C2A?")[0], stx(b"30C2A5")[1], stx(b"30C2A1000")[1]),
        ]
        for persona, (factory, save, restore), write, read, written, described in cases:
            with self.subTest(persona=persona):
                dev_id, port = self.serial(persona)
                port.write(write)
                port.read(answer=True)
                self.answers(port, read, written)
                self.answers(port, *save)
                self.answers(port, *factory)
                self.answers(port, read, described)
                self.answers(port, *restore)
                self.answers(port, read, written)
                self.sim.call("fault", id=dev_id, fault={"kind": "nak"})
                port.write(factory[0])
                self.assertNotEqual(port.read(), factory[1])
                self.answers(port, read, written)

        # A unit's identity is its own through a factory restore: a text
        # scanner with the option "identity" keeps its serial number.
        _, port = self.serial("text", identity={"INF_SN": "B5800002"}, values={"SCNDUR": 5})
        self.answers(port, b"{YV:INF_SN?,SCNDUR?}", b"!{A|INF_SN=B5800002;SCNDUR5;}")
        self.answers(port, *text(b"MNUFDL"))
        self.answers(port, b"{YV:INF_SN?,SCNDUR?}", b"!{A|INF_SN=B5800002;SCNDUR3000;}")

        dev_id, port = self.serial("dongle")
        read = self.frame(0x01, b"APOT?")
        ask = lambda request: check_frame(self, port.ask(request, want=7))
        self.assertEqual(ask(read)[1], b"\x00APOT30")
        self.assertEqual(ask(self.frame(0x02, b"APOT7"))[0], 0x82)
        for code in (b"USSF", b"FTDF"):
            self.assertEqual(ask(frame(code)), (0x82, b"\x00" + code))
        self.assertEqual(ask(read)[1], b"\x00APOT30")
        self.assertEqual(ask(frame(b"USRF")), (0x82, b"\x00USRF"))
        self.assertEqual(ask(read)[1], b"\x00APOT7")
        phases = [r["phase"] for r in self.sim.call("log", id=dev_id)["requests"]]
        self.assertEqual(phases[-4:], ["bin:02:FTDF", "bin:01:APOT", "bin:02:USRF", "bin:01:APOT"])

class Camera(SimTestCase):
    def stx_camera(self, frame, width, height, xmodem=None, **options):
        """An STX/ETX scanner whose camera sends the frame (written to a
        file of its own), with the sender script xmodem."""
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        path = os.path.join(folder.name, "frame.raw")
        with open(path, "wb") as f:
            f.write(frame)
        return self.serial("stx", camera={"frame": path, "width": width, "height": height,
                                          "xmodem": dict(xmodem or {})}, **options)

    def ask_size(self, port):
        """DC3, then "bmp\n": the prompt, then the size reply."""
        self.answers(port, b"\x13", dc.STX_PROMPT)
        reply = port.ask(b"bmp\n", want=16)
        self.assertTrue(reply.startswith(b"bmp\n\r\x02") and reply.endswith(ETX), reply)

    def test_capture_answer_is_built_before_the_command(self):
        """The packet is made when the camera is given (at the start or with
        set), so that the frame file gone by the time of the capture changes
        nothing: the encoding time of a large frame must not count against
        the host's wait for the first bytes."""
        import camera
        frame = bytes(range(256)) * 4
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "frame.raw")

            def given(data):
                with open(path, "wb") as f:
                    f.write(data)
                return {"frame": path, "width": 32, "height": 32, "compression": "zlib", "noise": "00a5"}

            dev_id, port = self.serial("text", camera=given(frame))
            os.remove(path)
            self.answers(port, b"IMGCAT03", b"\x00\xa5" + camera.packet(frame, 32, 32, "zlib"))

            other = bytes(reversed(frame))
            self.sim.call("set", id=dev_id, options={"camera": given(other)})
            os.remove(path)
            self.answers(port, b"IMGCAT02", b"\x00\xa5" + camera.packet(other, 32, 32, "zlib"))

    def test_stalled_picture_waits_for_the_cancel(self):
        """A sender stalled in a transfer takes every byte as the
        transfer's (DC2 included) until the host cancels; then DC2 leaves the
        text mode. The scanner reports its mode; a cancel with no transfer
        running is dropped."""
        import camera
        frame = bytes(range(256)) * 8  # 2048 bytes, two blocks
        dev_id, port = self.stx_camera(frame, 64, 32, {"stall": 2})
        mode = lambda: self.sim.call("state", id=dev_id)["state"]["text_mode"]
        self.assertFalse(mode())
        self.ask_size(port)
        self.assertTrue(mode())
        self.answers(port, b"C", camera.xmodem_block(1, frame[:1024]))
        self.answers(port, ACK, b"")  # block 2 never comes
        self.answers(port, b"\x12", b"")
        self.assertTrue(mode())
        self.answers(port, b"\x18", b"")
        self.answers(port, b"\x12", dc.STX_LEAVE_REPLY)
        self.assertFalse(mode())
        # A stray cancel in the text mode, then DC2.
        self.answers(port, b"\x13", dc.STX_PROMPT)
        self.answers(port, b"\x18", b"")
        self.answers(port, b"\x12", dc.STX_LEAVE_REPLY)
        self.assertFalse(mode())

    def test_picture_pauses_inside_a_block(self):
        """The camera falls silent inside block 1's first send, after its
        first 600 bytes, and the pixel sent after the silence has the value
        4 (the picture carries it in every send); a NAK brings the block
        again whole, an ACK the next one, and EOT ends the transfer."""
        import camera
        frame = bytes(range(256)) * 8  # 2048 bytes, two blocks
        picture = bytearray(frame)
        picture[600 - 3] = 4
        pause = {"block": 1, "at": 600, "ms": 400, "pixel": 4}
        dev_id, port = self.stx_camera(frame, 64, 32, {"pause": pause})
        self.ask_size(port)
        block = camera.xmodem_block(1, picture[:1024])
        port.write(b"C")
        self.assertEqual(port.read(quiet_ms=150, want=600), block[:600])  # then the silence
        rest = port.read(quiet_ms=150, limit_ms=5000, want=len(block) - 600)
        self.assertEqual(rest, block[600:])
        self.assertEqual(rest[0], 4)
        self.answers(port, NAK, block)
        self.answers(port, ACK, camera.xmodem_block(2, picture[1024:]))
        self.answers(port, ACK, b"\x04")
        self.answers(port, ACK, b"")
        self.answers(port, b"\x12", dc.STX_LEAVE_REPLY)

    def test_picture_pause_on_a_paced_line(self):
        """On a line paced at 9600 baud the camera's pause inside block 1
        is a silence of the line after the bytes before it, as on any
        other line: with 600 ms after the first 300 bytes (which take
        312 ms of the line), the 301st byte comes no sooner than the
        line's time of 301 bytes and the pause after the request."""
        import camera
        frame = bytes(range(256)) * 4  # one block
        pause = {"block": 1, "at": 300, "ms": 600}
        dev_id, port = self.stx_camera(frame, 32, 32, {"pause": pause}, pace_baud=9600)
        self.ask_size(port)
        block = camera.xmodem_block(1, frame)
        start = time.monotonic()
        port.write(b"C")
        got = bytearray()
        after_pause = None
        end = start + 30
        while len(got) < len(block) and time.monotonic() < end:
            ready, _, _ = select.select([port.fd], [], [], 1.0)
            if ready:
                got += os.read(port.fd, 65536)
                if after_pause is None and len(got) > 300:
                    after_pause = time.monotonic() - start
        self.assertEqual(bytes(got), block)
        self.assertGreaterEqual(after_pause, 301 * 10 / 9600.0 + 0.6)
        self.answers(port, ACK, b"\x04")
        self.answers(port, ACK, b"")
        self.answers(port, b"\x12", dc.STX_LEAVE_REPLY)

    def test_block_sent_twice_back_to_back(self):
        """With "twice" the camera's first send of block 1 goes two times
        back to back, as when its own time-out fires before the ACK comes:
        the one ACK answers both sends and brings block 2."""
        import camera
        frame = bytes(range(256)) * 8  # 2048 bytes, two blocks
        dev_id, port = self.stx_camera(frame, 64, 32, {"twice": 1})
        self.ask_size(port)
        block = camera.xmodem_block(1, frame[:1024])
        self.answers(port, b"C", block + block)
        self.answers(port, ACK, camera.xmodem_block(2, frame[1024:]))
        self.answers(port, ACK, b"\x04")
        self.answers(port, ACK, b"")
        self.assertTrue(self.sim.call("state", id=dev_id)["state"]["text_mode"])
        self.answers(port, b"\x12", dc.STX_LEAVE_REPLY)
        self.assertFalse(self.sim.call("state", id=dev_id)["state"]["text_mode"])

    def test_text_mode_set_from_outside(self):
        """A scanner left in its text mode answers no STX/ETX command; put
        out of it (switched off and on), it answers the next one, whatever
        it held of the commands before."""
        dev_id, port = self.serial("stx")
        battery = STX + b"7522A?" + ETX
        self.sim.call("set", id=dev_id, options={"text_mode": True})
        self.assertTrue(self.sim.call("state", id=dev_id)["state"]["text_mode"])
        self.answers(port, battery, b"")
        self.sim.call("set", id=dev_id, options={"text_mode": False})
        self.assertFalse(self.sim.call("state", id=dev_id)["state"]["text_mode"])
        reply = port.ask(battery, want=3)
        self.assertTrue(reply.startswith(STX) and reply.endswith(ETX), reply)


class Faults(SimTestCase):
    def test_answer_faults(self):
        hw = dc.TEXT_VALUES["INF_HW"].encode()
        answer = b"!{A|INF_HW=" + hw + b";}"
        cases = [
            ({"kind": "silence"}, b""),
            ({"kind": "garbage", "garbage": "ff00aa"}, b"\xff\x00\xaa" + answer),
            ({"kind": "garbage"}, dc.GARBAGE + answer),
            ({"kind": "nak"}, b"!{A|INF_HW?;}"),
        ]
        for fault, expected in cases:
            with self.subTest(fault=fault):
                dev_id, port = self.serial("text")
                self.sim.call("fault", id=dev_id, fault=dict(fault, phase="text:INF_HW"))
                self.answers(port, b"{H}", b"{!}")  # another phase: untouched
                self.answers(port, b"{YV:INF_HW?}", expected)
                self.answers(port, b"{YV:INF_HW?}", answer)  # times defaults to 1

    def test_fault_lets_requests_by_first(self):
        # "skip": the first matching requests are answered as they are.
        hw = dc.TEXT_VALUES["INF_HW"].encode()
        answer = b"!{A|INF_HW=" + hw + b";}"
        dev_id, port = self.serial("text")
        self.sim.call("fault", id=dev_id, fault={"kind": "garbage", "garbage": "ff", "skip": 2,
                                                 "phase": "text:INF_HW"})
        self.answers(port, b"{YV:INF_HW?}", answer)
        self.answers(port, b"{H}", b"{!}")  # another phase: not counted
        self.answers(port, b"{YV:INF_HW?}", answer)
        self.answers(port, b"{YV:INF_HW?}", b"\xff" + answer)
        self.answers(port, b"{YV:INF_HW?}", answer)

    def test_stray_bytes_then_a_silence(self):
        # The stray bytes come alone; the answer follows once the line has
        # been quiet for the pause.
        hw = dc.TEXT_VALUES["INF_HW"].encode()
        dev_id, port = self.serial("text")
        self.sim.call("fault", id=dev_id, fault={"kind": "garbage", "garbage": b"box 12".hex(),
                                                 "garbage_pause_ms": 400, "phase": "text:INF_HW"})
        port.write(b"{YV:INF_HW?}")
        self.assertEqual(port.read(quiet_ms=150, want=6), b"box 12")
        self.assertEqual(port.read(answer=True), b"!{A|INF_HW=" + hw + b";}")

    def test_held_answer_waits_for_the_release(self):
        # The write is kept at once; its answer only comes when released.
        dev_id, port = self.serial("stx")
        self.sim.call("fault", id=dev_id, fault={"kind": "hold", "phase": "stx:30B2A*"})
        port.write(STX + b"30B2A9" + ETX)
        self.assertEqual(port.read(quiet_ms=300), b"")
        self.assertEqual(self.sim.call("values", id=dev_id)["values"]["30B2A"]["value"], 9)
        self.assertEqual(self.sim.call("release", id=dev_id)["released"], 1)
        self.assertEqual(port.read(answer=True), STX + b"30B2A9" + ACK + ETX)
        self.assertEqual(self.sim.call("release", id=dev_id)["released"], 0)

    def test_held_answer_keeps_the_next_behind_it(self):
        # With "behind", the answers after a held one wait behind it: the
        # release sends them all in the order of their requests.
        dev_id, port = self.serial("stx")
        self.sim.call("fault", id=dev_id, fault={"kind": "hold", "behind": True, "phase": "stx:30B2A*"})
        port.write(STX + b"30B2A9" + ETX)
        self.assertEqual(port.read(quiet_ms=300), b"")
        port.write(STX + b"30C2A1500" + ETX)
        self.assertEqual(port.read(quiet_ms=300), b"")
        self.assertEqual(self.sim.call("values", id=dev_id)["values"]["30C2A"]["value"], 1500)
        self.assertEqual(self.sim.call("release", id=dev_id)["released"], 2)
        both = STX + b"30B2A9" + ACK + ETX + STX + b"30C2A1500" + ACK + ETX
        self.assertEqual(port.read(quiet_ms=300, want=len(both)), both)
        # Released, the unit answers at once again.
        self.assertEqual(port.ask(STX + b"30C2A1600" + ETX), STX + b"30C2A1600" + ACK + ETX)

    def test_held_refusal_waits_for_the_release(self):
        # A refusal with "hold" keeps nothing and comes only when released.
        dev_id, port = self.serial("stx")
        self.sim.call("fault", id=dev_id, fault={"kind": "nak", "hold": True, "phase": "stx:30B2A*"})
        port.write(STX + b"30B2A9" + ETX)
        self.assertEqual(port.read(quiet_ms=300), b"")
        self.assertEqual(self.sim.call("values", id=dev_id)["values"]["30B2A"]["value"], 5)
        self.assertEqual(self.sim.call("release", id=dev_id)["released"], 1)
        self.assertEqual(port.read(answer=True), STX + b"30B2A9" + NAK + ETX)

    def test_late_answer_goes_ahead_of_the_next(self):
        # The heart-beat is answered only when the next request is: its
        # answer first, alone, then a silence of the line, then the next
        # answer. A late answer before a request left silent comes alone.
        battery = STX + b"7522A" + str(dc.STX_VALUES["7522A"]).encode() + ACK + ETX
        dev_id, port = self.serial("stx")
        self.sim.call("fault", id=dev_id, fault={"kind": "late", "phase": "stx:7522A?", "pause_ms": 400})
        self.assertEqual(port.ask(STX + b"7522A?" + ETX, silent=True, quiet_ms=300), b"")
        port.write(STX + b"30B2A9" + ETX)
        self.assertEqual(port.read(quiet_ms=150, want=len(battery)), battery)
        self.assertEqual(port.read(answer=True), STX + b"30B2A9" + ACK + ETX)
        self.assertEqual(self.sim.call("values", id=dev_id)["values"]["30B2A"]["value"], 9)
        self.assertEqual(port.ask(STX + b"7522A?" + ETX), battery)  # times defaults to 1

        self.sim.call("fault", id=dev_id, fault={"kind": "late", "phase": "stx:7522A?"})
        self.sim.call("fault", id=dev_id, fault={"kind": "silence", "phase": "stx:30B2A*"})
        self.assertEqual(port.ask(STX + b"7522A?" + ETX, silent=True, quiet_ms=300), b"")
        self.assertEqual(port.ask(STX + b"30B2A7" + ETX, want=len(battery)), battery)
        self.assertEqual(self.sim.call("values", id=dev_id)["values"]["30B2A"]["value"], 7)

        # Two answers kept late go out in the order of their requests,
        # ahead of the next answer; bare answers as well.
        dev_id, port = self.serial("stx", write_answer="bare")
        self.sim.call("fault", id=dev_id, fault={"kind": "late", "phase": "stx:30B2A9", "pause_ms": 50})
        self.sim.call("fault", id=dev_id, fault={"kind": "nak", "late": True, "phase": "stx:30B2A8",
                                                 "pause_ms": 50})
        self.assertEqual(port.ask(STX + b"30B2A9" + ETX, silent=True, quiet_ms=200), b"")
        self.assertEqual(port.ask(STX + b"30B2A8" + ETX, silent=True, quiet_ms=200), b"")
        port.write(STX + b"30C2A1500" + ETX)
        want = STX + ACK + ETX + STX + NAK + ETX + STX + ACK + ETX
        self.assertEqual(port.read(answer=True, want=len(want)), want)
        self.assertEqual(self.sim.call("values", id=dev_id)["values"]["30B2A"]["value"], 9)

    def test_refusals_of_each_protocol(self):
        dev_id, port = self.serial("stx")
        self.sim.call("fault", id=dev_id, fault={"kind": "nak", "times": 0})
        self.answers(port, STX_PROBE_2, STX + b"RBBBBBB" + NAK + ETX)
        self.answers(port, STX_PROBE_1, STX + b"72243" + NAK + ETX)
        dev_id, port = self.serial("dongle")
        self.sim.call("fault", id=dev_id, fault={"kind": "nak"})
        kind, payload = check_frame(self, port.ask(IDENTIFY))
        self.assertEqual((kind, payload), (0xD0, bytes([dc.BIN_REFUSED_STATUS])))

    def test_bad_crc(self):
        dev_id, port = self.serial("dongle")
        self.sim.call("fault", id=dev_id, fault={"kind": "bad_crc", "phase": "bin:50"})
        frame = port.ask(IDENTIFY)
        n = struct.unpack("<H", frame[2:4])[0]
        self.assertEqual(len(frame), n + 7)
        self.assertNotEqual(struct.unpack("<H", frame[4 + n:6 + n])[0], xmodem(frame[:4 + n]))
        check_frame(self, port.ask(IDENTIFY))

    def test_reply_fault_replaces_the_answer(self):
        dev_id, port = self.serial("stx")
        self.sim.call("fault", id=dev_id, fault={"kind": "reply", "phase": "stx:99907",
                                                 "data": (STX + b"SAVED" + ACK + ETX).hex()})
        self.answers(port, STX + b"99907" + ETX, STX + b"SAVED" + ACK + ETX)
        self.answers(port, STX + b"99907" + ETX, STX + b"99907" + ACK + ETX)
        dev_id, port = self.serial("dongle")
        self.sim.call("fault", id=dev_id, fault={"kind": "reply", "phase": "bin:50",
                                                 "frame": {"type": 0xD0, "payload": "0041"}})
        self.assertEqual(check_frame(self, port.ask(IDENTIFY)), (0xD0, b"\x00A"))

    def test_paced_line(self):
        # 100 bytes each way at 9600 baud: about 104 ms for the request to
        # arrive and as long for the answer, after the 20 ms reply delay.
        dev_id, port = self.serial("echo", pace_baud=9600, reply_delay_ms=20)
        start = time.monotonic()
        port.write(bytes(range(100)))
        got = port.read(quiet_ms=400, limit_ms=3000, want=100)
        took = time.monotonic() - start
        self.assertEqual(got, bytes(range(100)))
        self.assertGreaterEqual(took, 0.2)
        self.assertLess(took, 5.0)

    def test_slow_paced_line_sends_byte_by_byte(self):
        # At 300 baud a byte takes 33 ms: the answer comes a byte or so at a
        # time over a third of a second, not as one piece a second later.
        dev_id, port = self.serial("echo", pace_baud=300)
        port.write(b"0123456789")
        got, reads = b"", 0
        end = time.monotonic() + 10
        while len(got) < 10 and time.monotonic() < end:
            ready, _, _ = select.select([port.fd], [], [], 1.0)
            if ready:
                got += os.read(port.fd, 64)
                reads += 1
        self.assertEqual(got, b"0123456789")
        self.assertGreaterEqual(reads, 3)

    def test_wire_clock_keeps_the_line_time(self):
        # 100 bytes each way at 9600 baud: the shared clock holds their
        # 208 ms (two u64: an even sequence count, microseconds).
        path = os.path.join(self.sim.dir.name, "wire.clock")
        with open(path, "wb") as f:
            f.write(bytes(16))
        dev_id, port = self.serial("echo", wire_clock={"file": path, "baud": 9600})
        port.write(bytes(range(100)))
        got = port.read(quiet_ms=100, limit_ms=3000, want=100)
        self.assertEqual(got, bytes(range(100)))
        with open(path, "rb") as f:
            seq, us = struct.unpack("<QQ", f.read(16))
        self.assertEqual(seq % 2, 0)
        self.assertGreater(seq, 0)
        self.assertAlmostEqual(us, 2 * 100 * 10 * 1e6 / 9600, delta=2)

    def test_trickle_on_a_wire_clock(self):
        # 64 bytes each way at 4800 baud, the answer a byte at a time: the
        # reader gets it in many small reads, and on the shared clock (real
        # time plus what the simulator added) the last byte comes no sooner
        # than the line's 267 ms after the request went out.
        path = os.path.join(self.sim.dir.name, "trickle.clock")
        with open(path, "wb") as f:
            f.write(bytes(16))

        def clock():
            with open(path, "rb") as f:
                return time.monotonic() + struct.unpack("<QQ", f.read(16))[1] / 1e6

        dev_id, port = self.serial("echo", wire_clock={"file": path, "baud": 4800},
                                   trickle={"jitter_ms": 80, "seed": 7})
        start = clock()
        port.write(bytes(range(64)))
        got = bytearray()
        reads = 0
        end = time.monotonic() + 10
        while len(got) < 64 and time.monotonic() < end:
            ready, _, _ = select.select([port.fd], [], [], 1.0)
            if ready:
                got += os.read(port.fd, 4096)
                reads += 1
        took = clock() - start
        self.assertEqual(bytes(got), bytes(range(64)))
        self.assertGreater(reads, 16)
        self.assertGreaterEqual(took, 2 * 64 * 10 / 4800.0 - 0.002)

    def test_silences_of_a_line_on_a_wire_clock(self):
        # 20 bytes each way at 9600 baud on a clock on which real time runs
        # 4 times slower; the echo thinks 30 ms and pauses 50 ms after its
        # 10th byte. Its thinking goes on the clock as the line's time does;
        # the pause is a silence of the line that real time brings about on
        # the clock (a reader sees it pass): on the clock the first byte
        # comes no sooner than 30 ms and the line's time after the request
        # went out, the 11th no sooner than 50 ms more, and the answer takes
        # at least four times 50 ms of real time.
        path = os.path.join(self.sim.dir.name, "silence.clock")
        with open(path, "wb") as f:
            f.write(bytes(16))
        divisor = 4

        def clock():
            with open(path, "rb") as f:
                return time.monotonic() / divisor + struct.unpack("<QQ", f.read(16))[1] / 1e6

        dev_id, port = self.serial("echo", wire_clock={"file": path, "baud": 9600, "real_divisor": divisor},
                                   trickle={"jitter_ms": 0}, reply_delay_ms=30)
        self.sim.call("fault", id=dev_id, fault={"kind": "split", "chunk": 10, "pause_ms": 50})
        byte_s = 10.0 / 9600
        start = clock()
        real_start = time.monotonic()
        port.write(bytes(range(20)))
        got = bytearray()
        seen = []
        end = time.monotonic() + 20
        while len(got) < 20 and time.monotonic() < end:
            ready, _, _ = select.select([port.fd], [], [], 1.0)
            if ready:
                data = os.read(port.fd, 4096)
                got += data
                seen += [clock()] * len(data)
        self.assertEqual(bytes(got), bytes(range(20)))
        self.assertGreaterEqual(seen[0] - start, 0.030 + 21 * byte_s - 0.002)
        self.assertGreaterEqual(seen[10] - start, 0.030 + 0.050 + 31 * byte_s - 0.002)
        self.assertGreaterEqual(time.monotonic() - real_start, 0.050 * divisor - 0.01)

    def test_wire_clock_lays_out_what_the_program_sends(self):
        # 480 bytes to an echo at 9600 baud with rx_rate 2: their 500 ms
        # of line time go on the clock at most twice as fast as real time,
        # and the echo answers once they are on it: no sooner than 250 ms
        # of real time after the write, with the clock at least 500 ms and
        # the answer's own 500 ms on.
        path = os.path.join(self.sim.dir.name, "rx.clock")
        with open(path, "wb") as f:
            f.write(bytes(16))
        dev_id, port = self.serial("echo", wire_clock={"file": path, "baud": 9600, "rx_rate": 2})
        start = time.monotonic()
        port.write(bytes(range(240)) * 2)
        got = port.read(quiet_ms=100, limit_ms=5000, want=480)
        took = time.monotonic() - start
        with open(path, "rb") as f:
            us = struct.unpack("<QQ", f.read(16))[1]
        self.assertEqual(got, bytes(range(240)) * 2)
        self.assertGreaterEqual(took, 0.25)
        self.assertAlmostEqual(us, 2 * 480 * 10 * 1e6 / 9600, delta=2)

    def test_split_reply_arrives_in_pieces(self):
        dev_id, port = self.serial("text")
        self.sim.call("fault", id=dev_id, fault={"kind": "split", "chunk": 5, "pause_ms": 150})
        port.write(b"{YV:INF_SN?}")
        first = port.read(quiet_ms=75)
        self.assertEqual(first, b"!{A|I")  # the rest waits for the pause
        rest = port.read(quiet_ms=400, limit_ms=3000)
        self.assertEqual(first + rest, b"!{A|INF_SN=" + dc.TEXT_VALUES["INF_SN"].encode() + b";}")

    def test_hangup_at_named_phase(self):
        dev_id, port = self.serial("text")
        self.sim.call("fault", id=dev_id, fault={"kind": "hangup", "phase": "text:INF_SN"})
        self.answers(port, b"{H}", b"{!}")
        self.assertEqual(port.ask(b"{YV:INF_HW?}")[:4], b"!{A|")
        port.write(b"{YV:INF_SN?}")
        readable_within(port.fd, "hang-up of the port")
        # The port is hung up: end of file on reading, EIO on writing.
        self.assertEqual(os.read(port.fd, 100), b"")
        with self.assertRaises(OSError):
            os.write(port.fd, b"{H}")
        self.assertFalse(self.sim.call("log", id=dev_id)["alive"])

    def test_serial_baud_filter(self):
        import termios
        dev_id, port = self.serial("text", baud=9600)
        attrs = termios.tcgetattr(port.fd)
        attrs[4] = attrs[5] = termios.B115200
        termios.tcsetattr(port.fd, termios.TCSANOW, attrs)
        self.assertEqual(port.ask(b"{H}", silent=True), b"")
        attrs[4] = attrs[5] = termios.B9600
        termios.tcsetattr(port.fd, termios.TCSANOW, attrs)
        self.answers(port, b"{H}", b"{!}")
        self.assertEqual(bytes.fromhex(self.sim.call("log", id=dev_id)["noise"]), b"{H}")


    def test_serial_frame_filter_uses_reported_line(self):
        # What tests/support/ptyline.cpp reports for the program; a pty alone
        # shows no frame format, so without a report the device hears 8N1.
        dev_id, port = self.serial("text", line={"baud": 9600, "data_bits": 7, "parity": "E", "stop": 0})
        path = os.ttyname(port.fd)
        self.assertEqual(port.ask(b"{H}", silent=True), b"")
        for line, answer in (({"baud": 9600, "data_bits": 8, "parity": "N", "stop": 0}, b""),
                             ({"baud": 9600, "data_bits": 7, "parity": "E", "stop": 2}, b""),
                             ({"baud": 9600, "data_bits": 7, "parity": "E", "stop": 0}, b"{!}")):
            with self.subTest(line=line):
                self.sim.call("line", path=path, **line)
                self.assertEqual(port.ask(b"{H}", silent=not answer, want=len(answer) or None), answer)
        log = self.sim.call("log", id=dev_id)
        self.assertEqual(bytes.fromhex(log["noise"]), b"{H}" * 3)
        self.assertEqual([(l["baud"], l["data_bits"], l["parity"], l["stop"]) for l in log["lines"]],
                         [(9600, 8, "N", 0), (9600, 7, "E", 2), (9600, 7, "E", 0)])


class Loaders(SimTestCase):
    """The firmware loaders refuse what a real loader refuses; frames built
    here with struct and binascii."""

    def test_text_mode_loader_checks_every_block(self):
        dev_id, port = self.serial("stx")
        self.assertEqual(port.ask(b"\x13"), dc.STX_PROMPT)
        image = bytes(range(256)) * 5  # 1280 bytes, two blocks
        line = b"newapp fw.bin %d\n" % len(image)
        self.assertEqual(port.ask(line, want=len(line) + 2), line + dc.TEXTMODE_ECHO_END + b"C")

        def block(n, data):
            data = data.ljust(1024, b"\0")
            return bytes([2, n & 0xFF, 255 - (n & 0xFF)]) + data + struct.pack(">H", xmodem(data))

        first = block(1, image[:1024])
        broken = first[:-1] + bytes([first[-1] ^ 1])
        self.answers(port, broken, NAK)
        self.answers(port, first, ACK)
        self.answers(port, first, ACK)  # a repeat is acknowledged, not kept
        self.answers(port, block(3, image[1024:]), NAK)  # out of order
        self.answers(port, block(2, image[1024:]), ACK)
        self.assertEqual(port.ask(b"\x04", want=12), ACK + bytes([dc.LOADER_ACCEPTED]) + dc.STX_PROMPT)
        state = self.sim.call("state", id=dev_id)["state"]
        self.assertEqual(bytes.fromhex(state["image"]), image)
        self.assertEqual((state["naks"], state["duplicates"]), (2, 1))

    def test_wireless_loader_refuses_gaps_and_a_wrong_image(self):
        dev_id, port = self.serial("dongle")

        def frame(kind, payload):
            head = bytes([0x7E, kind]) + struct.pack("<H", len(payload)) + payload
            return head + struct.pack("<H", xmodem(head)) + b"\x7f"

        image = bytes(range(100))
        start = struct.pack("<HHIIHIHB", dc.WL_START_MARKER, 1, 2, len(image), 2, 3, xmodem(image) ^ 1, 2)
        self.assertEqual(check_frame(self, port.ask(frame(0x24, start))), (0xA4, b"\x00"))
        packet = lambda i, data: frame(0x24, struct.pack("<HBB", i, len(data), 0) + data)
        self.assertEqual(check_frame(self, port.ask(packet(1, image[52:]))),
                         (0xA4, bytes([dc.WL_REFUSED_STATUS])))
        self.assertEqual(check_frame(self, port.ask(packet(0, image[:52]))), (0xA4, b"\x00\x00\x00"))
        self.assertEqual(check_frame(self, port.ask(packet(1, image[52:]))), (0xA4, b"\x00\x01\x00"))
        # The start frame announced another CRC: the finish is refused.
        self.assertEqual(check_frame(self, port.ask(frame(0x51, b"\x01"))), (0xD1, bytes([dc.WL_REFUSED_STATUS])))

    def test_iap_loader_compares_the_image_with_its_description(self):
        dev_id, port = self.serial("iap")
        n = dc.IAP_LENGTHS["serial"][0]

        def frame(command, data=b"", flag=0):
            f = bytearray(n)
            f[0:3] = bytes([0x71, command, len(data)])
            f[3:3 + len(data)] = data
            f[n - 4] = flag
            f[n - 3:n - 1] = struct.pack("<H", xmodem(f[1:n - 3]))
            f[n - 1] = 0x88
            return bytes(f)

        def status(answer):
            self.assertEqual(len(answer), n)
            self.assertEqual(struct.unpack("<H", answer[n - 3:n - 1])[0], xmodem(answer[1:n - 3]))
            return answer[1], answer[3]

        image = bytes(range(110))  # two packets of 55
        self.assertEqual(status(port.ask(dc.IAP_REQUEST_PATTERN, want=n)), (0x80, 0))
        description = struct.pack(">IIHHBB", len(image), binascii.crc32(image), 2, 55, 0xA7, 16) + b"\x08\x00\xc0"
        self.assertEqual(status(port.ask(frame(2, description), want=n)), (0x82, 0))
        self.assertEqual(status(port.ask(frame(3), want=n)), (0x83, 0))
        # The last packet alone (flag 0): acknowledged, but the first is missing.
        answer = port.ask(frame(4, b"\x00\x01" + image[55:], 0), want=n)
        self.assertEqual(status(answer), (0x84, 0))
        self.assertEqual(answer[2:6], b"\x03\x00\x00\x01")
        self.assertEqual(status(port.ask(frame(5), want=n)), (0x85, dc.IAP_IMAGE_MISMATCH_STATUS))


class HidLayouts(SimTestCase):
    def test_enumeration_and_open(self):
        dev_id = self.new_id()
        path = self.sim.call("add_hid", id=dev_id, persona="echo", layout="pos",
                             options={"vid": 0x1234, "pid": 0xABCD, "serial": "X1", "product": "Thing"})["path"]
        s = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
        s.connect(self.sim.hid_path)
        s.send(b"ENUM")
        lines = recv_within(s, "listing").decode().split("\n")
        s.close()
        mine = [line.split("\t") for line in lines if line.startswith(path + "\t")]
        self.assertEqual(len(mine), 1)
        self.assertEqual(mine[0][1:4], ["1234", "abcd", "X1"])
        self.assertEqual(mine[0][6], "Thing")
        self.assertEqual(len(mine[0]), 10)
        missing = HidHandle(self.sim.hid_path, "/dev/hidraw9999")
        self.assertFalse(missing.opened)
        missing.close()

    def test_chosen_path_and_refused_open(self):
        dev_id = self.new_id()
        long_path = "/dev/" + "p" * 300
        path = self.sim.call("add_hid", id=dev_id, persona="echo", layout="dev",
                             options={"path": long_path, "refuse_open": True})["path"]
        self.assertEqual(path, long_path)
        refused = HidHandle(self.sim.hid_path, path)
        self.assertFalse(refused.opened)
        refused.close()
        self.sim.call("set", id=dev_id, options={"refuse_open": False})
        handle = HidHandle(self.sim.hid_path, path)
        self.assertTrue(handle.opened)
        handle.close()

    def test_dev_layout(self):
        dev_id, _, h = self.hid("text", "dev")
        report = dev_report(b"{YV:INF_HW?}")
        self.assertEqual(h.write(report), 65)
        reports = h.reports()
        self.assertEqual(dev_payload(reports), b"!{A|INF_HW=" + dc.TEXT_VALUES["INF_HW"].encode() + b";}")
        self.assertEqual(bytes.fromhex(self.sim.call("log", id=dev_id)["reports"][0]), report)
        # Long data is cut into 63-byte pieces.
        self.sim.call("send", id=dev_id, data=(bytes(range(100))).hex())
        reports = h.reports()
        self.assertEqual([r[0] for r in reports], [63, 37])
        self.assertEqual(dev_payload(reports), bytes(range(100)))

    def test_pos_layout_without_and_with_byte_sum(self):
        for checksum in (False, True):
            with self.subTest(checksum=checksum):
                dev_id, _, h = self.hid("dongle", "pos", checksum=checksum)
                self.assertEqual(h.write(pos_report(IDENTIFY, checksum)), 64)
                frame = pos_payload(h.reports(), checksum)
                self.assertEqual(check_frame(self, frame)[0], 0xD0)
                self.sim.call("send", id=dev_id, data=bytes(130).hex())
                lengths = [r[1] for r in h.reports()]
                self.assertEqual(lengths, [60, 60, 10] if checksum else [56, 56, 18])
                # Reports with another ID are not read by the device.
                self.assertEqual(h.write(pos_report(IDENTIFY, checksum, report_id=3)), 64)
                self.assertEqual(h.reports(), [])

    def test_pos_byte_sum_checked_and_faulted(self):
        dev_id, _, h = self.hid("dongle", "pos", checksum=True)
        bad = bytearray(pos_report(IDENTIFY, True))
        bad[63] ^= 1
        self.assertEqual(h.write(bytes(bad)), 64)  # taken by the driver, dropped by the device
        self.assertEqual(h.reports(), [])
        self.sim.call("fault", id=dev_id, fault={"kind": "bad_sum"})
        h.write(pos_report(IDENTIFY, True))
        reports = h.reports()
        self.assertTrue(reports)
        self.assertNotEqual(sum(reports[0][:62]) & 0xFFFF, (reports[0][62] << 8) | reports[0][63])

    def test_pos_mixed_byte_sum(self):
        # Output reports with or without the sum are taken (a wrong sum is
        # not); input reports carry the sum and at most 56 payload bytes.
        dev_id, _, h = self.hid("stx", "pos", checksum="mixed")
        probe = STX + b"72243?" + ETX
        for report, answered in ((pos_report(probe, False), True), (pos_report(probe, True), True),
                                 (pos_report(probe, True)[:62] + b"\x01\x02", False)):
            with self.subTest(report=report.hex()):
                self.assertEqual(h.write(report), 64)
                reports = h.reports()
                if answered:
                    self.assertEqual(pos_payload(reports, checksum=True), STX + b"72243" + b"1" + ACK + ETX)
                    self.assertEqual(pos_payload(reports, checksum=False), STX + b"72243" + b"1" + ACK + ETX)
                else:
                    self.assertEqual(reports, [])
        self.sim.call("send", id=dev_id, data=bytes(130).hex())
        self.assertEqual([r[1] for r in h.reports()], [56, 56, 18])

    def test_listing_failure(self):
        self.hid("echo", "dev")
        self.sim.call("hid_enum_fail", times=1)
        for expect_answer in (False, True):
            s = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
            s.connect(self.sim.hid_path)
            s.send(b"ENUM")
            self.assertEqual(bool(recv_within(s, "listing or end of the connection")), expect_answer)
            s.close()

    def test_write_result_fault_and_unplug(self):
        dev_id, path, h = self.hid("echo", "dev")
        self.sim.call("fault", id=dev_id, fault={"kind": "write_result", "value": -1, "phase": "report"})
        self.assertEqual(h.write(dev_report(b"abc")), -1)
        self.assertEqual(h.reports(), [])  # the device did not take it
        self.sim.call("fault", id=dev_id, fault={"kind": "write_result", "value": 20, "phase": "report"})
        self.assertEqual(h.write(dev_report(b"abc")), 20)
        self.assertEqual(h.write(dev_report(b"abc")), 65)
        self.assertEqual(dev_payload(h.reports()), b"abc")
        self.sim.call("remove", id=dev_id)
        self.assertTrue(h.closed_by_peer())
        again = HidHandle(self.sim.hid_path, path)
        self.assertFalse(again.opened)
        again.close()

    def test_refused_opens_and_reused_path(self):
        dev_id, path, h = self.hid("echo", "dev")
        self.sim.call("remove", id=dev_id)
        late = self.new_id()
        self.sim.call("add_hid", id=late, persona="echo", layout="dev",
                      options={"path": path, "vid": 0x1111, "refuse_opens": 2})
        for opened in (False, False, True):
            handle = HidHandle(self.sim.hid_path, path)
            self.assertEqual(handle.opened, opened)
            handle.close()
        self.assertEqual(self.sim.call("log", id=late)["refused_opens"], 2)
        # The open answer names the device now at that path.
        s = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
        s.connect(self.sim.hid_path)
        s.send(b"OPEN\t" + path.encode())
        self.assertEqual(recv_within(s, "answer to OPEN", 4096).decode().split("\t")[1:3], [path, "1111"])
        s.close()

    def test_descriptor(self):
        _, _, h = self.hid("echo", "pos")
        h.sock.send(b"D")
        self.assertEqual(recv_within(h.sock, "report descriptor", 4096), b"d" + dc.POS_REPORT_DESCRIPTOR)


class HidDeviceInfo(ctypes.Structure):
    pass


HidDeviceInfo._fields_ = [
    ("path", ctypes.c_char_p), ("vendor_id", ctypes.c_ushort), ("product_id", ctypes.c_ushort),
    ("serial_number", ctypes.c_wchar_p), ("release_number", ctypes.c_ushort),
    ("manufacturer_string", ctypes.c_wchar_p), ("product_string", ctypes.c_wchar_p),
    ("usage_page", ctypes.c_ushort), ("usage", ctypes.c_ushort), ("interface_number", ctypes.c_int),
    ("next", ctypes.POINTER(HidDeviceInfo)), ("bus_type", ctypes.c_int)]


@unittest.skipUnless(os.environ.get("TOLVANE_FAKEHID_LIB"), "TOLVANE_FAKEHID_LIB not set")
class FakeLibrary(SimTestCase):
    """The fake hidapi library through its C API."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        os.environ["TOLVANE_FAKEHID_SOCKET"] = cls.sim.hid_path
        lib = ctypes.CDLL(os.environ["TOLVANE_FAKEHID_LIB"])
        lib.hid_enumerate.restype = ctypes.POINTER(HidDeviceInfo)
        lib.hid_enumerate.argtypes = [ctypes.c_ushort, ctypes.c_ushort]
        lib.hid_free_enumeration.argtypes = [ctypes.POINTER(HidDeviceInfo)]
        lib.hid_open_path.restype = ctypes.c_void_p
        lib.hid_open_path.argtypes = [ctypes.c_char_p]
        lib.hid_close.argtypes = [ctypes.c_void_p]
        lib.hid_write.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
        lib.hid_read_timeout.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_int]
        lib.hid_get_report_descriptor.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
        cls.lib = lib

    def open(self, path):
        handle = self.lib.hid_open_path(path.encode())
        self.assertTrue(handle)
        self.addCleanup(self.lib.hid_close, handle)
        return handle

    def read(self, handle, timeout=300):
        buf = ctypes.create_string_buffer(64)
        n = self.lib.hid_read_timeout(handle, buf, 64, timeout)
        return n, buf.raw[:max(n, 0)]

    def test_enumerate_open_write_read(self):
        dev_id = self.new_id()
        path = self.sim.call("add_hid", id=dev_id, persona="text", layout="dev",
                             options={"vid": 0x2468, "pid": 0x0101, "serial": "S\u00e9r"})["path"]
        found = []
        first = self.lib.hid_enumerate(0x2468, 0)
        node = first
        while node:
            found.append((node.contents.path.decode(), node.contents.product_id, node.contents.serial_number))
            node = node.contents.next
        self.lib.hid_free_enumeration(first)
        self.assertIn((path, 0x0101, "S\u00e9r"), found)
        self.assertFalse(self.lib.hid_open_path(b"/dev/hidraw9999"))
        handle = self.open(path)
        report = dev_report(b"{H}")
        self.assertEqual(self.lib.hid_write(handle, report, len(report)), 65)
        time.sleep(0.1)
        n, data = self.read(handle, 0)  # a zero time-out still takes what is waiting
        self.assertEqual((n, data[:4]), (64, b"\x03{!}"))
        self.assertEqual(self.read(handle, 50)[0], 0)  # nothing more: time-out
        buf = ctypes.create_string_buffer(4096)
        n = self.lib.hid_get_report_descriptor(handle, buf, 4096)
        self.assertEqual(buf.raw[:n], dc.DEV_REPORT_DESCRIPTOR)

    def test_device_without_serial_number(self):
        # Empty fields of the enumeration line (no serial number, no
        # manufacturer) are listed empty, as hidapi lists such a device.
        dev_id = self.new_id()
        path = self.sim.call("add_hid", id=dev_id, persona="echo", layout="pos",
                             options={"vid": 0x2469, "serial": "", "manufacturer": ""})["path"]
        found = []
        first = self.lib.hid_enumerate(0x2469, 0)
        node = first
        while node:
            info = node.contents
            found.append((info.path.decode(), info.serial_number, info.manufacturer_string, info.interface_number))
            node = info.next
        self.lib.hid_free_enumeration(first)
        self.assertEqual(found, [(path, "", "", dc.HID_INTERFACE)])
        self.open(path)

    def test_reader_and_writer_threads_and_unplug(self):
        dev_id = self.new_id()
        path = self.sim.call("add_hid", id=dev_id, persona="echo", layout="pos")["path"]
        handle = self.open(path)
        got, stop = [], threading.Event()

        def reader():
            while not stop.is_set():
                n, data = self.read(handle, 10)
                if n < 0:
                    got.append(None)
                    return
                if n:
                    got.append(data)

        thread = threading.Thread(target=reader)
        thread.start()
        try:
            for i in range(50):
                report = pos_report(bytes([i]) * 10)
                self.assertEqual(self.lib.hid_write(handle, report, 64), 64)
            deadline = time.monotonic() + WAIT_S
            while len(got) < 50 and time.monotonic() < deadline:
                time.sleep(0.01)
            self.assertEqual([r[2] for r in got[:50]], list(range(50)))
            self.sim.call("remove", id=dev_id)
            thread.join(WAIT_S)
            self.assertFalse(thread.is_alive(), "the reader still reads %d s after the unplug" % WAIT_S)
            self.assertIsNone(got[-1])  # the read failed: the device is gone
            self.assertEqual(self.lib.hid_write(handle, pos_report(b"x"), 64), -1)
        finally:
            stop.set()
            thread.join(WAIT_S)


if __name__ == "__main__":
    unittest.main(verbosity=2)
