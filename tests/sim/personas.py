"""What a device does with the bytes it receives.

A persona takes the byte stream the host sends (whatever the port) and
returns the requests it recognised, each with the answer the device would
give and the refusal it would give instead. Faults and timing are applied by
the device around it (scanner_sim.py). Parameter values live in a value
store per device (value_store.py), filled from the product description files
with TEXT_VALUES, STX_VALUES and DONGLE_VALUES laid over them.
"""

import os
import random
import subprocess

import camera
import device_contract as dc
import frames
import value_store


class Request:
    """One recognised request: its phase name (what faults are keyed on), the
    bytes it came in, the answer, and the refusal answer (None: no refusal
    exists, a refused request stays silent). effect (optional) is what the
    device does when it carries the request out; it is skipped when the
    device refuses it or hangs up at it."""

    def __init__(self, phase, data, reply=b"", refusal=None, variants=None, effect=None, pause=None):
        self.phase = phase
        self.data = bytes(data)
        self.reply = bytes(reply)
        self.refusal = refusal
        # Other answers a test may choose with the fault {"kind": "variant",
        # "variant": name} (device-specific; "name:arg" passes arg to a
        # callable variant), and the bytes the device decided to send.
        self.variants = dict(variants or {})
        self.sent = None
        self.effect = effect
        # (offset, ms): the device itself falls silent for ms after the
        # answer's first offset bytes (a fault's own pieces take precedence).
        self.pause = pause

    def variant(self, name):
        """The answer of a variant: a named one, "byte:HH" (that one byte),
        or None when the request has no such variant."""
        key, _, arg = name.partition(":")
        if key == "byte":
            return bytes.fromhex(arg)
        value = self.variants.get(key if arg else name)
        if callable(value):
            return value(arg)
        return value

    def __repr__(self):
        return "Request(%s, %r -> %r)" % (self.phase, self.data, self.reply)


class Persona:
    name = "base"

    def __init__(self, options=None):
        self.options = dict(options or {})
        self.buf = bytearray()
        self.host = None
        self.port = None

    def attach(self, host):
        """The device this persona acts for: answers it gives unasked go
        through host.answer(request), timers through host.later(ms, fn)."""
        self.host = host

    def set_port(self, port):
        """How the host reaches the device: "serial", "dev" or "pos" (HID
        layouts), or "dongle" for a scanner behind a dongle."""
        self.port = port

    def state(self):
        """What the device's loader rebuilt and noticed (control "state")."""
        return {}

    def feed(self, data):
        """Takes received bytes; returns the list of complete requests."""
        raise NotImplementedError

    def _bound(self):
        # An unterminated request never grows without bound.
        if len(self.buf) > dc.MAX_PENDING_REQUEST:
            del self.buf[:len(self.buf) - dc.MAX_PENDING_REQUEST]


class TextScanner(Persona):
    """A scanner that speaks "{YV:" text commands."""

    name = "text"

    def __init__(self, options=None):
        super().__init__(options)
        self.values = dict(dc.TEXT_VALUES)
        self.values.update(self.options.get("values", {}))
        # The unit's identity (its serial number, ...): the option "identity"
        # over the contract's values; part of the factory configuration, so
        # that a restore keeps it as a real unit keeps its serial number.
        identity = dict(dc.TEXT_VALUES)
        identity.update(self.options.get("identity", {}))
        self.store = value_store.Store(self.options.get("family", dc.TEXT_FAMILY), self.options.get("values"),
                                       identity)
        self._prepare_capture()

    def set_options(self, options):
        for key in ("camera", "answer_order", "own_values", "order_seed", "leave_out", "raw_answers"):
            if key in options:
                self.options[key] = options[key]
        if "order_seed" in options:
            self._shuffler = None
        if "camera" in options:
            self._prepare_capture()

    def _prepare_capture(self):
        """Builds the camera's image packet when the camera is given, not when
        the capture command arrives: a real scanner starts sending at once,
        and encoding a large frame (Quorl runs as a program) on a loaded
        machine could outlast the host's 2 s wait for the first bytes. A
        camera whose packet cannot be built yet is built at the capture."""
        self._capture_bytes = None
        try:
            self._capture_bytes = camera.capture_answer(self.options.get("camera"))
        except (OSError, RuntimeError, ValueError, KeyError, subprocess.SubprocessError):
            pass

    def feed(self, data):
        self.buf += data
        out = []
        while self.buf:
            start = self.buf.find(b"{")
            capture = self.buf.find(camera.CAPTURE_PREFIX)
            if capture >= 0 and (start < 0 or capture < start):
                del self.buf[:capture]
                if len(self.buf) < camera.CAPTURE_COMMAND_LENGTH:
                    break
                command = bytes(self.buf[:camera.CAPTURE_COMMAND_LENGTH])
                del self.buf[:camera.CAPTURE_COMMAND_LENGTH]
                out.append(self._capture(command))
                continue
            if start < 0:
                # The start of a capture command may still be arriving.
                keep = next((n for n in range(len(camera.CAPTURE_PREFIX) - 1, 0, -1)
                             if self.buf.endswith(camera.CAPTURE_PREFIX[:n])), 0)
                del self.buf[:len(self.buf) - keep]
                break
            del self.buf[:start]
            if self.buf.startswith(dc.TEXT_HELLO):
                del self.buf[:len(dc.TEXT_HELLO)]
                out.append(Request("hello", dc.TEXT_HELLO, dc.TEXT_HELLO_REPLY))
                continue
            if self.buf.startswith(b"{YV:"):
                end = self.buf.find(b"}")
                if end < 0:
                    self._bound()
                    break
                command = bytes(self.buf[:end + 1])
                del self.buf[:end + 1]
                out.append(self._command(command))
                continue
            if dc.TEXT_HELLO.startswith(bytes(self.buf)) or b"{YV:".startswith(bytes(self.buf)):
                break  # the start of a request; wait for the rest
            del self.buf[:1]
        return out

    def _capture(self, command):
        """"IMGCAT03" / "IMGCAT02": the camera's image packet (option
        "camera", see camera.capture_answer); without a camera, silence."""
        phase = "camera:" + command.decode("latin-1")
        if command not in camera.CAPTURE_COMMANDS:
            return Request(phase, command)
        answer = self._capture_bytes
        if answer is None:
            answer = camera.capture_answer(self.options.get("camera"))
        return Request(phase, command, answer)

    def _reply_form(self):
        """The reply form of this scanner: the option "reply_form", else the
        environment's TOLVANE_SIM_TEXT_FORM, else "answer" ("!{A|")."""
        form = self.options.get("reply_form") or os.environ.get(dc.TEXT_FORM_ENV) or dc.TEXT_FORM_ANSWER
        return form if form in (dc.TEXT_FORM_ANSWER, dc.TEXT_FORM_YV) else dc.TEXT_FORM_ANSWER

    _shuffler = None

    def _answer_order(self):
        """The order of an answer's items: the option "answer_order", else
        the environment's TOLVANE_SIM_TEXT_ORDER, else as asked."""
        order = self.options.get("answer_order") or os.environ.get(dc.TEXT_ORDER_ENV) or dc.TEXT_ORDER_ASKED
        return order if order in dc.TEXT_ORDERS else dc.TEXT_ORDER_ASKED

    def _order(self, answered):
        """The answer's items in the scanner's order: as asked, last first,
        or shuffled by the scanner's own generator (seeded by the option
        "order_seed", else TOLVANE_SIM_TEXT_SEED, else TEXT_ORDER_SEED, so a
        run can be repeated)."""
        order = self._answer_order()
        if order == dc.TEXT_ORDER_REVERSED:
            answered.reverse()
        elif order == dc.TEXT_ORDER_SHUFFLED:
            if self._shuffler is None:
                seed = self.options.get("order_seed")
                if seed is None:
                    seed = int(os.environ.get(dc.TEXT_SEED_ENV) or dc.TEXT_ORDER_SEED)
                self._shuffler = random.Random(seed)
            self._shuffler.shuffle(answered)
        return answered

    def _left_out(self, key, mark):
        """Whether a query of this code goes unanswered (the option
        "leave_out": codes the scanner leaves out of a query's answer in
        either form, as one that keeps no such parameter in its answers)."""
        return mark == b"?" and key in (self.options.get("leave_out") or ())

    def _raw_answer(self, key, mark):
        """The answer text of a query of this code when the option
        "raw_answers" gives one ({code: text}): the code followed by that
        text as it stands, whatever the parameter's kind, as from a scanner
        whose firmware keeps the parameter in another form (letters for a
        number, "=" and nothing for a value); else None."""
        raw = self.options.get("raw_answers") or {}
        if mark != b"?" or key not in raw:
            return None
        return key.encode("ascii") + str(raw[key]).encode("latin-1")

    def _own_value(self, key, entry, new):
        """The value the scanner keeps for a write it takes: its own one for
        a code of the option "own_values" (e.g. a value clamped to its
        range), else the one written."""
        own = self.options.get("own_values") or {}
        return value_store.as_kind(entry.kind, own[key]) if key in own else new

    def _command(self, command):
        asked = frames.split_text_items(command[4:-1])
        items = [item for item in asked if not self._left_out(item[0].decode("ascii"), item[1])]
        yv_form = self._reply_form() == dc.TEXT_FORM_YV
        # Each item's answer: (taken, answer item). A refused item answers
        # CODE? in the "!{A|" form and is left out in the "{YV:" form.
        parts, effects = [], []
        for code, mark, value in items:
            key = code.decode("ascii")
            entry = self.store.get(key)
            raw = self._raw_answer(key, mark)
            if raw is not None:
                parts.append((True, raw))
            elif mark == b"?":
                parts.append((entry is not None, value_store.text_answer(code, entry) if entry else None))
            elif mark == b"":
                special = dc.TEXT_SPECIAL_SETS.get(key)
                if special:
                    effects.append(lambda name=special: self.store.special_set(name))
                parts.append((True, code if yv_form else code + dc.TEXT_MARK_DONE))
            elif entry is None:
                effects.append(lambda key=key, mark=mark, value=value: self.store.learn(key, mark, value))
                parts.append((True, value_store.text_answer(code, value_store.learned_entry(mark, value)) if yv_form
                              else code + dc.TEXT_MARK_DONE))
            else:
                new = value_store.text_write(entry, mark, value)
                if new is None:
                    parts.append((False, None))
                    continue
                new = self._own_value(key, entry, new)
                effects.append(lambda entry=entry, new=new: setattr(entry, "value", new))
                parts.append((True, value_store.text_answer(code, value_store.Entry(entry.kind, new))
                              if yv_form else code + dc.TEXT_MARK_DONE))
        phase = "text:" + (asked[0][0].decode("ascii") if asked else "")
        if not parts and len(items) == len(asked):
            return Request(phase, command)
        answered = self._order(list(zip(parts, items)))
        parts = [part for part, _ in answered]
        if yv_form:
            taken = [answer for ok, answer in parts if ok]
            reply = dc.TEXT_YV_START + dc.TEXT_YV_SEPARATOR.join(taken) + dc.TEXT_YV_END
            refusal = dc.TEXT_YV_START + dc.TEXT_YV_END
        else:
            answers = [answer if ok else code + dc.TEXT_MARK_REFUSED
                       for (ok, answer), (code, _, _) in answered]
            reply = dc.TEXT_ANSWER_START + b";".join(answers) + dc.TEXT_ANSWER_END
            refusal = dc.TEXT_ANSWER_START + b";".join(code + dc.TEXT_MARK_REFUSED for _, (code, _, _) in answered) \
                + dc.TEXT_ANSWER_END
        effect = (lambda: [e() for e in effects]) if effects else None
        return Request(phase, command, reply, refusal, effect=effect)


class StxScanner(Persona):
    """A scanner that speaks STX/ETX commands and has a text mode."""

    name = "stx"

    def __init__(self, options=None):
        super().__init__(options)
        self.values = dict(dc.STX_VALUES)
        self.values.update(self.options.get("values", {}))
        self.info_fields = list(self.options.get("info_fields", dc.STX_INFO_FIELDS))
        # Option "text_mode": the scanner starts in its text mode.
        self.text_mode = bool(self.options.get("text_mode", False))
        self.store = value_store.Store(self.options.get("family", dc.STX_FAMILY), self.options.get("values"),
                                       dc.STX_VALUES)
        self.loader = None
        self.loaders = 0
        self._camera = None
        # Programming mode, kept only by a scanner that enters it at the
        # second command (device_contract.STX_PROGRAMMING_*).
        self.programming = False

    @property
    def camera(self):
        """The camera (option "camera", see camera.StxCamera), or None."""
        if self._camera is None and "camera" in self.options and self.host is not None:
            self._camera = camera.StxCamera(
                self.options["camera"], self.port,
                lambda phase, data, pause=None: self.host.answer(Request(phase, b"", data, pause=pause)),
                self.host.later, self._line_ms)
            if self.text_mode:
                self._camera.entered_text_mode()
        return self._camera

    def _line_ms(self, count):
        """The time (ms) count bytes take on a paced line, else 0."""
        baud = getattr(getattr(self.host, "adapter", None), "pace_baud", 0)
        return count * 10000.0 / baud if baud else 0.0

    def transparent(self):
        """True while the text mode runs: a dongle in front passes every
        byte through (a transfer may hold any byte)."""
        return self.text_mode

    def set_options(self, options):
        """"text_mode": puts the scanner into its text mode (true: as a host
        that sent DC3 and never DC2 left it; it then answers no STX/ETX
        command) or out of it (false: as switching it off and on again
        does). Bytes it held of an unfinished request are dropped either
        way."""
        for key in ("programming", "rbb_answer", "write_answer", "query_refusal", "no_value"):
            if key in options:
                self.options[key] = options[key]
        if "programming_state" in options:
            self.programming = bool(options["programming_state"])
        if "text_mode" in options:
            self.text_mode = bool(options["text_mode"])
            self.buf.clear()
            if self.camera is not None:
                if self.text_mode:
                    self.camera.entered_text_mode()
                else:
                    self.camera.left_text_mode()

    def state(self):
        """The loader's state (if one ran), and the modes the scanner is in
        now: "text_mode" and the camera's "debug"."""
        state = dict(self.loader.state()) if self.loader else {}
        state["text_mode"] = self.text_mode
        state["programming"] = self.programming
        state["debug"] = bool(self._camera is not None and self._camera.debug)
        return state

    def feed(self, data):
        if self.camera is not None:
            data = self.camera.take(data)
        self.buf += data
        out = []
        while self.buf:
            if self.text_mode:
                request = self._text_mode_step()
            else:
                request = self._frame_step()
            if request is False:
                break
            if isinstance(request, _Many):
                out.extend(request.requests)
            elif request is not None:
                out.append(request)
        return out

    def _frame_step(self):
        first = self.buf[0]
        if first == dc.STX_ENTER_TEXT_MODE:
            del self.buf[:1]
            self.text_mode = True
            if self.camera is not None:
                self.camera.entered_text_mode()
            return Request("textmode:enter", bytes([first]), dc.STX_PROMPT)
        if first != dc.STX:
            del self.buf[:1]
            return None
        end = self.buf.find(bytes([dc.ETX]))
        if end < 0:
            self._bound()
            return False
        command = bytes(self.buf[:end + 1])
        del self.buf[:end + 1]
        return self._command(command)

    def _form(self, key, default):
        return self.options.get(key) or default

    def _acknowledged(self, body, code_length, form_key, default):
        """(answer, refusal) of a command that carries no value back, in the
        scanner's form for it: the whole command, its code alone, or bare."""
        form = self._form(form_key, default)
        if form == dc.STX_FORM_BARE:
            echo = b""
        elif form == dc.STX_FORM_CODE:
            echo = body[:code_length]
        else:
            echo = body
        return frames.stx_frame(echo), frames.stx_frame(echo, dc.NAK)

    def _rbb(self, body):
        return self._acknowledged(body, len(body), "rbb_answer", dc.STX_FORM_REPEAT)

    def _written(self, body):
        length = 10 if body.startswith(b"^3^39999") else 5
        return self._acknowledged(body, length, "write_answer", dc.STX_FORM_WHOLE)

    def _query_refused(self, code):
        if self._form("query_refusal", dc.STX_FORM_CODE) == dc.STX_FORM_BARE:
            return frames.stx_frame(b"", dc.NAK)
        return frames.stx_frame(code, dc.NAK)

    def _entered_at_second(self):
        return self._form("programming", dc.STX_PROGRAMMING_FIRST) == dc.STX_PROGRAMMING_SECOND

    def _command(self, command):
        body = command[1:-1]
        text = body.decode("latin-1")
        phase = "stx:" + text
        nak = lambda reply: reply[:-2] + bytes([dc.NAK, dc.ETX])
        if body == dc.STX_PROGRAMMING_SWITCH:
            reply, refused = self._rbb(body)
            effect = None
            if self._entered_at_second():
                effect = lambda: setattr(self, "programming", not self.programming)
            return Request(phase, command, reply, refused, effect=effect)
        if body == b"RBBBB26":
            reply = frames.stx_frame("DecoderVersion:%s\r\nProductID:%s\r\nFirmware:%s\r\n" % (
                dc.STX_DECODER_VERSION, dc.STX_PRODUCT_ID, dc.STX_FIRMWARE))
            return Request(phase, command, reply, nak(reply))
        if body == b"RBBB249":
            reply = frames.stx_frame(dc.STX_SERIAL)
            return Request(phase, command, reply, nak(reply))
        if text in dc.STX_SPECIAL_SETS:
            reply, refused = self._rbb(body)
            return Request(phase, command, reply, refused,
                           effect=lambda: self.store.special_set(dc.STX_SPECIAL_SETS[text]))
        if value_store.is_rule_command(body):
            return self._data_edit_rule(phase, command, body)
        if value_store.is_ocr_command(body):
            return self._ocr_command(phase, command, body)
        if len(body) >= 6 and body[5:6] in (b"&", b"?", b"^"):
            code = text[:5]
            refused = self._query_refused(code)
            if code == dc.STX_PROGRAMMING_QUERY and self._entered_at_second() and not self.programming:
                return Request(phase, command, refused, refused)
            no_value = (self.options.get("no_value") or {}).get(code)
            if no_value:
                reply = frames.stx_frame(b"" if no_value == dc.STX_FORM_BARE else body[:5])
                return Request(phase, command, reply, refused)
            entry = self.store.get(code)
            if entry:
                reply = frames.stx_frame(body[:5] + value_store.stx_answer(entry))
                return Request(phase, command, reply, refused)
            return Request(phase, command, refused, refused)
        reply, refused = self._written(body)
        effect = None
        if len(body) > 5:
            # The value is kept only when the device takes the command: a
            # refusal ("nak" fault) or a hang-up at it keeps nothing.
            entry = self.store.get(text[:5])
            if entry is None:
                effect = lambda: self.store.seed(text[:5], text[5:])
            else:
                new = value_store.stx_write(entry, body[5:])
                if new is None:
                    return Request(phase, command, refused, refused)
                effect = lambda: setattr(entry, "value", new)
        return Request(phase, command, reply, refused, effect=effect)

    def _ocr_command(self, phase, command, body):
        """An OCR setting command: acknowledged and kept (value_store.ocr_write),
        or refused with NAK when it does not fit."""
        reply, refused = self._written(body)
        effect = value_store.ocr_write(self.store, body)
        if effect is None:
            return Request(phase, command, refused, refused)
        return Request(phase, command, reply, refused, effect=effect)

    def _data_edit_rule(self, phase, command, body):
        """A data-editing rule: kept in its Format ID's part of the rules
        item's stored text when the scanner takes it, acknowledged like any
        other command; refused with NAK, keeping nothing, as
        device_contract.DATA_EDIT_* says."""
        reply, refused = self._written(body)
        entry = value_store.rules_entry(self.store)
        if entry is None or value_store.rules_write(entry.value, body) is None:
            return Request(phase, command, refused, refused)

        def keep():
            entry.value = value_store.rules_write(entry.value, body)

        return Request(phase, command, reply, refused, effect=keep)

    def _text_mode_step(self):
        if self.loader and not self.loader.ended:
            data = bytes(self.buf)
            self.buf.clear()
            requests = self.loader.feed(data)
            # Bytes after the end of the transfer are commands again.
            rest = self.loader.buf if self.loader.ended else b""
            if rest:
                self.buf += rest
                self.loader.buf.clear()
            return _Many(requests)
        first = self.buf[0]
        if first == dc.STX_LEAVE_TEXT_MODE:
            del self.buf[:1]
            self.text_mode = False
            if self.camera is not None:
                self.camera.left_text_mode()
            return Request("textmode:leave", bytes([first]), dc.STX_LEAVE_REPLY)
        if first == dc.STX_ENTER_TEXT_MODE:
            del self.buf[:1]
            return Request("textmode:enter", bytes([first]), dc.STX_PROMPT)
        if first == camera.CAN:
            # A cancel with no transfer running has nothing to end.
            del self.buf[:1]
            return Request("textmode:cancel", bytes([first]), b"")
        end = self.buf.find(b"\n")
        if end < 0:
            self._bound()
            return False
        line = bytes(self.buf[:end + 1])
        del self.buf[:end + 1]
        word = line.strip(b"\r\n")
        answer = self.camera.text_line(word, line) if self.camera is not None else None
        if answer is not None:
            return Request(answer[0], line, answer[1])
        if word == b"info":
            reply = "x".join(self.info_fields).encode("latin-1")
            return Request("textmode:info", line, reply, dc.STX_TEXT_MODE_UNKNOWN)
        if word.startswith(b"newapp "):
            return self._newapp(line, word)
        return Request("textmode:" + word.decode("latin-1"), line, dc.STX_TEXT_MODE_UNKNOWN)

    def _newapp(self, line, word):
        """"newapp <name> <size>": echo it and take the image. Variants of
        the echo: "joined" (the start request in the same write), "bare"
        (without the byte that ends the echo), "partial" (without the
        size)."""
        parts = word.split(b" ")
        if len(parts) != 3 or not parts[2].isdigit():
            return Request("textmode:newapp", line, dc.STX_TEXT_MODE_UNKNOWN)
        kind = "chunks" if self.port in ("dev", "pos") else "xmodem"
        self.loader = loaders.TextModeLoader(parts[1].decode("latin-1"), int(parts[2]), kind, self.host)
        self.loaders += 1
        echo = line + dc.TEXTMODE_ECHO_END
        start = bytes([dc.XMODEM_START])
        partial = b" ".join(parts[:2]) + b"\n"
        request = Request("textmode:newapp", line, echo, None,
                          {"joined": echo + start, "bare": line, "partial": partial + dc.TEXTMODE_ECHO_END})

        def ready():
            if request.sent and not request.sent.endswith(start):
                self.host.answer(Request("xmodem:start", b"", start))

        if self.host:
            self.host.later(dc.XMODEM_START_DELAY_MS, ready)
        return request


class Dongle(Persona):
    """A wireless dongle: answers 0x7E frames itself and passes everything
    else to the scanner paired with it, if any."""

    name = "dongle"

    def __init__(self, options=None):
        super().__init__(options)
        self.identity = dict(dc.DONGLE_IDENTITY)
        for key, value in self.options.get("identity", {}).items():
            self.identity[key] = value.encode("latin-1") if key == "serial" and isinstance(value, str) else value
        remote = self.options.get("remote")
        self.remote = make_persona(remote, self.options.get("remote_options")) if remote else None
        self.store = value_store.Store(self.options.get("family", dc.DONGLE_FAMILY), self.options.get("values"),
                                       dc.DONGLE_VALUES)
        self.loader = None

    def attach(self, host):
        super().attach(host)
        self.loader = loaders.WirelessLoader(host)
        if self.remote:
            self.remote.attach(host)

    def set_port(self, port):
        super().set_port(port)
        if self.remote:
            self.remote.set_port("dongle")

    def set_options(self, options):
        """"no_value" ({code: "code"}): reads of these codes are acknowledged
        with the status and the code and no value after it; {} ends it."""
        if "no_value" in options:
            self.options["no_value"] = options["no_value"]

    def state(self):
        state = {"wireless": self.loader.state() if self.loader else {}}
        if self.remote:
            state["remote"] = self.remote.state()
        return state

    def feed(self, data):
        self.buf += data
        out = []
        if self.remote and getattr(self.remote, "transparent", lambda: False)():
            # The scanner behind is in its text mode: everything is its.
            chunk = bytes(self.buf)
            self.buf.clear()
            for r in self.remote.feed(chunk):
                r.phase = "remote:" + r.phase
                out.append(r)
            return out
        while self.buf:
            if self.buf[0] != 0x7E:
                cut = self.buf.find(b"\x7e")
                cut = len(self.buf) if cut < 0 else cut
                chunk = bytes(self.buf[:cut])
                del self.buf[:cut]
                if self.remote:
                    for r in self.remote.feed(chunk):
                        r.phase = "remote:" + r.phase
                        out.append(r)
                continue
            status, length = frames.take_frame(self.buf)
            if status == "more":
                self._bound()
                break
            frame = bytes(self.buf[:length])
            del self.buf[:length]
            if status == "false":
                if self.remote:
                    for r in self.remote.feed(frame):
                        r.phase = "remote:" + r.phase
                        out.append(r)
                continue
            if status == "bad":
                out.append(Request("bin:badcrc", frame))
                continue
            out.append(self._frame(frame))
        return out

    def _frame(self, frame):
        frame_type, _payload = frames.frame_parts(frame)
        phase = "bin:%02x" % frame_type
        answer_type = frame_type | dc.BIN_REPLY_FLAG
        refusal = frames.build_frame(answer_type, bytes([dc.BIN_REFUSED_STATUS]))
        if frame_type == 0x50:
            reply = frames.build_frame(answer_type, b"\x00" + frames.dongle_identity(self.identity))
            return Request(phase, frame, reply, refusal)
        if frame_type in dc.BIN_EMPTY_ANSWER_TYPES:
            return Request(phase, frame, frames.build_frame(answer_type), refusal)
        if frame_type in (0x01, 0x02) and len(_payload) >= 4:
            return self._parameter(frame, frame_type, _payload, refusal)
        if frame_type in (0x24, 0x51) and self.loader:
            return self.loader.frame(frame, frame_type, _payload)
        return Request(phase, frame, b"", refusal)

    def _parameter(self, frame, frame_type, payload, refusal):
        """Read (0x01) and write (0x02) of one parameter."""
        code = payload[:4]
        key = code.decode("latin-1")
        phase = "bin:%02x:%s" % (frame_type, key)
        answer_type = frame_type | dc.BIN_REPLY_FLAG
        special = dc.BIN_SPECIAL_SETS.get(key) if frame_type == 0x02 and len(payload) == 4 else None
        if special:
            reply = frames.build_frame(answer_type, b"\x00" + code)
            return Request(phase, frame, reply, refusal, effect=lambda: self.store.special_set(special))
        if frame_type == 0x01 and (self.options.get("no_value") or {}).get(key):
            # Acknowledged without a value ("no_value"): the code, nothing
            # after it.
            return Request(phase, frame, frames.build_frame(answer_type, b"\x00" + code), refusal)
        entry = self.store.get(key)
        if entry is None:
            return Request(phase, frame, refusal, refusal)
        if frame_type == 0x01:
            reply = frames.build_frame(answer_type, b"\x00" + code + value_store.frame_answer(entry))
            return Request(phase, frame, reply, refusal)
        new = value_store.frame_write(entry, payload[4:])
        if new is None:
            return Request(phase, frame, refusal, refusal)
        # Kept only when the write is taken (not at a "nak" fault or a
        # hang-up).
        return Request(phase, frame, frames.build_frame(answer_type, b"\x00" + code), refusal,
                       effect=lambda: setattr(entry, "value", new))


class Iap(Persona):
    """A device in its IAP loader (loaders.IapLoader; options there)."""

    name = "iap"

    def __init__(self, options=None):
        super().__init__(options)
        self.loader = None

    def set_port(self, port):
        super().set_port(port)
        self.loader = loaders.IapLoader(port, self.options, self.host)

    def state(self):
        return self.loader.state() if self.loader else {}

    def feed(self, data):
        return self.loader.feed(data) if self.loader else []


class _Many:
    """Several requests from one step of a persona."""

    def __init__(self, requests):
        self.requests = requests


class Echo(Persona):
    """Sends back every byte it receives."""

    name = "echo"

    def feed(self, data):
        return [Request("echo", data, data)] if data else []


# The loaders and the bridge build on Request and Persona above.
import loaders  # noqa: E402
import xmodem_bridge  # noqa: E402

PERSONAS = {p.name: p for p in (TextScanner, StxScanner, Dongle, Iap, Echo, xmodem_bridge.RxBridge,
                                     xmodem_bridge.SxBridge)}


def make_persona(name, options=None):
    if name not in PERSONAS:
        raise ValueError("unknown persona %r" % name)
    return PERSONAS[name](options)
