"""What the simulated devices do where the host protocols leave the device free.

The program fixes what it sends and how it reads answers; everything a real
scanner decides for itself (its identity, the exact shape of an answer, its
pauses, how it treats input it does not understand) is chosen here, one value
at a time, so that tests and later simulator stages agree on one device.
"""

# ---------------------------------------------------------------------------
# Timing

# Milliseconds between a complete request and the first byte of its answer.
# Real scanners answer within a few milliseconds; 0 keeps the tests fast.
REPLY_DELAY_MS = 0

# Default pause between the pieces of a reply split by the "split" fault.
SPLIT_PAUSE_MS = 60

# Default piece size of the "split" fault (0 = cut the reply in two halves).
SPLIT_CHUNK = 0

# Bytes put in front of a reply by the "garbage" fault when the fault names
# none: a NUL, a byte that is no protocol's start, and line noise.
GARBAGE = b"\x00\xa5noise"

# Bytes a device keeps while waiting for the end of a request; beyond this an
# unterminated request is dropped from the front (a scanner has a small
# command buffer and resynchronises on the next start byte).
MAX_PENDING_REQUEST = 8192

# Serial line: a simulated serial device answers on whatever line its pty is
# set to, unless a test gives it a "baud" or "line" option; bytes sent on
# another line are then logged as noise and not answered (a real scanner
# sees framing errors and stays silent). A pty shows the device only the
# speed and the stop bits; data bits and parity come from the program's
# report of the setting it applied (tests/support/ptyline.cpp).

# ---------------------------------------------------------------------------
# Text-command scanner ("{YV:" commands)

# Answer to the greeting "{H}": the bare acknowledgement.
TEXT_HELLO = b"{H}"
TEXT_HELLO_REPLY = b"{!}"

# Parameter values of the text scanner, by six-character code. Text values
# are answered as CODE=text, numbers as CODE followed by the digits.
TEXT_VALUES = {
    "INF_HW": "NX-5800",   # product name
    "INFPLT": "P3",        # platform
    "INF_SN": "A5800001",  # serial number
}

# Answers use the "!{A|" form: the marker, the items separated by ';', and
# ";}". A queried code the device knows answers with its value, a written
# code with CODE!, a code it does not know with CODE? (refusal).
TEXT_ANSWER_START = b"!{A|"
TEXT_ANSWER_END = b";}"
TEXT_MARK_DONE = b"!"
TEXT_MARK_REFUSED = b"?"

# Bytes of a string value that are written as a backslash and two
# hexadecimal digits in an answer (everything else printable goes as is).
TEXT_ESCAPED = b"\\;,\"{}|"

# ---------------------------------------------------------------------------
# STX/ETX scanner

STX = 0x02
ETX = 0x03
ACK = 0x06
NAK = 0x15

# Query answers: STX, the five code characters, the decimal value, ACK, ETX.
# A query of an unknown code: STX, the code, NAK, ETX. Any other command is
# acknowledged as STX, the command text, ACK, ETX.
STX_VALUES = {
    "72243": 1,   # programming-mode state asked before programming
    "7522A": 85,  # battery level in percent
}

# Answer to RBBBB26: the three labelled lines the program looks for; the
# product name is what stands between "ProductID:" and the line end before
# "Firmware".
STX_PRODUCT_ID = "NX-2300"
STX_DECODER_VERSION = "V2.10"
STX_FIRMWARE = "V1.4.2"

# Answer text of RBBB249 (the serial number).
STX_SERIAL = "S2300001"

# 0x13 puts the scanner into its text mode; it answers with a line break and
# its prompt. 0x12 leaves text mode and is answered with a line break. Both
# prompts are repeated for 0x13 sent while already in text mode.
STX_ENTER_TEXT_MODE = 0x13
STX_LEAVE_TEXT_MODE = 0x12
STX_PROMPT = b"\r\nKLORMAV>"
STX_LEAVE_REPLY = b"\r\n"

# Answer to "info" + LF in text mode: six fields joined by a lowercase "x"
# (no field contains one). Field 4 holds "Firmware: " (10 characters), the
# version and CR LF; field 5 is the product name; the last field ends with
# the prompt.
STX_INFO_FIELDS = [
    "\r\nSN:S2300001",
    "HW:V1.1",
    "BOOT:V1.0",
    "Firmware: V1.4.2\r\n",
    "NX-2300",
    STX_PROMPT.decode("latin-1"),
]
# Any other line in text mode is answered with a question mark and the prompt.
STX_TEXT_MODE_UNKNOWN = b"?" + STX_PROMPT

# ---------------------------------------------------------------------------
# Wireless dongle (0x7E binary frames)

# A frame whose CRC is wrong, or that does not end in 0x7F, is ignored
# without answer. The longest payload a dongle accepts; a longer length field
# is taken as a false start byte.
BIN_MAX_PAYLOAD = 4096

# Answers carry the request's type with bit 7 set.
BIN_REPLY_FLAG = 0x80

# Identity answered to the identification request (type 0x50): payload byte
# 0 is the status (0), then product ID (u16 LE), product type (2 = dongle),
# product section (2), software version (u32 LE), hardware version (u32 LE)
# and the 12-byte serial number.
DONGLE_IDENTITY = {
    "product_id": 0x2301,
    "product_type": 2,
    "section": 2,
    "software_version": 0x00010402,
    "hardware_version": 0x00000101,
    "serial": b"D23010000001",
}

# Types answered with an empty payload (enter and leave programming mode and
# the third command of that form); other types are not answered yet.
BIN_EMPTY_ANSWER_TYPES = (0x04, 0x05, 0x06)

# A refusal ("nak" fault) of a binary request: the answer frame carries only
# the status byte 1.
BIN_REFUSED_STATUS = 1

# A dongle with a scanner paired to it passes every byte that does not start
# a 0x7E frame to the scanner, and the scanner's answers back unchanged,
# whether or not programming mode was entered.

# ---------------------------------------------------------------------------
# HID report layouts

# DEV layout (no numbered reports): input reports are 64 bytes, byte 0 the
# payload length (at most 63), then the payload, zero-padded.
DEV_REPORT_SIZE = 64
DEV_MAX_PAYLOAD = 63

# POS layout: input report ID 2 and output report ID 4, 64 bytes each, byte
# 1 the payload length. Without the byte-sum layout a device puts at most 56
# payload bytes into one input report (the host reads no more than that); with
# it at most 60, and bytes 62 and 63 carry the sum of bytes 0 to 61, high byte
# first. A POS device in the byte-sum layout drops output reports whose sum is
# wrong; without it the sum bytes are not looked at.
POS_INPUT_ID = 2
POS_OUTPUT_ID = 4
POS_REPORT_SIZE = 64
POS_MAX_PAYLOAD = 56
POS_MAX_PAYLOAD_SUM = 60

# Mixed byte-sum layout (HID option checksum "mixed"), the POS scanners the
# finder meets: the program writes its STX/ETX probes without the byte sum
# and reads the answers with it. Such a device puts the byte sum into every
# input report, with at most 56 payload bytes so that a host reading without
# the sum layout gets them all, and takes output reports with a correct sum
# as well as those whose two sum bytes are zero (written without the layout).
POS_MIXED_MAX_PAYLOAD = 56

# Output reports of another report ID (POS) are ignored.

# HID identity defaults (a test may give others).
HID_VENDOR_ID = 0x34EB
HID_PRODUCT_ID = 0x1203
HID_MANUFACTURER = "Tolvane Sim"
HID_RELEASE = 0x0100
HID_USAGE_PAGE = 0xFF00
HID_USAGE = 0x0001
HID_INTERFACE = 0

# Report descriptors: a vendor collection with one 64-byte input and one
# 64-byte output report (DEV), or input report 2 and output report 4 of 63
# data bytes each (POS).
DEV_REPORT_DESCRIPTOR = bytes.fromhex(
    "0600ff0901a101150026ff007508"
    "9540090181029540090191"
    "02c0")
POS_REPORT_DESCRIPTOR = bytes.fromhex(
    "0600ff0901a101150026ff007508"
    "8502953f09018102"
    "8504953f09019102c0")

# Paths of simulated HID devices: hidraw nodes numbered from here (well above
# what a test machine has).
HID_PATH_BASE = 200
