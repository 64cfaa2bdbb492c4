#include "device/stx_reply.h"

#include "device/checksum.h"
#include "device/command_codes.h"
#include "device/escape.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int64_t kMaxStxText = sizeof(StxReply::text) - 1;         // keeps a NUL behind the text
constexpr int64_t kMaxBinaryValue = sizeof(BinaryReply::value) - 1; // keeps a NUL behind a value
constexpr int64_t kMaxIdentity = sizeof(BinaryReply::value);

// command bytes [offset, offset + strlen(text)) equal text.
bool commandHas(const uint8_t *command, int64_t length, int64_t offset, const char *text)
{
    const int64_t n = int64_t(std::strlen(text));
    return offset + n <= length && std::memcmp(command + offset, text, size_t(n)) == 0;
}

int64_t find(const uint8_t *bytes, int64_t from, int64_t length, const char *needle)
{
    const int64_t n = int64_t(std::strlen(needle));
    for (int64_t i = std::max<int64_t>(from, 0); i + n <= length; ++i)
        if (std::memcmp(bytes + i, needle, size_t(n)) == 0)
            return i;
    return -1;
}

void setText(StxReply *r, const uint8_t *from, int64_t count)
{
    count = std::clamp<int64_t>(count, 0, kMaxStxText);
    std::memcpy(r->text, from, size_t(count));
    r->text[count] = 0;
    r->length = uint32_t(count);
}

// Copies the command's code characters from offset 1, at most count of
// them, ending early at ETX or the command's end.
void setCode(StxReply *r, const uint8_t *command, int64_t length, int64_t count)
{
    int64_t n = 0;
    while (n < count && 1 + n < length && command[1 + n] != kEtx)
        ++n;
    std::memcpy(r->code, command + 1, size_t(n));
    r->code[n] = 0;
}

} // namespace

int32_t StxReply::number() const
{
    int32_t n;
    std::memcpy(&n, text, sizeof n);
    return n;
}

QByteArray BinaryReply::codeText() const
{
    QByteArray out;
    for (int k = 0; k < 4; ++k) {
        const char c = char((code >> (8 * k)) & 0xFF);
        if (c == 0)
            break;
        out.append(c);
    }
    return out;
}

uint32_t BinaryReply::number() const
{
    uint32_t n;
    std::memcpy(&n, value, sizeof n);
    return n;
}

namespace {

// Where the parts of a whole STX/ETX frame lie: the body between STX and
// the acknowledgement or refusal mark (ACK or NAK before ETX; a frame
// without a mark is a refusal too).
struct StxFrame
{
    int64_t bodyStart = 0;
    int64_t bodyEnd = 0; // exclusive
    bool ack = false;
    int64_t bodyLength() const { return bodyEnd - bodyStart; }
};

constexpr uint8_t kNak = 0x15;

bool splitStxFrame(const uint8_t *reply, int64_t len, StxFrame *out)
{
    int64_t stx;
    if (len >= 1 && reply[0] == kStx)
        stx = 0;
    else if (len >= 2 && reply[0] == '!' && reply[1] == kStx)
        stx = 1;
    else
        return false;
    if (len < stx + 2 || reply[len - 1] != kEtx)
        return false;
    out->bodyStart = stx + 1;
    out->bodyEnd = len - 1;
    out->ack = false;
    if (out->bodyEnd > out->bodyStart && (reply[out->bodyEnd - 1] == kAck || reply[out->bodyEnd - 1] == kNak)) {
        out->ack = reply[out->bodyEnd - 1] == kAck;
        --out->bodyEnd;
    }
    return true;
}

bool isCodeCharacter(uint8_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

// A body that reads as another command's answer: the echo of an "RBB" or
// a raw "^3^39999" command, five code characters followed by a value, or a
// code alone (five code characters with a digit among them: every command
// code has one). A word alone ("SAVED") or a text with other characters
// ("OK-DONE") names no command.
bool looksLikeCommand(const uint8_t *body, int64_t length)
{
    auto startsWith = [&](const char *text) {
        const int64_t n = int64_t(std::strlen(text));
        return length >= n && std::memcmp(body, text, size_t(n)) == 0;
    };
    if (startsWith("RBB") || startsWith("^3^39999"))
        return true;
    if (length < 5)
        return false;
    bool digit = false;
    for (int k = 0; k < 5; ++k) {
        if (!isCodeCharacter(body[k]))
            return false;
        digit = digit || (body[k] >= '0' && body[k] <= '9');
    }
    return length > 5 || digit;
}

// The answer to RBBBB26: the unit's product information.
bool isProductInformation(const uint8_t *reply, int64_t length)
{
    const int64_t product = find(reply, 0, length, "ProductID:");
    return find(reply, 0, length, "DecoderVersion") >= 0 && product >= 0 &&
           find(reply, product + 10, length, "Firmware") >= 0;
}

enum class StxCommandKind
{
    Query,
    Named,  // RBBBB26, RBBB249: answered with a text of their own
    Rbb,    // any other "RBB" command
    Raw,    // "^3^39999"
    Plain,  // a write, or any other command
};

StxCommandKind stxCommandKind(const uint8_t *command, int64_t cmdLen)
{
    if (commandHas(command, cmdLen, 1, "RBBBB26") || commandHas(command, cmdLen, 1, "RBBB249"))
        return StxCommandKind::Named;
    if (commandHas(command, cmdLen, 1, "RBB"))
        return StxCommandKind::Rbb;
    if (commandHas(command, cmdLen, 1, "^3^39999"))
        return StxCommandKind::Raw;
    if (cmdLen > 6 && (command[6] == '&' || command[6] == '?' || command[6] == '^'))
        return StxCommandKind::Query;
    return StxCommandKind::Plain;
}

} // namespace

ReplyClaim yvCmd_stxClaim(const uint8_t *command, int32_t commandLength, const uint8_t *reply, int32_t replyLength)
{
    StxFrame f;
    if (!command || commandLength <= 0 || !reply || replyLength <= 0 ||
        !splitStxFrame(reply, replyLength, &f))
        return ReplyClaim::Other;
    const int64_t cmdLen = commandLength;
    const uint8_t *body = reply + f.bodyStart;
    const int64_t bodyLength = f.bodyLength();
    // The command's own text between STX and ETX.
    const auto *commandEtx = static_cast<const uint8_t *>(std::memchr(command + 1, kEtx, size_t(cmdLen - 1)));
    const int64_t commandBody = commandEtx ? commandEtx - (command + 1) : cmdLen - 1;
    auto bodyBegins = [&](int64_t n) {
        n = std::min(n, commandBody);
        return n > 0 && bodyLength >= n && std::memcmp(body, command + 1, size_t(n)) == 0;
    };
    const StxCommandKind kind = stxCommandKind(command, cmdLen);
    // An acknowledgement or refusal that carries nothing answers whatever
    // was asked.
    if (bodyLength == 0)
        return ReplyClaim::Bare;
    if (kind == StxCommandKind::Named) {
        // RBBB249's answer is a text of the unit's own; RBBBB26's carries
        // its labels, and a frame without them is another command's answer
        // or a unit's own word.
        if (!commandHas(command, cmdLen, 1, "RBBBB26") || isProductInformation(reply, replyLength))
            return ReplyClaim::Names;
        return looksLikeCommand(body, bodyLength) ? ReplyClaim::Other : ReplyClaim::Bare;
    }
    switch (kind) {
    case StxCommandKind::Query:
        if (bodyBegins(5))
            return ReplyClaim::Names;
        // A value follows the code it answers: an acknowledged text without
        // this code answers another query.
        if (f.ack || looksLikeCommand(body, bodyLength))
            return ReplyClaim::Other;
        return ReplyClaim::Bare;
    case StxCommandKind::Rbb:
        if (bodyLength == commandBody && bodyBegins(commandBody))
            return ReplyClaim::Names;
        break;
    case StxCommandKind::Raw:
        if (bodyBegins(10))
            return ReplyClaim::Names;
        break;
    case StxCommandKind::Plain:
        // The code alone, or the whole command; the code with another value
        // repeats another command.
        if (bodyLength >= 5 && bodyBegins(5)) {
            if (bodyLength == 5 || (bodyLength == commandBody && bodyBegins(commandBody)))
                return ReplyClaim::Names;
            return ReplyClaim::Other;
        }
        break;
    default:
        break;
    }
    return looksLikeCommand(body, bodyLength) ? ReplyClaim::Other : ReplyClaim::Bare;
}

bool yvCmd_stxAnswerNamesCommand(const uint8_t *command, int32_t commandLength)
{
    if (!command || commandLength <= 0)
        return false;
    return stxCommandKind(command, commandLength) == StxCommandKind::Query ||
           commandHas(command, commandLength, 1, "RBBBB26");
}

StxReply *yvCmd_parseStxReply(const uint8_t *command, int32_t commandLength, const uint8_t *reply,
                              int32_t replyLength, uint32_t *consumed)
{
    if (consumed)
        *consumed = 0;
    if (!command || commandLength <= 0 || !reply || replyLength <= 0)
        return nullptr;
    const int64_t cmdLen = commandLength;
    const int64_t len = replyLength;
    StxFrame f;
    if (!splitStxFrame(reply, len, &f))
        return nullptr;
    // A frame that carries another command's code (or text) answers that
    // command, not this one.
    if (yvCmd_stxClaim(command, commandLength, reply, replyLength) == ReplyClaim::Other)
        return nullptr;
    const bool ack = f.ack;
    const int64_t bodyStart = f.bodyStart;
    const int64_t bodyEnd = f.bodyEnd;

    auto *r = new (std::nothrow) StxReply();
    if (!r)
        return nullptr;

    switch (stxCommandKind(command, cmdLen)) {
    case StxCommandKind::Named:
        r->commandKind = 3;
        r->resultKind = 2;
        if (commandHas(command, cmdLen, 1, "RBBBB26")) {
            const int64_t decoder = find(reply, 0, len, "DecoderVersion");
            const int64_t product = find(reply, 0, len, "ProductID:");
            // The name runs up to the line break before "Firmware", which
            // must therefore come after "ProductID:".
            const int64_t start = product + 10;
            const int64_t firmware = product < 0 ? -1 : find(reply, start, len, "Firmware");
            if (decoder < 0 || product < 0 || firmware < 0) {
                delete r;
                return nullptr;
            }
            setText(r, reply + start, firmware - 2 - start);
        } else {
            setText(r, reply, len);
        }
        r->ok = 1;
        return r;
    case StxCommandKind::Rbb:
        // No text: acknowledged or refused, with the command or without it.
        r->commandKind = 3;
        r->resultKind = 2;
        r->ok = ack ? 1 : 0;
        return r;
    case StxCommandKind::Raw:
        if (ack) {
            setCode(r, command, cmdLen, 10);
            r->commandKind = 4;
            r->resultKind = 3;
            r->ok = 1;
            // The text is what stands between STX and the acknowledgement.
            setText(r, reply + bodyStart, bodyEnd - bodyStart);
        }
        return r;
    case StxCommandKind::Query:
        r->commandKind = 1;
        r->resultKind = 3;
        if (ack) {
            setCode(r, command, cmdLen, 5);
            r->ok = 1;
            // The value characters follow the code; an acknowledgement
            // without them (a bare ACK, the code alone) tells no value.
            const int64_t from = bodyEnd - bodyStart >= 5 ? bodyStart + 5 : bodyEnd;
            const int64_t count = std::max<int64_t>(0, bodyEnd - from);
            const int32_t number = yvCmd_decimalValue(reply + from, uint32_t(count));
            std::memcpy(r->text, &number, sizeof number);
            const int64_t kept = std::min<int64_t>(count, int64_t(sizeof r->valueText) - 1);
            std::memcpy(r->valueText, reply + from, size_t(kept));
            r->valueText[kept] = 0;
            r->valueTextLength = uint32_t(kept);
            r->valueTextCut = count > kept ? 1 : 0;
        }
        return r;
    case StxCommandKind::Plain:
        r->resultKind = 1;
        if (ack) {
            setCode(r, command, cmdLen, 5);
            r->ok = 1;
        }
        return r;
    }
    return r;
}

int32_t yvCmd_stxFrameLength(const uint8_t *bytes, int32_t length)
{
    if (!bytes || length <= 0)
        return -1;
    int32_t stx = 0;
    if (bytes[0] == '!') {
        if (length < 2)
            return 0;
        stx = 1;
    }
    if (bytes[stx] != kStx)
        return -1;
    // The frame ends at an ETX that ends what has come or that another
    // frame follows; an ETX with other bytes behind it is a character of
    // the value.
    for (int32_t k = stx + 1; k < length; ++k) {
        if (bytes[k] != kEtx)
            continue;
        if (k + 1 == length || bytes[k + 1] == kStx || bytes[k + 1] == '!')
            return k + 1;
    }
    return 0;
}

StxReply *yvCmd_findStxAnswer(const uint8_t *command, int32_t commandLength, const uint8_t *bytes, int32_t length,
                              uint32_t *skipped)
{
    if (skipped)
        *skipped = 0;
    if (!bytes || length <= 0)
        return nullptr;
    int32_t from = 0;
    while (from < length) {
        const int32_t n = yvCmd_stxFrameLength(bytes + from, length - from);
        if (n <= 0)
            break;
        if (StxReply *r = yvCmd_parseStxReply(command, commandLength, bytes + from, n))
            return r;
        // A whole frame that is no answer to the command answers another one.
        from += n;
        if (skipped)
            *skipped = uint32_t(from);
    }
    return nullptr;
}

void yvCmd_freeStxReply(StxReply *reply)
{
    delete reply;
}

bool yvCmd_isBinaryFrame(const uint8_t *frame, int32_t length)
{
    if (!frame || length < kFrameOverhead || frame[0] != kFrameStart || frame[length - 1] != kFrameEnd)
        return false;
    // The length field must describe exactly the bytes given.
    if (int64_t(frame[2] | frame[3] << 8) + kFrameOverhead != length)
        return false;
    const uint16_t stored = uint16_t(frame[length - 3] | frame[length - 2] << 8);
    return yvCheck_crc16Xmodem(frame, uint32_t(length - 3)) == stored;
}

bool yvCmd_findBinaryFrame(const uint8_t *bytes, int32_t length, int32_t *offset, int32_t *frameLength)
{
    if (!bytes || length < kFrameOverhead)
        return false;
    for (int32_t i = 0; i + kFrameOverhead <= length; ++i) {
        if (bytes[i] != kFrameStart)
            continue;
        const int32_t n = int32_t(bytes[i + 2] | bytes[i + 3] << 8) + kFrameOverhead;
        if (n <= length - i && yvCmd_isBinaryFrame(bytes + i, n)) {
            if (offset)
                *offset = i;
            if (frameLength)
                *frameLength = n;
            return true;
        }
    }
    return false;
}

BinaryReply *yvCmd_parseBinaryFrame(uint8_t expectedType, const uint8_t *frame, int32_t length,
                                    uint32_t *consumed)
{
    if (consumed)
        *consumed = 0;
    if (!frame || expectedType == 0 || length <= 2)
        return nullptr;
    if (!yvCmd_isBinaryFrame(frame, length))
        return nullptr;
    const int64_t n = int64_t(frame[2] | frame[3] << 8);
    const uint8_t *payload = frame + 4;
    const uint8_t type = frame[1] & 0x7F;

    auto readCode = [&]() {
        return uint32_t(payload[1]) | uint32_t(payload[2]) << 8 | uint32_t(payload[3]) << 16 |
               uint32_t(payload[4]) << 24;
    };

    switch (expectedType) {
    case kFrameReadParameter:
    case kFrameWriteParameter: {
        if (type != expectedType || n < 1)
            return nullptr;
        const bool refused = payload[0] != 0;
        // A successful reply names its parameter; one too short for that
        // answers nothing.
        if (!refused && n < 5)
            return nullptr;
        auto *r = new (std::nothrow) BinaryReply();
        if (!r)
            return nullptr;
        r->frameKind = expectedType == kFrameReadParameter ? 3 : 1;
        if (n >= 5)
            r->code = readCode();
        if (refused || expectedType == kFrameWriteParameter) {
            r->ok = refused ? 0 : 1;
            return r;
        }
        const uint8_t mark = n > 5 ? payload[5] : 0;
        int64_t out = 0;
        int64_t digits = 0;
        if (mark == '=') {
            r->valueKind = 3;
            r->malformed =
                yvCmd_checkEscapes(reinterpret_cast<const char *>(payload + 6), uint32_t(n - 6)) ? 0 : 1;
            for (int64_t k = 6; k < n && out < kMaxBinaryValue;) {
                if (payload[k] == '\\' && k + 1 < n && payload[k + 1] == '\\') {
                    r->value[out++] = '\\';
                    k += 2;
                } else if (payload[k] == '\\' && k + 2 < n) {
                    r->value[out++] =
                        uint8_t(yvCmd_hexValue(payload[k + 1]) << 4 | yvCmd_hexValue(payload[k + 2]));
                    k += 3;
                } else {
                    r->value[out++] = payload[k++];
                }
            }
        } else if (mark == 'X' || mark == 'x') {
            r->valueKind = 2;
            r->malformed = yvCmd_isHexText(payload + 6, uint32_t(n - 6)) ? 0 : 1;
            for (int64_t k = 6; k + 1 < n && out < kMaxBinaryValue; k += 2)
                r->value[out++] = uint8_t(yvCmd_hexValue(payload[k]) << 4 | yvCmd_hexValue(payload[k + 1]));
        } else {
            r->valueKind = 1;
            // At most 63 digits are read; the number saturates at 2^32 - 1.
            uint64_t number = 0;
            int64_t k = 5;
            const int64_t last = std::min<int64_t>(n, 5 + kMaxBinaryValue);
            while (k < last && payload[k] == ' ')
                ++k;
            for (; k < last && payload[k] >= '0' && payload[k] <= '9'; ++k, ++digits)
                number = std::min<uint64_t>(number * 10 + (payload[k] - '0'), UINT32_MAX);
            const uint32_t value = uint32_t(number);
            std::memcpy(r->value, &value, sizeof value);
        }
        r->length = uint32_t(out);
        r->noValue = (r->valueKind == 1 ? digits : out) == 0 ? 1 : 0;
        r->ok = 1;
        return r;
    }
    case kFrameEnterProgramming:
    case kFrameLeaveProgramming:
    case kFrameProgrammingOther: {
        auto *r = new (std::nothrow) BinaryReply();
        if (r)
            r->ok = 1;
        return r;
    }
    case kFrameIdentify: {
        auto *r = new (std::nothrow) BinaryReply();
        if (!r)
            return nullptr;
        r->frameKind = 3;
        r->valueKind = 3;
        r->ok = 1;
        if (n > 1) {
            const int64_t count = std::min<int64_t>(n - 1, kMaxIdentity);
            std::memcpy(r->value, payload + 1, size_t(count));
            r->length = uint32_t(count);
        } else {
            r->length = uint32_t(n);
        }
        if (consumed)
            *consumed = uint32_t(length);
        return r;
    }
    default:
        return nullptr;
    }
}

void yvCmd_freeBinaryReply(BinaryReply *reply)
{
    delete reply;
}

ReplyClaim yvCmd_binaryClaim(const uint8_t *command, int32_t commandLength, const uint8_t *frame, int32_t length)
{
    if (!command || commandLength < 2 || !yvCmd_isBinaryFrame(frame, length))
        return ReplyClaim::Other;
    const uint8_t expected = command[1];
    const uint8_t type = frame[1] & 0x7F;
    // The programming requests carry nothing to name: any whole frame may
    // be their answer.
    if (expected == kFrameEnterProgramming || expected == kFrameLeaveProgramming ||
        expected == kFrameProgrammingOther)
        return ReplyClaim::Bare;
    if (type != expected)
        return ReplyClaim::Other;
    if (expected != kFrameReadParameter && expected != kFrameWriteParameter)
        return expected == kFrameIdentify ? ReplyClaim::Names : ReplyClaim::Other;
    // A read or write names its parameter in its first four payload bytes;
    // its answer names the same one in payload bytes 1 to 4. A refusal that
    // names none (the status byte alone) is how the device refuses whatever
    // was asked.
    const int32_t n = length - kFrameOverhead;
    if (n < 5)
        return ReplyClaim::Bare;
    if (commandLength < kFrameOverhead + 4)
        return ReplyClaim::Names;
    return std::memcmp(frame + 5, command + 4, 4) == 0 ? ReplyClaim::Names : ReplyClaim::Other;
}

BinaryReply *yvCmd_findBinaryAnswer(const uint8_t *command, int32_t commandLength, const uint8_t *bytes,
                                    int32_t length, uint32_t *skipped)
{
    if (skipped)
        *skipped = 0;
    if (!command || commandLength < 2 || !bytes || length <= 0)
        return nullptr;
    const uint8_t expectedType = command[1];
    int32_t from = 0;
    while (length - from >= kFrameOverhead && bytes[from] == kFrameStart) {
        const int32_t n = int32_t(bytes[from + 2] | bytes[from + 3] << 8) + kFrameOverhead;
        // Not whole yet, or no frame (noise, a broken CRC): the caller's own
        // rules deal with it.
        if (n > length - from || !yvCmd_isBinaryFrame(bytes + from, n))
            break;
        // A frame that names another parameter, or is of another type,
        // answers another request.
        if (yvCmd_binaryClaim(command, commandLength, bytes + from, n) != ReplyClaim::Other)
            if (BinaryReply *r = yvCmd_parseBinaryFrame(expectedType, bytes + from, n))
                return r;
        from += n;
        if (skipped)
            *skipped = uint32_t(from);
    }
    return nullptr;
}

QByteArray yvCmd_buildBinaryFrame(uint8_t type, const uint8_t *payload, uint32_t length)
{
    if (length > 0xFFFF || (!payload && length != 0))
        return QByteArray();
    QByteArray frame;
    frame.reserve(int(length) + kFrameOverhead);
    frame.append(char(kFrameStart));
    frame.append(char(type));
    frame.append(char(length & 0xFF));
    frame.append(char(length >> 8));
    if (length)
        frame.append(reinterpret_cast<const char *>(payload), int(length));
    const uint16_t crc =
        yvCheck_crc16Xmodem(reinterpret_cast<const uint8_t *>(frame.constData()), uint32_t(frame.size()));
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    frame.append(char(kFrameEnd));
    return frame;
}
