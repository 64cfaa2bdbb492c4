"""Byte formats on the wire, written from the device side: 0x7E frames with
their CRC, STX/ETX frames, the codes and values of "{YV:" text commands and
the HID report layouts. Standard library only; nothing here is shared with
the program."""

import binascii
import re
import struct

import device_contract as dc

# ---------------------------------------------------------------------------
# 0x7E binary frames: 7E, type, u16 LE payload length, payload, CRC-16/XMODEM
# (over everything from 7E to the payload's end) low byte first, 7F.


def crc16_xmodem(data):
    return binascii.crc_hqx(bytes(data), 0)


def build_frame(frame_type, payload=b""):
    head = bytes([0x7E, frame_type & 0xFF]) + struct.pack("<H", len(payload)) + bytes(payload)
    return head + struct.pack("<H", crc16_xmodem(head)) + b"\x7f"


def corrupt_crc(frame):
    """The same frame with a CRC that does not match (low CRC byte flipped)."""
    frame = bytearray(frame)
    if len(frame) >= 7 and frame[0] == 0x7E and frame[-1] == 0x7F:
        frame[-3] ^= 0xFF
    elif frame:
        frame[-1] ^= 0xFF
    return bytes(frame)


def take_frame(buf):
    """Looks at a buffer that starts with 0x7E.

    Returns (status, length): ("more", 0) when the frame is not complete yet,
    ("false", 1) when the start byte begins no frame, ("bad", n) for a frame of
    n bytes with a wrong CRC, ("ok", n) for a good frame of n bytes."""
    if len(buf) < 4:
        return "more", 0
    n = buf[2] | (buf[3] << 8)
    if n > dc.BIN_MAX_PAYLOAD:
        return "false", 1
    total = n + 7
    if len(buf) < total:
        return "more", 0
    if buf[total - 1] != 0x7F:
        return "false", 1
    crc = buf[total - 3] | (buf[total - 2] << 8)
    if crc != crc16_xmodem(buf[:total - 3]):
        return "bad", total
    return "ok", total


def frame_parts(frame):
    """(type, payload) of a complete, checked frame."""
    n = frame[2] | (frame[3] << 8)
    return frame[1], bytes(frame[4:4 + n])


def dongle_identity(values):
    """The identity bytes of a dongle (after the status byte)."""
    serial = bytes(values["serial"])[:12].ljust(12, b"\x00")
    return (struct.pack("<HBBII", values["product_id"], values["product_type"], values["section"],
                        values["software_version"], values["hardware_version"]) + serial)


# ---------------------------------------------------------------------------
# STX/ETX frames


def stx_frame(body, end=dc.ACK):
    body = body.encode("latin-1") if isinstance(body, str) else bytes(body)
    tail = bytes([end]) if end is not None else b""
    return bytes([dc.STX]) + body + tail + bytes([dc.ETX])


# ---------------------------------------------------------------------------
# "{YV:" text commands

CODE_RE = re.compile(rb"^[0-9A-Z_]{6}$")


def is_code(code):
    return bool(CODE_RE.match(code))


def split_text_items(body):
    """Items of a "{YV:" body: (code, mark, value) with mark one of
    b"?" (query), b"=" (string), b"X" (hex), b"#" (number), b"" (bare)."""
    body = body.split(b"|", 1)[0]
    items = []
    for item in re.split(rb"[;,]", body):
        if len(item) < 6 or not is_code(item[:6]):
            continue
        code, rest = item[:6], item[6:]
        if rest[:1] in (b"?", b"^"):
            items.append((code, b"?", b""))
        elif rest == b"":
            items.append((code, b"", b""))
        elif rest[:1] in (b"X", b"x"):
            items.append((code, b"X", rest[1:]))
        elif rest[:1] == b"=":
            items.append((code, b"=", unescape_text(rest[1:])))
        else:
            items.append((code, b"#", rest))
    return items


def unescape_text(value):
    """Backslash and two hexadecimal digits stand for one byte; two
    backslashes for one backslash."""
    out = bytearray()
    i = 0
    while i < len(value):
        c = value[i]
        if c == 0x5C and re.fullmatch(rb"[0-9A-Fa-f]{2}", value[i + 1:i + 3]):
            out.append(int(value[i + 1:i + 3], 16))
            i += 3
        elif c == 0x5C and value[i + 1:i + 2] == b"\\":
            out.append(0x5C)
            i += 2
        else:
            out.append(c)
            i += 1
    return bytes(out)


def escape_answer_value(value):
    """A string value for an "!{A|" answer: separators, quotes, braces,
    backslashes and unprintable bytes as backslash and two hex digits."""
    out = bytearray()
    for b in bytes(value):
        if b < 0x20 or b >= 0x7F or b in dc.TEXT_ESCAPED:
            out += b"\\%02X" % b
        else:
            out.append(b)
    return bytes(out)


# ---------------------------------------------------------------------------
# HID report layouts


def byte_sum(data):
    return sum(data) & 0xFFFFFFFF


def input_reports(layout, data, checksum=False, bad_sum=False, max_payload=None):
    """The input reports that carry data from the device to the host
    (max_payload: fewer POS payload bytes per report than the layout allows)."""
    data = bytes(data)
    reports = []
    if layout == "dev":
        step = dc.DEV_MAX_PAYLOAD
        for i in range(0, len(data), step):
            piece = data[i:i + step]
            report = bytes([len(piece)]) + piece
            reports.append(report.ljust(dc.DEV_REPORT_SIZE, b"\x00"))
        return reports
    step = dc.POS_MAX_PAYLOAD_SUM if checksum else dc.POS_MAX_PAYLOAD
    if max_payload:
        step = min(step, max_payload)
    for i in range(0, len(data), step):
        piece = data[i:i + step]
        report = bytearray((bytes([dc.POS_INPUT_ID, len(piece)]) + piece).ljust(dc.POS_REPORT_SIZE, b"\x00"))
        if checksum:
            total = byte_sum(report[:62])
            if bad_sum:
                total ^= 0x5A5A
            report[62] = (total >> 8) & 0xFF
            report[63] = total & 0xFF
        reports.append(bytes(report))
    return reports


def output_payload(layout, report, checksum=False, raw=False):
    """The payload of an output report as the host wrote it (report ID in
    byte 0), or None when the device ignores the report."""
    report = bytes(report)
    if raw:
        return report
    if len(report) < 2:
        return None
    if layout == "dev":
        return report[2:2 + report[1]]
    if report[0] != dc.POS_OUTPUT_ID:
        return None
    if checksum == "mixed":
        if len(report) >= 64 and report[62] == 0 and report[63] == 0:
            return report[2:2 + report[1]]
        checksum = True
    if checksum:
        if len(report) < 64:
            return None
        if byte_sum(report[:62]) & 0xFFFF != (report[62] << 8) | report[63]:
            return None
        return report[2:2 + min(report[1], dc.POS_MAX_PAYLOAD_SUM)]
    return report[2:2 + report[1]]
