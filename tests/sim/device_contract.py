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

# A device paced at a line rate (option "pace_baud") writes its answer in
# pieces of this many bytes, each when its last byte would have arrived;
# on a slow line fewer, so that no piece takes longer on the line than
# PACE_PIECE_MS (one byte at 300 baud): a line whose bytes come a second
# apart looks to the program like a device that paused.
PACE_PIECE_BYTES = 32
PACE_PIECE_MS = 34

# A trickled answer on a wire clock (option "trickle"): the real time between
# two of its bytes, so that the program takes them one by one as from a
# UART; the line's time itself goes on the clock.
TRICKLE_GAP_MS = 0.5

# A trickled byte on a wire clock waits until the program has read the byte
# before (at most this much real time): the clock moves on by the line's time
# as the bytes go out, so a busy machine's pause in the program's reading
# would otherwise be taken for a silence of the line.
TRICKLE_READ_WAIT_MS = 5000

# A trickled answer on a wire clock moves the clock on at most this many
# milliseconds per millisecond of real time: a busy machine's pause of the
# program in reading (which the simulator cannot see) then counts as much on
# the clock as it lasts, instead of the many times more of a slow line's
# bytes at full speed, which a wait for the line's silence would take for
# one.
TRICKLE_CLOCK_RATE = 1.0

# Default pause between the pieces of a reply split by the "split" fault.
SPLIT_PAUSE_MS = 60

# Default silence of the line between an answer a "late" fault kept and the
# answer of the next request, which follows it.
LATE_PAUSE_MS = 100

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

# The other reply form a text-command scanner may use: "{YV:", the items
# separated by ',', and "}". A queried code answers with its value as in the
# "!{A|" form, a written code with the code and the value the scanner now
# keeps (e.g. {YV:SCNDUR7000}), a bare code (a special set, a code sent
# alone) with the code alone. A code the scanner does not know or a value it
# refuses is left out of the answer; a command refused whole ("nak" fault)
# is answered with the empty {YV:}. A scanner uses this form when its option
# "reply_form" is "yv", or, without the option, when the environment
# variable TOLVANE_SIM_TEXT_FORM is "yv" (a test run against this form).
TEXT_FORM_ANSWER = "answer"
TEXT_FORM_YV = "yv"
TEXT_FORM_ENV = "TOLVANE_SIM_TEXT_FORM"
# The order of the items of an answer, to a query or a write, in either
# reply form: as asked; "reversed", last item first; or "shuffled", in an
# order drawn from the scanner's own random generator, seeded by the option
# "order_seed", else the environment variable TOLVANE_SIM_TEXT_SEED, else
# TEXT_ORDER_SEED (so a failing run can be repeated). The option
# "answer_order" chooses, else the environment variable
# TOLVANE_SIM_TEXT_ORDER (a test run against such scanners), else as asked.
# A code of the option "leave_out" is left out of a query's answer in
# either form (not refused: simply not there); a query all of whose codes
# are left out is answered with no items ({YV:} or !{A|;}).
TEXT_ORDER_ASKED = "asked"
TEXT_ORDER_REVERSED = "reversed"
TEXT_ORDER_SHUFFLED = "shuffled"
TEXT_ORDERS = (TEXT_ORDER_ASKED, TEXT_ORDER_REVERSED, TEXT_ORDER_SHUFFLED)
TEXT_ORDER_ENV = "TOLVANE_SIM_TEXT_ORDER"
TEXT_SEED_ENV = "TOLVANE_SIM_TEXT_SEED"
TEXT_ORDER_SEED = 1
TEXT_YV_START = b"{YV:"
TEXT_YV_SEPARATOR = b","
TEXT_YV_END = b"}"

# Bytes of a string value that are written as a backslash and two
# hexadecimal digits in an answer (everything else printable goes as is).
TEXT_ESCAPED = b"\\;,\"{}|"

# ---------------------------------------------------------------------------
# STX/ETX scanner

STX = 0x02
ETX = 0x03
ACK = 0x06
NAK = 0x15

# OCR setting commands of the STX/ETX scanner (value_store.ocr_write). The
# enable command, STX_OCR_SWITCH_TAG + a switch's code + "0" or "1" + ";",
# sets that code's number (a code the scanner keeps as a number; another
# code, value or form is refused with NAK). The template command,
# STX_OCR_TEMPLATE_TAG followed by decimal digits, is kept whole, tag
# included, by the OCR template item (the description's CUSTOMTWO item,
# "39E2A" for the heron family), and a query of that item is answered with
# it; without a template (the factory configuration) nothing follows the
# code in the answer. A device without that item refuses every template.
# Both commands are acknowledged like any other command.
STX_OCR_SWITCH_TAG = b"^3^3999991"
STX_OCR_TEMPLATE_TAG = b"^3^3999995"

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

# Data-editing rules. The scanner keeps one rule per Format ID 0 to 3 and
# answers a query of its rules item (the description's CUSTOMONE item,
# "3E12A" for the heron family) with the stored text: the tag, then the
# four parts separated by "|", each "0" for no rule or the rule without its
# tag and Format ID digit (Code ID, length, operations). A rule is written
# as a command of its own: STX, the whole rule (tag, Format ID digit, Code
# ID in two hexadecimal digits, length in four decimal digits, operations),
# ETX; it replaces the part of its Format ID and is acknowledged as any
# other command. The scanner refuses (NAK, keeps nothing) a rule with
# another Format ID, a head that is not of that form, more characters than
# DATA_EDIT_MAX_RULE, or a character outside printable ASCII or a "|" in
# it; a device without a rules item refuses every rule. A factory restore
# empties the four parts.
DATA_EDIT_TAG = b"^3^3999992"
DATA_EDIT_NO_RULE = b"0"
DATA_EDIT_SLOTS = 4
DATA_EDIT_MAX_RULE = 96

# ---------------------------------------------------------------------------
# Wireless dongle (0x7E binary frames)

# A frame whose CRC is wrong, or that does not end in 0x7F, is ignored
# without answer. The longest payload a dongle accepts; a longer length field
# is taken as a false start byte.
BIN_MAX_PAYLOAD = 4096

# Answers carry the request's type with bit 7 set.
BIN_REPLY_FLAG = 0x80

# The custom keys a dongle keeps for its description's CUSTOMFOUR item
# ("CSKY") from the factory on: keys 1 to 4, each of type 0 without a key
# code (number, type, code; 12 bytes). Kept as bytes ("text"), answered as
# "=" and the escaped bytes, written as "x" and hexadecimal digit pairs or
# "=" and the bytes; a factory restore brings them back.
BIN_FACTORY_CUSTOM_KEYS = bytes([1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0])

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

# Types answered with an empty payload (enter and leave programming mode, and
# the radio module entering and leaving its special set around an upgrade of
# the remote); other types are not answered yet.
BIN_EMPTY_ANSWER_TYPES = (0x04, 0x05, 0x06, 0x07)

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

# ---------------------------------------------------------------------------
# Value store (value_store.py): what each device keeps and how it answers

# The product description each persona loads its parameters from (option
# "family" chooses another; "" loads none). Identity values (TEXT_VALUES,
# STX_VALUES, DONGLE_VALUES) and the "values" option are laid over them.
TEXT_FAMILY = "larkspur"
STX_FAMILY = "heron"
DONGLE_FAMILY = "wireless"

# Used when a family's description file is not in the source tree: a few
# items of each value kind, (code, kind, factory value).
FALLBACK_ITEMS = {
    "larkspur": [
        ("BEPENA", "number", 1),    # RADIO
        ("SCNDUR", "number", 3000),  # EDIT_NUM
        ("SCNMOD", "number", 0),    # SELT
        ("ILLLVL", "hex", 128),     # SELT, hexadecimal type
        ("BEPTON", "choice", "MID"),  # SELT, text type
        ("TRMCHR", "two_char", 0x0D0A),  # SELT_TWO_CHAR
        ("PRFTXT", "text", b""),    # EDIT_CHAR
    ],
    "heron": [
        ("31A2A", "number", 1),
        ("30C2A", "number", 1000),
        ("30A2A", "number", 2),
        ("31C2A", "hex", 32),
        ("20D2A", "choice", "US"),
        ("2572A", "text", b""),
    ],
    "wireless": [
        ("RFBF", "number", 1),
        ("APOT", "number", 30),
        ("RFCH", "number", 0),
        ("BTCH", "choice", "OFF"),
        ("PRFX", "text", b""),
    ],
}

# Text-command scanner: a value is answered in the form it is written in. A
# SELT of the hexadecimal type is written as lower-case hexadecimal digits
# without "x" and answered the same way; a SELT text plainly after the code;
# a one- or two-character code as "x" and four upper-case hexadecimal digits;
# an EDIT_CHAR as "=" and the escaped text (TEXT_ESCAPED); numbers in
# decimal. A written value that does not fit the parameter's kind (letters
# for a number, a code above 0xFFFF) is refused with CODE?.
TEXT_HEX_ANSWER = "%x"
TEXT_TWO_CHAR_ANSWER = "x%04X"

# STX/ETX scanner: a write is STX, the five code characters and the value
# text, ETX; the scanner keeps the value in the parameter's kind (hexadecimal
# digits for the hexadecimal SELT type) and answers a query with the value
# text as written: decimal numbers, lower-case hexadecimal digits, the plain
# text of a SELT text. A write of the code alone changes nothing and is
# acknowledged.
STX_TWO_CHAR_ANSWER = "%d"
# The two long texts of ten characters: one character code per id, written
# and answered as three decimal digits; 255 after the last character.
STX_CHAR_CODE_ANSWER = "%03d"
STX_LONG_TEXT_IDS = {
    "2572A": ["2572A", "2582A", "2592A", "25A2A", "25B2A", "2622A", "2632A", "2642A", "2652A", "2662A"],
    "2672A": ["2672A", "2682A", "2692A", "26A2A", "26B2A", "2722A", "2732A", "2742A", "2752A", "2762A"],
}
# Programming mode (option "programming"): with STX_PROGRAMMING_FIRST, the
# default, the scanner acknowledges both programming commands ("72243?"
# and "RBBBBBB") and any other command without tracking a programming
# state, so the program enters programming mode at the first command. With
# STX_PROGRAMMING_SECOND the scanner keeps a programming state, off at
# power-on: "72243?" is acknowledged (with STX_VALUES' "72243") only in
# programming mode and refused otherwise, and "RBBBBBB" switches the state
# and is acknowledged; the program enters at the second command. The state
# is told by the control command "state" ("programming"). Other commands
# are answered in either state.
STX_PROGRAMMING_FIRST = "first"
STX_PROGRAMMING_SECOND = "second"
STX_PROGRAMMING_QUERY = "72243"
STX_PROGRAMMING_SWITCH = b"RBBBBBB"

# Answer forms, where the protocol leaves the device free (options):
#   "rbb_answer": an "RBB" command other than RBBBB26 and RBBB249 (the
#       special sets and the programming switch) is acknowledged or refused
#       after the command repeated (STX_FORM_REPEAT, the default) or bare
#       (STX_FORM_BARE: STX ACK ETX, STX NAK ETX).
#   "write_answer": a write (the code and a value), a raw "^3^39999"
#       command (data-editing rules, OCR settings) or a code sent alone is
#       acknowledged or refused after the whole command (STX_FORM_WHOLE, the
#       default), after its code alone (STX_FORM_CODE: the five code
#       characters, the ten of a raw command), or bare (STX_FORM_BARE).
#   "query_refusal": a query the scanner refuses (an unknown code, "72243?"
#       outside programming mode) is answered with its code and NAK
#       (STX_FORM_CODE, the default) or bare (STX_FORM_BARE).
#   "no_value": {code: form} queries of these codes are acknowledged
#       without value characters: bare (STX ACK ETX) or with the code alone
#       (STX code ACK ETX). Also changeable with "set".
# Every form is also changeable with "set".
STX_FORM_REPEAT = "repeat"
STX_FORM_WHOLE = "whole"
STX_FORM_CODE = "code"
STX_FORM_BARE = "bare"

# Wireless dongle: read frames (type 0x01, payload: four code characters and
# "?") are answered with type 0x81: status 0, the code, and the value:
# numbers (all SELT types included) as decimal digits, texts as "=" and the
# escaped bytes (backslash doubled, bytes outside 0x20..0x7E as a backslash
# and two upper-case hexadecimal digits). Write frames (type 0x02: code,
# then decimal digits or "=" and the raw bytes) are answered with type 0x82:
# status 0 and the code. An unknown code or a value that does not fit is
# refused: status 1 alone. Phases: "bin:01:<code>", "bin:02:<code>".
# Option "no_value" ({code: STX_FORM_CODE}): reads of these codes are
# acknowledged without a value: status 0 and the code, nothing after it (a
# refusal keeps its form). Also changeable with "set"; {} ends it.
DONGLE_VALUES = {
    "BALE": 87,  # battery level in percent, read with "BALE?"
}

# ---------------------------------------------------------------------------
# Special sets: restore the factory configuration, save the parameters as
# the user default, restore the user default. A device carries them out on
# its value store (value_store.Store.special_set) and answers like any other
# command of its protocol: "{YV:MNUFDL}" with "!{A|MNUFDL!;}", STX "RBBBBBA"
# ETX with the command and ACK, a type-0x02 frame with code "FTDF" and no
# value with type 0x82, status 0 and the code. The factory configuration is
# what the descriptions and the identity values give; a test's own "values"
# option counts as a later change. Until the first save the user default is
# the factory configuration. A refused special set ("nak" fault) changes
# nothing.
TEXT_SPECIAL_SETS = {
    "MNUFDL": "restore_factory",
    "MNUCDS": "save_default",
    "MNUCDL": "restore_default",
}
STX_SPECIAL_SETS = {
    "RBBBBBA": "restore_factory",
    "RBBB237": "save_default",
    "RBBB236": "restore_default",
}
BIN_SPECIAL_SETS = {
    "FTDF": "restore_factory",
    "USSF": "save_default",
    "USRF": "restore_default",
}

# ---------------------------------------------------------------------------
# Firmware loader (IAP): frames 0x71 ... 0x88

# The upgrade request a device's loader waits for before anything else. On a
# COM port the loader answers these six bytes sent alone; on HID ports they
# are the data of a command-0 frame. The program holds the same bytes
# (kIapRequestPattern); its tests compare the two.
IAP_REQUEST_PATTERN = bytes([0xA5, 0x5A, 0x49, 0x41, 0x50, 0x01])

# The loader's identity, compared by the program with the image's
# information block: the model name (the decoded name of the block must be
# exactly this), the address value (24 bits), the device byte and the two
# identifiers (the block's W3, high and low half).
IAP_MODEL = "NX-5800"
IAP_ADDRESS = 0x0800C0
IAP_DEVICE_BYTE = 0xA7
IAP_IDS = (0x1234, 0x5678)

# Frame lengths (request, reply) of the loader by port: HID with report ID 0
# (63, 63), a COM port (64, 64), HID with report IDs 2 and 4 (62, 56).
IAP_LENGTHS = {"dev": (63, 63), "serial": (64, 64), "pos": (62, 56)}

# A reply to a data batch carries the status 0 and the numbers of the
# packets it acknowledges, two bytes each, big-endian, in order. The loader
# acknowledges a batch when it holds the packets per batch of the
# description, or when a packet with flag 0 (the last) arrived.
# Status the loader answers a request with when a test asks for a refusal
# ("nak" fault) without naming one: 3, an invalid data frame.
IAP_REFUSED_STATUS = 3

# After the end of the data (command 5) the loader writes the image: it
# reports its programming progress in replies to command 6 and then its
# verification progress in replies to command 7, unasked, this many
# milliseconds apart, with these values (options "program" and "verify"
# replace them; 10001 to 19999 are the device's error codes, above 19999
# "verification done").
IAP_PROGRESS_PAUSE_MS = 5
IAP_PROGRAM_VALUES = (0, 5000, 10000)
IAP_VERIFY_VALUES = (0, 5000, 10000)

# At the end of the data the loader compares the rebuilt image with the
# description (size, CRC-32, packet count, payload size); a difference is
# answered with status 9 (firmware data verification) instead of 0.
IAP_IMAGE_MISMATCH_STATUS = 9

# ---------------------------------------------------------------------------
# Text-mode loader of the STX/ETX scanner ("newapp" in its command mode)

# The announcement "newapp <name> <size>" + LF is echoed, followed by this
# byte; the start request 'C' follows after XMODEM_START_DELAY_MS (as a
# separate write).
TEXTMODE_ECHO_END = b"\r"
XMODEM_START_DELAY_MS = 20
XMODEM_START = 0x43

# On a COM port (and behind a dongle) the image comes in XMODEM-1K blocks:
# a good block is acknowledged (ACK), a block with a wrong number, complement
# or CRC refused (NAK); a repeat of the last block is acknowledged again and
# not stored; EOT is acknowledged. On a wired HID port the image comes as
# plain bytes in chunks of 60: each full chunk is acknowledged, and when the
# announced size has arrived the loader ends the transfer with its own EOT.
XMODEM_ACK = 0x06
XMODEM_NAK = 0x15
XMODEM_EOT = 0x04
TEXTMODE_HID_CHUNK = 60

# After the transfer the loader checks the image (as many bytes as
# announced, the rest of the last block being zero fill) and answers one
# result byte after LOADER_RESULT_DELAY_MS: 0x06 accepted, 0x12 when fewer
# bytes than announced arrived; then it restarts and prints its prompt
# after LOADER_RESTART_MS.
LOADER_RESULT_DELAY_MS = 10
LOADER_RESTART_MS = 30
LOADER_ACCEPTED = 0x06
LOADER_SHORT_IMAGE = 0x12

# ---------------------------------------------------------------------------
# Wireless loader (0x7E frames 0x24 and 0x51)

# The start frame's first two bytes (little-endian); the program holds the
# same value (kWirelessStartMarker).
WL_START_MARKER = 0x3C5A
WL_PACKET_BYTES = 52

# Answers carry the request's type with bit 7 set and the status in payload
# byte 0 (0 accepted, WL_REFUSED_STATUS refused); a data packet's answer
# adds its index (u16 LE). A start frame with another marker, a packet out
# of order and a finish whose image does not match the start frame's size
# and CRC are refused.
WL_REFUSED_STATUS = 1

# After it answered the switch frame (0x51, payload 00) the device leaves
# the USB bus and comes back after WL_SWITCH_DELAY_MS as its loader: a HID
# device of its own with this vendor and product ID and the dongle's serial
# number (the identity's) as serial-number string.
WL_SWITCH_DELAY_MS = 50
WL_LOADER_VID = 0xFACE
WL_LOADER_PID = 0x4D85

# ---------------------------------------------------------------------------
# Camera (camera.py)

# Bytes of an image packet that the host does not read (offsets 8 and 12,
# 16-bit): a device fills them with something other than zero, so a reader
# that took the wrong field would notice.
CAMERA_PACKET_FILLER = 0xA55A

# Bytes 4 to 11 of a preview container (not interpreted by the host).
CAMERA_CONTAINER_FILLER = b"PVW1\x00\x01\x02\x03"

# Bytes 1 to 4 of a live-frame announcement (not interpreted by the host).
CAMERA_ANNOUNCE_PREFIX = b"IMG:"

# Size reply of the text mode's "bmp\n": the echo, CR, STX, the width in
# four digits, this separator, the height in four digits, ETX.
CAMERA_SIZE_SEPARATOR = b"x"

# On HID the picture follows the size reply as a plain stream of its raw
# pixels, after this pause (the host first finishes reading the reply).
CAMERA_HID_STREAM_DELAY_MS = 100

# Live preview: after the host leaves the text mode with debug mode on, the
# first frame is announced after this pause and again every
# CAMERA_REANNOUNCE_MS until the host fetches it; every further frame once,
# as soon as the host has confirmed the previous container with ETX.
CAMERA_ANNOUNCE_DELAY_MS = 50
CAMERA_REANNOUNCE_MS = 100

# A damaged XMODEM block: the camera sends it again after this time unless
# the host has answered meanwhile (a host may wait for the line to go silent
# before its NAK, or not answer at all).
CAMERA_XMODEM_RESEND_MS = 100

# A camera that missed a block's ACK sends the block again after this time
# for the answer, and again each time it passes, at most
# XMODEM_SENDER_TRIES times. Far longer than an ACK takes to come back.
CAMERA_XMODEM_MISSED_ACK_MS = 400
XMODEM_SENDER_TRIES = 10
