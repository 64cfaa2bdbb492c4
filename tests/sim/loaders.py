"""Firmware loaders of the simulated devices, written from the device side:
the IAP loader (frames 0x71 ... 0x88), the text-mode loader of the STX/ETX
scanner ("newapp" with its own XMODEM-1K receiver, or plain chunks on a
wired HID port) and the wireless loader (0x7E frames 0x24 and 0x51).

Each loader takes the bytes the host sends and returns Request objects, as
the personas do; answers that the device gives unasked (progress, the result
after a transfer, the prompt after the restart) go out through the host
object the persona was attached with (`later(ms, fn)`, `answer(request)`), so
faults apply to them too. Each keeps what it rebuilt and what it noticed
for the control command "state".
"""

import struct
import zlib

import device_contract as dc
import frames
from personas import Request

# ---------------------------------------------------------------------------
# IAP loader

IAP_START = 0x71
IAP_END = 0x88


def iap_frame(n, command, data=b"", flag=0):
    """A frame of n bytes: 71, command, L, data, zeros, flag at n-4, the
    CRC-16/XMODEM of bytes 1 .. n-4 low byte first, 88."""
    f = bytearray(n)
    f[0] = IAP_START
    f[1] = command
    f[2] = len(data)
    f[3:3 + len(data)] = data
    f[n - 4] = flag
    crc = frames.crc16_xmodem(f[1:n - 3])
    f[n - 3] = crc & 0xFF
    f[n - 2] = crc >> 8
    f[n - 1] = IAP_END
    return bytes(f)


def iap_frame_ok(f):
    n = len(f)
    if n < 8 or f[0] != IAP_START or f[-1] != IAP_END:
        return False
    return frames.crc16_xmodem(f[1:n - 3]) == f[n - 3] | f[n - 2] << 8


class IapLoader:
    """A device in its IAP loader. Options: "model", "address",
    "device_byte", "ids" [high, low], "program" and "verify" (the progress
    values it reports after the data), "progress_pause_ms"."""

    def __init__(self, port, options, host):
        self.request_length, self.reply_length = dc.IAP_LENGTHS[port]
        self.serial = port == "serial"
        self.model = str(options.get("model", dc.IAP_MODEL)).encode("latin-1")
        self.address = int(options.get("address", dc.IAP_ADDRESS))
        self.device_byte = int(options.get("device_byte", dc.IAP_DEVICE_BYTE))
        self.ids = [int(v) for v in options.get("ids", dc.IAP_IDS)]
        self.program_values = [int(v) for v in options.get("program", dc.IAP_PROGRAM_VALUES)]
        self.verify_values = [int(v) for v in options.get("verify", dc.IAP_VERIFY_VALUES)]
        self.progress_pause = float(options.get("progress_pause_ms", dc.IAP_PROGRESS_PAUSE_MS))
        self.host = host
        self.buf = bytearray()
        self.session = 0
        self.events = []
        self.in_session = False
        self.forget()

    def forget(self):
        """A new upgrade: nothing described, received or decided yet."""
        self.description = None
        self.image = bytearray()
        self.flags = []
        self.batch = []
        self.batches = 0
        self.verdict = None
        self.finished = False

    def state(self):
        return {"image": bytes(self.image).hex(), "description": self.description, "events": list(self.events),
                "verdict": self.verdict, "finished": self.finished, "batches": self.batches}

    def note(self, text):
        self.events.append(text)
        del self.events[:-256]

    def reply(self, phase, frame, command, data, status=0):
        """The answer to a request: reply byte 1 = 0x80 + command, the status
        first in its data. Variants a test may ask for: "status:N" (the same
        answer with status N), "bad_crc" (a copy with a wrong CRC, then the
        right frame)."""
        n = self.reply_length
        good = iap_frame(n, 0x80 | command, bytes([status]) + data)
        broken = bytearray(good)
        broken[n - 3] ^= 0xFF
        refusal = iap_frame(n, 0x80 | command, bytes([dc.IAP_REFUSED_STATUS]) + data)
        variants = {
            "status": lambda s: iap_frame(n, 0x80 | command, bytes([int(s)]) + data),
            "bad_crc": bytes(broken) + good,
        }
        return Request(phase, frame, good, refusal, variants)

    def feed(self, data):
        self.buf += data
        out = []
        while self.buf:
            if self.serial and not self.in_session:
                # On a COM port the upgrade request is its six bytes alone.
                at = self.buf.find(dc.IAP_REQUEST_PATTERN)
                if at < 0:
                    del self.buf[:max(0, len(self.buf) - len(dc.IAP_REQUEST_PATTERN) + 1)]
                    break
                del self.buf[:at + len(dc.IAP_REQUEST_PATTERN)]
                out.append(self.start_session(dc.IAP_REQUEST_PATTERN))
                continue
            at = self.buf.find(bytes([IAP_START]))
            if at < 0:
                self.buf.clear()
                break
            del self.buf[:at]
            n = self.request_length
            if len(self.buf) < n:
                break
            f = bytes(self.buf[:n])
            if not iap_frame_ok(f):
                self.note("bad frame")
                del self.buf[:1]
                continue
            del self.buf[:n]
            request = self.frame(f)
            if request:
                out.append(request)
        return out

    def start_session(self, data):
        self.session += 1
        self.in_session = True
        self.forget()
        self.note("request")
        return self.reply("iap:request", data, 0x00, b"")

    def end_session(self):
        self.session += 1
        self.in_session = False

    def frame(self, f):
        command, length = f[1], f[2]
        data = f[3:3 + length]
        flag = f[len(f) - 4]
        if command == 0x00:
            if data != dc.IAP_REQUEST_PATTERN:
                self.note("command 0 without the request pattern")
                return None
            return self.start_session(f)
        if command == 0x01:
            answer = (bytes([len(self.model)]) + self.model + self.address.to_bytes(3, "big")
                      + bytes([self.device_byte]) + struct.pack(">HH", *self.ids))
            return self.reply("iap:query", f, command, answer)
        if command == 0x02:
            return self.describe(f, data)
        if command == 0x03:
            self.image = bytearray()
            self.flags = []
            self.batch = []
            return self.reply("iap:prepare", f, command, b"")
        if command == 0x04:
            return self.packet(f, data, flag)
        if command == 0x05:
            return self.data_end(f)
        if command == 0x7E:
            self.note("abort")
            self.end_session()
            return self.reply("iap:abort", f, command, b"")
        if command == 0x7F:
            self.note("finish")
            self.finished = True
            self.end_session()
            return self.reply("iap:finish", f, command, b"")
        if command == 0x08:
            return self.reply("iap:override", f, command, b"")
        self.note("unknown command %02x" % command)
        return None

    def describe(self, f, data):
        if len(data) != 17:
            self.note("description of %d bytes" % len(data))
            return self.reply("iap:description", f, 0x02, b"", dc.IAP_REFUSED_STATUS)
        size, crc, count, payload, loader_byte, per_batch = struct.unpack(">IIHHBB", data[:14])
        self.description = {"size": size, "crc": crc, "count": count, "payload": payload,
                            "loader_byte": loader_byte, "per_batch": per_batch,
                            "address": int.from_bytes(data[14:17], "big")}
        return self.reply("iap:description", f, 0x02, b"")

    def packet(self, f, data, flag):
        if self.description is None or len(data) < 2:
            self.note("data without a description")
            return self.reply("iap:data:%d" % self.batches, f, 0x04, b"", dc.IAP_REFUSED_STATUS)
        number = data[0] << 8 | data[1]
        expected = (len(self.flags)) & 0xFFFF
        if number != expected:
            self.note("packet %d where %d was due" % (number, expected))
        self.image += data[2:]
        self.flags.append(flag)
        self.batch.append(number)
        if len(self.batch) < self.description["per_batch"] and flag == 1:
            return None
        numbers = b"".join(struct.pack(">H", n) for n in self.batch)
        phase = "iap:data:%d" % self.batches
        self.batches += 1
        self.batch = []
        request = self.reply(phase, f, 0x04, numbers)
        # A reply that leaves out the batch's last packet.
        request.variants["partial"] = iap_frame(self.reply_length, 0x84, b"\x00" + numbers[:-2])
        # A loader that acknowledges every packet of the batch but fills the
        # fields with values of its own (its receive slots, not the packet
        # numbers).
        slots = b"".join(struct.pack(">H", 0xA000 + i) for i in range(len(numbers) // 2))
        request.variants["renumbered"] = iap_frame(self.reply_length, 0x84, b"\x00" + slots)
        return request

    def check_image(self):
        d = self.description or {}
        problems = []
        if len(self.image) != d.get("size"):
            problems.append("size %d, described %s" % (len(self.image), d.get("size")))
        if zlib.crc32(bytes(self.image)) != d.get("crc"):
            problems.append("CRC-32 differs")
        if len(self.flags) & 0xFFFF != d.get("count"):
            problems.append("%d packets, described %s" % (len(self.flags), d.get("count")))
        if self.flags and (self.flags[-1] != 0 or any(x != 1 for x in self.flags[:-1])):
            problems.append("flags %s" % self.flags[-3:])
        return problems

    def data_end(self, f):
        problems = self.check_image()
        self.verdict = problems or "ok"
        status = dc.IAP_IMAGE_MISMATCH_STATUS if problems else 0
        request = self.reply("iap:end", f, 0x05, b"", status)
        if not problems:
            self.report_progress()
        return request

    def report_progress(self):
        """The programming and verification progress, unasked, one frame
        every IAP_PROGRESS_PAUSE_MS after the answer to command 5."""
        session = self.session
        steps = [("iap:program", 0x86, v) for v in self.program_values]
        steps += [("iap:verify", 0x87, v) for v in self.verify_values]

        def send(i):
            if session != self.session or i >= len(steps):
                return
            phase, command, value = steps[i]
            data = struct.pack(">H", value & 0xFFFF)
            n = self.reply_length
            self.host.answer(Request(phase, b"", iap_frame(n, command, b"\x00" + data),
                                     iap_frame(n, command, bytes([dc.IAP_REFUSED_STATUS]) + data)))
            self.host.later(self.progress_pause, lambda: send(i + 1))

        self.host.later(self.progress_pause, lambda: send(0))


# ---------------------------------------------------------------------------
# Text-mode loader (the STX/ETX scanner's "newapp")


def xmodem_block_ok(block):
    number, complement = block[1], block[2]
    data = block[3:1027]
    crc = block[1027] << 8 | block[1028]
    return number == 255 - complement and frames.crc16_xmodem(data) == crc


class TextModeLoader:
    """The transfer after "newapp <name> <size>": XMODEM-1K blocks on a COM
    port or through a dongle ("xmodem"), plain 60-byte chunks on a wired HID
    port ("chunks"); then the result byte and the prompt after the restart.
    Phases: xmodem:block:<n> (n from 1, not wrapped), xmodem:bad,
    xmodem:eot, hid:chunk:<n>, hid:eot, loader:result, loader:prompt."""

    def __init__(self, name, size, kind, host):
        self.name = name
        self.size = size
        self.kind = kind
        self.host = host
        self.buf = bytearray()
        self.image = bytearray()
        self.blocks = 0
        self.naks = 0
        self.duplicates = 0
        self.chunks = 0
        self.ended = False
        self.events = []

    def state(self):
        return {"name": self.name, "size": self.size, "image": bytes(self.image[:self.size]).hex(),
                "blocks": self.blocks, "naks": self.naks, "duplicates": self.duplicates, "chunks": self.chunks,
                "ended": self.ended, "events": list(self.events)}

    def feed(self, data):
        if self.ended:
            return []
        self.buf += data
        return self.feed_chunks() if self.kind == "chunks" else self.feed_blocks()

    def feed_blocks(self):
        out = []
        while self.buf and not self.ended:
            first = self.buf[0]
            if first == dc.XMODEM_EOT:
                del self.buf[:1]
                self.ended = True
                request = Request("xmodem:eot", b"\x04", bytes([dc.XMODEM_ACK]), bytes([dc.XMODEM_NAK]))
                request.variants["with_result"] = bytes([dc.XMODEM_ACK, self.result()])
                out.append(request)
                self.after_transfer(request)
                continue
            if first == dc.STX_LEAVE_TEXT_MODE:
                # The host left the command mode: the transfer is over, the
                # byte is the text mode's.
                self.ended = True
                self.events.append("left before the end")
                break
            if first != 0x02:
                self.events.append("noise %02x" % first)
                del self.buf[:1]
                continue
            if len(self.buf) < 1029:
                break
            block = bytes(self.buf[:1029])
            del self.buf[:1029]
            expected = (self.blocks + 1) & 0xFF
            if not xmodem_block_ok(block):
                self.naks += 1
                out.append(Request("xmodem:bad", block[:3], bytes([dc.XMODEM_NAK])))
                continue
            if block[1] == expected:
                self.blocks += 1
                self.image += block[3:1027]
                out.append(Request("xmodem:block:%d" % self.blocks, block[:3], bytes([dc.XMODEM_ACK]),
                                   bytes([dc.XMODEM_NAK])))
            elif block[1] == (expected - 1) & 0xFF:
                self.duplicates += 1
                out.append(Request("xmodem:repeat", block[:3], bytes([dc.XMODEM_ACK]), bytes([dc.XMODEM_NAK])))
            else:
                self.naks += 1
                self.events.append("block %d where %d was due" % (block[1], expected))
                out.append(Request("xmodem:bad", block[:3], bytes([dc.XMODEM_NAK])))
        return out

    def feed_chunks(self):
        out = []
        chunk = dc.TEXTMODE_HID_CHUNK
        while self.buf and not self.ended:
            want = min(chunk, self.size - len(self.image))
            if len(self.buf) < want:
                break
            self.image += self.buf[:want]
            del self.buf[:want]
            self.chunks += 1
            if len(self.image) < self.size:
                out.append(Request("hid:chunk:%d" % self.chunks, b"", bytes([dc.XMODEM_ACK]),
                                   bytes([dc.XMODEM_NAK])))
                continue
            self.ended = True
            request = Request("hid:eot", b"", bytes([dc.XMODEM_EOT]))
            out.append(request)
            self.after_transfer(request)
        return out

    def result(self):
        return dc.LOADER_ACCEPTED if len(self.image) >= self.size else dc.LOADER_SHORT_IMAGE

    def after_transfer(self, ending):
        """The result byte (unless it went out with the ending's answer)
        and the prompt of the restarted device."""

        def result():
            if ending.sent is not None and len(ending.sent) > 1:
                return  # already sent behind the acknowledgement
            self.host.answer(Request("loader:result", b"", bytes([self.result()])))

        def prompt():
            self.host.answer(Request("loader:prompt", b"", dc.STX_PROMPT))

        self.host.later(dc.LOADER_RESULT_DELAY_MS, result)
        self.host.later(dc.LOADER_RESULT_DELAY_MS + dc.LOADER_RESTART_MS, prompt)


# ---------------------------------------------------------------------------
# Wireless loader (0x7E frames)


class WirelessLoader:
    """The 0x7E upgrade of a wireless device: the switch into the loader
    (0x51 payload 00), the start frame and the data packets (0x24), the
    finish (0x51 payload 01). Phases: bin:51:switch, bin:24:start,
    bin:24:data:<index>, bin:51:finish."""

    def __init__(self, host):
        self.host = host
        self.start = None
        self.image = bytearray()
        self.next_index = 0
        self.finished = None
        self.switched = False
        self.open = False  # between a start frame and the finish
        self.events = []

    def state(self):
        return {"start": self.start, "image": bytes(self.image).hex(), "packets": self.next_index,
                "finished": self.finished, "switched": self.switched, "events": list(self.events)}

    @staticmethod
    def answer(frame_type, status, extra=b""):
        return frames.build_frame(frame_type | dc.BIN_REPLY_FLAG, bytes([status]) + extra)

    def frame(self, frame, frame_type, payload):
        refusal = self.answer(frame_type, dc.WL_REFUSED_STATUS)
        if frame_type == 0x51:
            if payload[:1] == b"\x00":
                request = Request("bin:51:switch", frame, self.answer(0x51, 0), refusal)
                self.host.later(dc.WL_SWITCH_DELAY_MS, lambda: self.switch(request))
                return request
            return Request("bin:51:finish", frame, self.answer(0x51, self.finish()), refusal)
        marker = struct.pack("<H", dc.WL_START_MARKER)
        if not self.open or (len(payload) == 21 and payload[:2] == marker and self.next_index == 0):
            return self.begin(frame, payload, refusal)
        return self.packet(frame, payload, refusal)

    def begin(self, frame, payload, refusal):
        if len(payload) != 21 or payload[:2] != struct.pack("<H", dc.WL_START_MARKER):
            self.events.append("start frame refused: %s" % payload.hex())
            return Request("bin:24:start", frame, refusal, refusal)
        marker, product, value_a, size, count, value_b, crc, family = struct.unpack("<HHIIHIHB", payload)
        self.start = {"product_id": product, "value_a": value_a, "size": size, "count": count,
                      "value_b": value_b, "crc": crc, "family": family}
        self.image = bytearray()
        self.next_index = 0
        self.finished = None
        self.open = True
        return Request("bin:24:start", frame, self.answer(0x24, 0), refusal)

    def packet(self, frame, payload, refusal):
        if len(payload) < 4:
            return Request("bin:24:bad", frame, refusal, refusal)
        index = payload[0] | payload[1] << 8
        k = payload[2]
        phase = "bin:24:data:%d" % index
        if index != self.next_index or k != len(payload) - 4 or k > dc.WL_PACKET_BYTES:
            self.events.append("packet %d (k %d) where %d was due" % (index, k, self.next_index))
            return Request(phase, frame, refusal, refusal)
        self.image += payload[4:]
        self.next_index += 1
        return Request(phase, frame, self.answer(0x24, 0, struct.pack("<H", index)), refusal)

    def finish(self):
        s = self.start or {}
        ok = (len(self.image) == s.get("size") and frames.crc16_xmodem(self.image) == s.get("crc")
              and self.next_index == s.get("count"))
        self.finished = "ok" if ok else "image differs from the start frame"
        self.open = False
        return 0 if ok else dc.WL_REFUSED_STATUS

    def switch(self, request):
        if not request.sent:
            return  # the switch was not answered: the device stays
        self.switched = True
        self.host.reappear_as_loader()
