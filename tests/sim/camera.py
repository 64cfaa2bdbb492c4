"""The camera of the simulated scanners, from the device side: what a scanner
sends when it is asked for a picture.

- Image packet (the text-command scanner's answer to "IMGCAT03"/"IMGCAT02"),
  big-endian fields built with struct; payload raw, zlib (Python's zlib) or
  Quorl (Pelmo's own encoder, the build's quorl_encode program).
- Preview container (the STX/ETX scanner's preview frame), little-endian.
- Live-frame announcement: STX, four bytes, nine decimal digits, their XOR,
  ETX.
- An XMODEM-1K sender (CRC mode), driven by the bytes the host answers.

Also usable from the command line (tests build reference packets with it):

  camera.py packet OUT --frame FILE --width W --height H
            [--compression raw|zlib|quorl] [--extra HEX] [--noise HEX]
            [--format N]
  camera.py container OUT --data FILE --width W --height H [--type N]
            [--header-value N] [--extra JSON] [--fields JSON]
Several commands may follow one another, separated by ";" arguments.
"""

import argparse
import binascii
import json
import os
import struct
import subprocess
import sys
import zlib

import device_contract as dc

HEAD = b"\xff\x01\xff\x02"
PARAMETERS = b"\xfe\x01\xfe\x02"
PAYLOAD = b"\x02\xfe\x01\xfe"
TAIL = b"\x02\xff\x01\xff"

COMPRESSION = {"raw": 0, "quorl": 1, "zlib": 2}

CONTAINER_HEAD = 0xEFFEEEFF
CONTAINER_TAIL = 0xFFEEFEEF
CONTAINER_HEADER = 104       # bytes before the data without the extra block
CONTAINER_EXTRA_END = 4272   # where the data starts with the extra block
CONTAINER_TEXT_MAX = 4096
CONTAINER_TRAILER = 24       # tail magic, 16 bytes, body sum

SOH, STX, ETX, EOT, ACK, NAK, CAN = 0x01, 0x02, 0x03, 0x04, 0x06, 0x15, 0x18
XMODEM_BLOCK = 1024


# ---------------------------------------------------------------------------
# Pelmo's Quorl encoder

def quorl_encode(data):
    """The Quorl stream of the data from Pelmo's own encoder, the program
    quorl_encode of the build (QUORL_ENCODER, else tests/sim beside the
    build's application folder TOLVANE_APP_DIR)."""
    program = os.environ.get("QUORL_ENCODER") or os.path.join(os.environ.get("TOLVANE_APP_DIR", "."), "..",
                                                               "tests", "sim", "quorl_encode")
    done = subprocess.run([program], input=bytes(data), capture_output=True, timeout=60)
    if done.returncode != 0 or not done.stdout:
        raise RuntimeError("Quorl encoding failed: %r" % done.stderr[-200:])
    return done.stdout


def compress(data, compression):
    if compression == "zlib":
        return zlib.compress(bytes(data), 6)
    if compression == "quorl":
        return quorl_encode(data)
    return bytes(data)


# ---------------------------------------------------------------------------
# Image packet

def packet(frame, width, height, compression="raw", extra=b"", fmt=0, payload=None, fields=None):
    """An image packet of the frame (width x height grey bytes, or any image
    bytes for other formats). payload replaces the encoded frame; fields
    overrides header values ("decoded", "length", "crc", "extra_length",
    "compression") after they were computed, so a test can make a packet
    whose lengths do not fit its bytes."""
    frame = bytes(frame)
    body = compress(frame, compression) if payload is None else bytes(payload)
    f = {
        "width": width, "height": height, "format": fmt, "compression": COMPRESSION.get(compression, 0),
        "decoded": len(frame), "length": len(body), "crc": binascii.crc32(body) & 0xFFFFFFFF,
        "extra_length": len(extra),
    }
    f.update(fields or {})
    head = bytearray()
    head += HEAD + PARAMETERS
    head += struct.pack(">HHHH", dc.CAMERA_PACKET_FILLER, f["width"], dc.CAMERA_PACKET_FILLER, f["height"])
    head += struct.pack(">BBHI", 0, f["format"], f["compression"], f["decoded"])
    head += bytes(8)
    head += struct.pack(">II", f["length"], f["crc"])
    head += struct.pack(">HH", 0, f["extra_length"])
    assert len(head) == 44
    head += bytes(extra) + bytes(-len(extra) % 4)
    return bytes(head) + PAYLOAD + body + TAIL


# The capture commands of the text-command scanner (8 bytes, no end mark).
CAPTURE_PREFIX = b"IMGCAT0"
CAPTURE_COMMANDS = (b"IMGCAT03", b"IMGCAT02")
CAPTURE_COMMAND_LENGTH = 8


def capture_answer(options):
    """The bytes a text-command scanner sends for a capture command, from its
    "camera" option: {"frame": raw file, "width", "height", "compression"
    (raw, zlib, quorl), "extra" (hex), "format", "fields" (header
    overrides, see packet), "noise" (hex, sent first), "packet": a file
    sent as it is instead}. No option: nothing (the device stays silent)."""
    if not options:
        return b""
    if "packet" in options:
        with open(options["packet"], "rb") as f:
            data = f.read()
    else:
        with open(options["frame"], "rb") as f:
            frame = f.read()
        data = packet(frame, int(options["width"]), int(options["height"]), options.get("compression", "raw"),
                      bytes.fromhex(options.get("extra", "")), int(options.get("format", 0)),
                      fields=options.get("fields"))
    return bytes.fromhex(options.get("noise", "")) + data


# ---------------------------------------------------------------------------
# Preview container

def container(data, width, height, image_type=0, header_value=0, extra=None, fields=None):
    """A preview container of the data (raw grey pixels for type 0, an image
    file for type 1). extra: None, or {"value", "text" (bytes), "points"
    [(x, y) * 5]} for the extra block. fields overrides "length",
    "text_length", "head", "tail", "header_sum", "body_sum"."""
    data = bytes(data)
    f = dict(fields or {})
    head = bytearray(CONTAINER_HEADER)
    struct.pack_into("<I", head, 0, f.get("head", CONTAINER_HEAD))
    struct.pack_into("<II", head, 12, width, height)
    struct.pack_into("<I", head, 24, image_type)
    struct.pack_into("<I", head, 32, f.get("length", len(data)))
    struct.pack_into("<II", head, 44, 1 if extra is not None else 0, header_value)
    head[4:12] = dc.CAMERA_CONTAINER_FILLER[:8]
    struct.pack_into("<I", head, 100, f.get("header_sum", sum(head[:100]) & 0xFFFFFFFF))
    block = bytearray()
    if extra is not None:
        text = bytes(extra.get("text", b""))
        block = bytearray(CONTAINER_EXTRA_END - CONTAINER_HEADER)
        struct.pack_into("<I", block, 108 - CONTAINER_HEADER, extra.get("value", 0))
        block[112 - CONTAINER_HEADER:112 - CONTAINER_HEADER + len(text)] = text[:CONTAINER_TEXT_MAX]
        struct.pack_into("<I", block, 4208 - CONTAINER_HEADER, f.get("text_length", len(text)))
        points = list(extra.get("points", [(0, 0)] * 5))
        for i, (x, y) in enumerate(points[:5]):
            struct.pack_into("<II", block, 4232 - CONTAINER_HEADER + 8 * i, x, y)
    body_sum = (sum(block) + sum(data)) & 0xFFFFFFFF
    trailer = bytearray(CONTAINER_TRAILER)
    struct.pack_into("<I", trailer, 0, f.get("tail", CONTAINER_TAIL))
    struct.pack_into("<I", trailer, 20, f.get("body_sum", body_sum))
    return bytes(head) + bytes(block) + data + bytes(trailer)


# ---------------------------------------------------------------------------
# Live preview

def announcement(length, prefix=None, bad_xor=False):
    """STX, four bytes, the length as nine digits, the XOR of bytes 1 to 13,
    ETX (16 bytes)."""
    prefix = dc.CAMERA_ANNOUNCE_PREFIX if prefix is None else bytes(prefix)
    body = bytes(prefix) + b"%09d" % length
    x = 0
    for b in body:
        x ^= b
    if bad_xor:
        x ^= 0x5A
    return bytes([STX]) + body + bytes([x, ETX])


# ---------------------------------------------------------------------------
# XMODEM-1K sender

def xmodem_block(number, data, crc_fault=False):
    """One 1029-byte block: STX, n, 255 - n, 1024 bytes (zero fill), CRC-16
    of the data, high byte first."""
    data = bytes(data).ljust(XMODEM_BLOCK, b"\0")
    crc = binascii.crc_hqx(data, 0)
    if crc_fault:
        crc ^= 0x0101
    n = number & 0xFF
    return bytes([STX, n, 255 - n]) + data + struct.pack(">H", crc)


class XmodemSender:
    """Sends data in XMODEM-1K blocks once the receiver asks with 'C'. An
    ACK brings the next block (after the last one EOT, whose ACK ends the
    transfer), NAK the same block again, CAN ends it. A script bends the
    transfer ({"repeat" | "twice" | "reorder" | "bad_crc" | "stall": block
    number, 1 first}): repeat misses that block's first ACK, and sends the
    block again after its own time-out for the answer
    (CAMERA_XMODEM_MISSED_ACK_MS from the missed ACK, again each time-out
    until an ACK comes; missed_ack() tells the sender's user), as a sender
    that missed the ACK would (the receiver drops the copy and answers it);
    twice sends that block's first send two times back to back, as a
    sender whose own time-out fired as the first send ended, before the
    ACK came: it takes the one ACK it then gets for both, so a second ACK
    would bring the block after next;
    reorder sends the next block in its place; bad_crc corrupts the block's
    first send, which the receiver drops, so the sender sends it again
    after timeout() (or at the receiver's NAK); stall never sends that block (nor anything after it):
    the sender waits, still in the transfer, until the receiver cancels.
    "pause": {"block", "at", "ms", "pixel"} makes the line go silent for ms
    inside that block's first send, after its first `at` bytes (counted
    from the block's STX; 3 is its first data byte), as a busy camera does;
    with "pixel" the data byte sent right after the silence has that value
    (the picture is changed there before it is sent, so every send of the
    block carries it). pending_pause() tells the sender's user where."""

    def __init__(self, data, script=None):
        self.script = dict(script or {})
        data = bytearray(data)
        pause = self.script.get("pause")
        if pause and "pixel" in pause:
            at = (int(pause["block"]) - 1) * XMODEM_BLOCK + int(pause["at"]) - 3
            if 0 <= int(pause["at"]) - 3 < XMODEM_BLOCK and 0 <= at < len(data):
                data[at] = int(pause["pixel"]) & 0xFF
        self.data = bytes(data)
        self.blocks = [self.data[i:i + XMODEM_BLOCK] for i in range(0, len(self.data), XMODEM_BLOCK)] or [b""]
        self.paused = None       # (offset, ms) of the block just sent
        self.index = 0           # the block being sent (0-based)
        self.started = False
        self.eot_sent = False
        self.finished = False    # EOT was acknowledged
        self.cancelled = False
        self.repeated = False
        self.ack_missed = False  # an ACK was just missed (repeat)
        self.sends = 0           # blocks sent in all
        self.last_bad = False    # the last block sent was corrupted

    def _send(self):
        self.last_bad = False
        if self.index >= len(self.blocks):
            self.eot_sent = True
            return bytes([EOT])
        number = self.index + 1
        if self.script.get("stall") == number:
            return b""
        self.sends += 1
        pause = self.script.get("pause")
        if pause and int(pause["block"]) == number:
            del self.script["pause"]
            self.paused = (int(pause["at"]), float(pause["ms"]))
        if self.script.get("reorder") == number and self.index + 1 < len(self.blocks):
            del self.script["reorder"]
            return xmodem_block(number + 1, self.blocks[self.index + 1])
        bad = self.script.get("bad_crc") == number
        if bad:
            del self.script["bad_crc"]
        self.last_bad = bad
        block = xmodem_block(number, self.blocks[self.index], bad)
        if self.script.get("twice") == number:
            del self.script["twice"]
            self.sends += 1
            return block + block
        return block

    def pending_pause(self):
        """Where the bytes just returned fall silent: (offset, ms) once after
        the paused block's first send, else None."""
        paused, self.paused = self.paused, None
        return paused

    def missed_ack(self):
        """Whether the bytes just fed held an ACK the sender missed; once."""
        missed, self.ack_missed = self.ack_missed, False
        return missed

    def timeout(self):
        """No answer came: the current block (or EOT) again."""
        if not self.started or self.finished or self.cancelled or self.script.get("stall") == self.index + 1:
            return b""
        return bytes([EOT]) if self.eot_sent else self._send()

    def feed(self, data):
        """Bytes from the receiver; returns the bytes to send."""
        out = b""
        for b in bytes(data):
            if self.finished or self.cancelled:
                break
            if not self.started:
                if b == ord("C"):
                    self.started = True
                    out += self._send()
                continue
            if b == ACK:
                if self.eot_sent:
                    self.finished = True
                    continue
                if self.script.get("repeat") == self.index + 1 and not self.repeated:
                    self.repeated = True
                    self.ack_missed = True
                    continue
                self.index += 1
                out += self._send()
            elif b == NAK:
                out += self.timeout()
            elif b == CAN:
                self.cancelled = True
        return out


# ---------------------------------------------------------------------------
# The STX/ETX scanner's camera (its text command mode and debug mode)

DC3 = 0x13


class StxCamera:
    """What an STX/ETX scanner's camera does. The persona hands it the lines
    of its text mode (text_line) and every byte it receives (take), tells it
    when the text mode begins and ends, and lets it answer through
    send(phase, data[, pause]) (pause: (offset, ms), a silence of the line
    inside the answer) and time itself with later(ms, fn).

    Option "camera" of the persona:
      "frame", "width", "height": the single picture (raw grey pixels), sent
          after "bmp\n": by XMODEM-1K on a COM port once the host asks with
          'C', as a plain stream on HID (CAMERA_HID_STREAM_DELAY_MS after
          the size reply); "size": [w, h] answers another size;
      "preview": the frames of the live preview, in turn, each {"data"
          file, "width", "height", "type", "header_value", "extra" {"value",
          "text" (hex), "points"}, "fields" (container overrides),
          "announce" (another length to announce)};
      "xmodem": {"repeat" | "twice" | "reorder" | "bad_crc" | "stall": block number,
          "pause": {"block", "at", "ms", "pixel"}} for every transfer (see
          XmodemSender);
      "prompt_first": the first announcement comes behind a prompt;
      "bad_xor_first": the first announcement has a wrong XOR;
      "announce_delay_ms": from leaving the text mode in debug mode to the
          first announcement (default CAMERA_ANNOUNCE_DELAY_MS)."""

    def __init__(self, options, port, send, later, line_ms=None):
        self.options = dict(options or {})
        self.port = port
        self.send = send
        self.later = later
        # The time (ms) bytes take on the line, on a paced one.
        self.line_ms = line_ms or (lambda count: 0.0)
        self.debug = False
        self.text_mode = False
        self.sender = None          # an XMODEM transfer, armed or running
        self.container = None       # the announced frame, until fetched
        self.sent_container = None  # the frame being sent
        self.expect_etx = False     # a container went out; ETX confirms it
        self.frames_sent = 0
        self.announcements = 0

    # -- text mode --

    def entered_text_mode(self):
        self.text_mode = True

    def left_text_mode(self):
        self.text_mode = False
        if self.debug:
            self.later(int(self.options.get("announce_delay_ms", dc.CAMERA_ANNOUNCE_DELAY_MS)), self._announce)

    def text_line(self, word, line):
        """A line of the text mode: (phase, answer), or None when it is not
        the camera's."""
        if word == b"bmp":
            return "camera:bmp", self._size_reply(line)
        if word == b"DebugOn":
            self.debug = True
            return "camera:debugon", line + dc.TEXTMODE_ECHO_END
        if word == b"DebugOff":
            self.debug = False
            return "camera:debugoff", line + dc.TEXTMODE_ECHO_END + dc.STX_PROMPT
        return None

    def _size_reply(self, line):
        width, height = self.options.get("size", [self.options.get("width", 0), self.options.get("height", 0)])
        reply = line + dc.TEXTMODE_ECHO_END + bytes([STX]) + b"%04d" % width + dc.CAMERA_SIZE_SEPARATOR + \
            b"%04d" % height + bytes([ETX])
        if "frame" in self.options:
            with open(self.options["frame"], "rb") as f:
                picture = f.read()
            if self.port in ("dev", "pos"):
                self.later(dc.CAMERA_HID_STREAM_DELAY_MS, lambda: self.send("camera:stream", picture))
            else:
                self.sender = XmodemSender(picture, self.options.get("xmodem"))
        return reply

    # -- what the host sends --

    def take(self, data):
        """Takes what is the camera's from the front of the bytes (a
        transfer's answers; outside the text mode in debug mode 'C' and
        ETX) and returns the rest for the persona."""
        data = bytearray(data)
        while data:
            if self.sender is not None:
                if not self.sender.started and data[0] != ord("C"):
                    self.sender = None  # the host went on without the picture
                    continue
                out = self.sender.feed(bytes([data.pop(0)]))
                if out:
                    self._send_blocks(out)
                if self.sender.missed_ack():
                    self._resend_until_answered()
                if self.sender.finished or self.sender.cancelled:
                    if self.sender.finished and self.sender.data is self.sent_container:
                        self.expect_etx = True
                    self.sender = None
                continue
            if self.text_mode or not self.debug:
                break
            b = data[0]
            if b == ord("C") and self.container is not None:
                del data[:1]
                self.sender = XmodemSender(self.container, self.options.get("xmodem"))
                self.sent_container = self.sender.data
                self.container = None
                self.frames_sent += 1
                self._send_blocks(self.sender.feed(b"C"))
            elif b == ETX and self.expect_etx:
                del data[:1]
                self.expect_etx = False
                self._announce()
            elif b in (DC3, STX):
                break  # the persona's
            else:
                del data[:1]
        return bytes(data)

    def _send_blocks(self, out):
        pause = self.sender.pending_pause()
        if pause and 0 < pause[0] < len(out):
            self.send("camera:xmodem", out, pause)
        else:
            self.send("camera:xmodem", out)
        if self.sender.last_bad:
            # The host drops a damaged block; it goes again after a while.
            sender, index = self.sender, self.sender.index

            def again():
                if self.sender is sender and sender.index == index:
                    self.send("camera:xmodem", sender.timeout())

            self.later(dc.CAMERA_XMODEM_RESEND_MS, again)

    def _resend_until_answered(self):
        """The block again after each of the sender's time-outs, until the
        receiver answers it (a missed ACK)."""
        sender, index = self.sender, self.sender.index

        def again(tries):
            if self.sender is sender and sender.index == index and tries > 0 and not sender.cancelled:
                block = sender.timeout()
                self.send("camera:xmodem", block)
                # The time-out counts from the end of the send.
                self.later(self.line_ms(len(block)) + dc.CAMERA_XMODEM_MISSED_ACK_MS, lambda: again(tries - 1))

        self.later(dc.CAMERA_XMODEM_MISSED_ACK_MS, lambda: again(dc.XMODEM_SENDER_TRIES))

    # -- live preview --

    def _announce(self):
        frames = list(self.options.get("preview", []))
        if not self.debug or self.text_mode or not frames or self.sender is not None:
            return
        frame = frames[self.frames_sent % len(frames)]
        with open(frame["data"], "rb") as f:
            data = f.read()
        extra = frame.get("extra")
        if extra is not None:
            extra = dict(extra)
            extra["text"] = bytes.fromhex(extra.get("text", ""))
        self.container = container(data, int(frame["width"]), int(frame["height"]), int(frame.get("type", 0)),
                                   int(frame.get("header_value", 0)), extra, frame.get("fields"))
        length = int(frame.get("announce", len(self.container)))
        first = self.announcements == 0
        self.announcements += 1
        prompt = dc.STX_PROMPT if first and self.options.get("prompt_first") else b""
        bad = first and bool(self.options.get("bad_xor_first"))
        self.send("camera:announce", prompt + announcement(length, bad_xor=bad))
        if self.frames_sent == 0:
            # Until the host fetches the first frame, it is announced again.
            waiting = self.container

            def again():
                if self.container is waiting and self.debug and not self.text_mode:
                    self.send("camera:announce", announcement(length))
                    self.later(dc.CAMERA_REANNOUNCE_MS, again)

            self.later(dc.CAMERA_REANNOUNCE_MS, again)


def main():
    parser = argparse.ArgumentParser(description="camera packets for tests")
    sub = parser.add_subparsers(dest="cmd", required=True)
    p = sub.add_parser("packet")
    p.add_argument("out")
    p.add_argument("--frame", required=True)
    p.add_argument("--width", type=int, required=True)
    p.add_argument("--height", type=int, required=True)
    p.add_argument("--compression", default="raw", choices=sorted(COMPRESSION))
    p.add_argument("--extra", default="")
    p.add_argument("--noise", default="")
    p.add_argument("--format", type=int, default=0)
    c = sub.add_parser("container")
    c.add_argument("out")
    c.add_argument("--data", required=True)
    c.add_argument("--width", type=int, required=True)
    c.add_argument("--height", type=int, required=True)
    c.add_argument("--type", type=int, default=0)
    c.add_argument("--header-value", type=int, default=0)
    c.add_argument("--extra", default="", help='JSON {"value", "text" (hex), "points" [[x, y] * 5]}')
    c.add_argument("--fields", default="{}", help="JSON overrides (see container)")
    # Several commands in one run, separated by ";" arguments.
    argv, commands = sys.argv[1:], [[]]
    for arg in argv:
        if arg == ";":
            commands.append([])
        else:
            commands[-1].append(arg)
    for command in commands:
        if command:
            run(parser.parse_args(command))


def run(args):
    if args.cmd == "packet":
        with open(args.frame, "rb") as f:
            frame = f.read()
        data = bytes.fromhex(args.noise) + packet(frame, args.width, args.height, args.compression,
                                                  bytes.fromhex(args.extra), args.format)
    else:
        with open(args.data, "rb") as f:
            body = f.read()
        extra = None
        if args.extra:
            extra = json.loads(args.extra)
            extra["text"] = bytes.fromhex(extra.get("text", ""))
        data = container(body, args.width, args.height, args.type, args.header_value, extra,
                         json.loads(args.fields))
    with open(args.out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
