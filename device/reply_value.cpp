#include "device/reply_value.h"

#include "device/command_codes.h"
#include "device/stx_reply.h"

#include <cstring>

namespace {

// Item kinds and SELT value types (numbered as the configuration items do).
enum : int32_t
{
    kRadio = 0,
    kSeltTwoChar = 1,
    kEditNum = 3,
    kEditChar = 4,
    kSelt = 5,
    kDataEditRules = 6,
    kCustomKeys = 9,
};
enum : int32_t
{
    kSeltText = 1,
    kSeltHex = 2,
};

bool isSpace(uint8_t c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// An unsigned decimal number: leading white space, an optional sign, digits
// up to the first other character; saturates at 2^32 - 1. A negative number
// gives its 32-bit two's complement, as the unsigned fields keep it.
uint32_t unsignedDecimal(const QByteArray &text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && isSpace(uint8_t(text[i])))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    uint64_t value = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + uint64_t(text[i] - '0');
        if (value > UINT32_MAX)
            value = UINT32_MAX;
    }
    if (negative)
        return uint32_t(-int64_t(value > 0x80000000u ? 0x80000000u : value));
    return uint32_t(value);
}

// Hexadecimal digits (an "x" or "0x" in front is allowed); the low 32 bits.
uint32_t hexNumber(const QByteArray &text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && isSpace(uint8_t(text[i])))
        ++i;
    if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        i += 2;
    else if (i < n && (text[i] == 'x' || text[i] == 'X'))
        ++i;
    uint32_t value = 0;
    for (; i < n && yvCmd_isHexDigit(uint8_t(text[i])); ++i)
        value = value << 4 | uint32_t(yvCmd_hexValue(uint8_t(text[i])));
    return value;
}

// Bytes as a big-endian number; the low 32 bits.
uint32_t bigEndian(const QByteArray &bytes)
{
    uint32_t value = 0;
    for (char c : bytes)
        value = value << 8 | uint8_t(c);
    return value;
}

// A two-character code from bytes: one byte is the code, two or more give
// first byte x 256 + second byte.
uint32_t twoCharCode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return 0;
    if (bytes.size() == 1)
        return uint8_t(bytes[0]);
    return uint32_t(uint8_t(bytes[0])) << 8 | uint8_t(bytes[1]);
}

// How the value came: characters to be read (decimal digits, hexadecimal
// digits without "x", plain text), bytes spelled in hexadecimal, or a string.
enum class Form
{
    Characters,
    HexBytes,
    String,
};

// Interprets one value by the item's kind. chars are the value's characters
// as they stood; bytes the decoded bytes of a hexadecimal or string value.
// hexSelt says whether a SELT of the hexadecimal type was written in
// hexadecimal (text commands, STX/ETX) or in decimal (0x7E frames).
ItemReplyValue interpret(Form form, const QByteArray &chars, const QByteArray &bytes, int32_t kind,
                         int32_t valueType, bool hexSelt)
{
    ItemReplyValue v;
    const QByteArray &data = form == Form::Characters ? chars : bytes;
    auto number = [&]() { return form == Form::HexBytes ? bigEndian(bytes) : unsignedDecimal(data); };
    switch (kind) {
    case kRadio:
        v.number = number() != 0 ? 1 : 0;
        v.bytes = data;
        break;
    case kSeltTwoChar:
        if (form == Form::HexBytes)
            v.number = twoCharCode(bytes);
        else if (form == Form::String)
            v.number = hexNumber(bytes) & 0xFFFF;
        else
            v.number = unsignedDecimal(chars) & 0xFFFF;
        v.bytes = data;
        break;
    case kSelt:
        if (valueType == kSeltText) {
            v.bytes = data;
            v.number = unsignedDecimal(data);
        } else if (valueType == kSeltHex && hexSelt && form != Form::HexBytes) {
            v.number = hexNumber(data);
            v.bytes = data;
        } else {
            v.number = number();
            v.bytes = data;
        }
        break;
    case kEditNum:
        v.number = number();
        v.bytes = data;
        break;
    case kEditChar:
    default:
        v.bytes = data;
        v.number = form == Form::HexBytes ? bigEndian(bytes) : unsignedDecimal(data);
        break;
    }
    return v;
}

// The digits of a number written whole: leading white space, then (for a
// decimal number that may be negative) an optional sign, then 1 to
// maxDigits digits of the base and nothing after them. Its magnitude, or -1
// when the text is no such number.
int64_t wholeNumber(const QByteArray &text, int base, bool *negative)
{
    int i = 0;
    const int n = text.size();
    while (i < n && isSpace(uint8_t(text[i])))
        ++i;
    *negative = false;
    if (base == 10 && i < n && (text[i] == '+' || text[i] == '-'))
        *negative = text[i++] == '-';
    if (base == 16) {
        if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
            i += 2;
        else if (i < n && (text[i] == 'x' || text[i] == 'X'))
            ++i;
    }
    // Ten decimal or eight hexadecimal digits hold every 32-bit value; a
    // longer answer is none a field of the item keeps.
    const int maxDigits = base == 10 ? 10 : 8;
    if (i >= n || n - i > maxDigits)
        return -1;
    int64_t value = 0;
    for (; i < n; ++i) {
        const uint8_t c = uint8_t(text[i]);
        if (base == 10 ? (c < '0' || c > '9') : !yvCmd_isHexDigit(c))
            return -1;
        value = value * base + (base == 10 ? c - '0' : yvCmd_hexValue(c));
    }
    return value;
}

// Whether text is a decimal number of at most `most`; a negative one (its
// two's complement is kept) down to -2^31 where `signedToo`.
bool isDecimalUpTo(const QByteArray &text, uint32_t most, bool signedToo)
{
    bool negative = false;
    const int64_t value = wholeNumber(text, 10, &negative);
    if (value < 0)
        return false;
    if (negative)
        return signedToo && value <= 0x80000000LL;
    return value <= int64_t(most);
}

bool isHexUpTo(const QByteArray &text, uint32_t most)
{
    bool negative = false;
    const int64_t value = wholeNumber(text, 16, &negative);
    return value >= 0 && value <= int64_t(most);
}

// Whether an acknowledged answer without value characters (a bare
// acknowledgement, the code alone, a mark with nothing after it) tells
// nothing of an item of this kind: a number or a choice read from no
// characters would be 0, the custom keys four empty keys (zeros a one-key
// edit would then write over all four) and the data-editing rules no rules
// at all (the answer of a device without rules still holds four parts).
// For a text it is the empty text, for the OCR template no template; the
// other custom kinds (the control-character table, the date-and-time code)
// keep nothing of an answer.
bool emptyTellsNoValue(int32_t itemKind)
{
    if (itemKind == kCustomKeys || itemKind == kDataEditRules)
        return true;
    return itemKind != kEditChar && itemKind <= kSelt;
}

// Whether a value is one of the item's kind, as interpret reads it: a value
// of a number kind (RADIO, SELT_TWO_CHAR, EDIT_NUM, SELT of the number
// types) must be a whole number in its field's range, or one to four bytes
// spelled in hexadecimal (one or more for a two-character code). Texts and
// the kinds that keep their bytes take any value, the empty one only where
// it tells something (emptyTellsNoValue).
bool isValueOfKind(Form form, const QByteArray &chars, const QByteArray &bytes, int32_t kind,
                   int32_t valueType)
{
    const QByteArray &data = form == Form::Characters ? chars : bytes;
    const bool hexBytesFit = !bytes.isEmpty() && bytes.size() <= 4;
    switch (kind) {
    case kRadio:
    case kEditNum:
        return form == Form::HexBytes ? hexBytesFit : isDecimalUpTo(data, UINT32_MAX, true);
    case kSeltTwoChar:
        if (form == Form::HexBytes)
            return !bytes.isEmpty();
        return form == Form::String ? isHexUpTo(bytes, 0xFFFF) : isDecimalUpTo(chars, 0xFFFF, false);
    case kSelt:
        if (valueType == kSeltText)
            return true;
        if (form == Form::HexBytes)
            return hexBytesFit;
        return valueType == kSeltHex ? isHexUpTo(data, UINT32_MAX) : isDecimalUpTo(data, UINT32_MAX, true);
    default:
        // Texts and the values custom pages keep: an empty one may tell
        // nothing.
        return !data.isEmpty() || !emptyTellsNoValue(kind);
    }
}

QByteArray bytesOf(const uint8_t *p, uint32_t n, uint32_t capacity)
{
    return QByteArray(reinterpret_cast<const char *>(p), int(n < capacity ? n : capacity));
}

} // namespace

bool yvCmd_decodeTextValue(const CommandNode *node, int32_t itemKind, int32_t seltValueType,
                           ItemReplyValue *out)
{
    if (!node || !out)
        return false;
    if (node->status != kCmdValue && node->status != kCmdReplyValue)
        return false;
    // Characters malformed for their form ("xZZ", an escape of no
    // hexadecimal digits) tell nothing: decoded they would be zeros or the
    // empty text.
    if (node->valueMalformed)
        return false;
    const QByteArray chars = bytesOf(node->valueText, node->valueTextLength, sizeof node->valueText - 1);
    Form form = Form::Characters;
    QByteArray bytes;
    switch (node->valueKind) {
    case kCmdValueDecimal:
        break;
    case kCmdValueHex:
        form = Form::HexBytes;
        bytes = bytesOf(node->value, node->valueLength, sizeof node->value - 1);
        break;
    case kCmdValueString:
        form = Form::String;
        bytes = bytesOf(node->value, node->valueLength, sizeof node->value - 1);
        break;
    default:
        return false;
    }
    // A value that is not one of the item's kind ("PWRSLPabc") is no value
    // of the device's: read as a number it would be 0.
    if (!isValueOfKind(form, chars, bytes, itemKind, seltValueType))
        return false;
    *out = interpret(form, chars, bytes, itemKind, seltValueType, true);
    return true;
}

bool yvCmd_decodeStxValue(const StxReply *reply, int32_t itemKind, int32_t seltValueType, ItemReplyValue *out)
{
    if (!reply || !out || reply->ok != 1)
        return false;
    if (reply->commandKind == 1) {
        // An acknowledgement without value characters: a bare ACK, the code
        // alone.
        if (reply->valueTextLength == 0 && emptyTellsNoValue(itemKind))
            return false;
        const QByteArray chars =
            bytesOf(reply->valueText, reply->valueTextLength, sizeof reply->valueText - 1);
        // The characters of a number, a choice or a hexadecimal SELT that
        // are none of its kind ("xZZ", "7fZZ") read as 0 or as the digits
        // in front: no value, as in the text protocol. Texts and the custom
        // kinds keep their characters as they stand.
        if (!isValueOfKind(Form::Characters, chars, QByteArray(), itemKind, seltValueType))
            return false;
        *out = interpret(Form::Characters, chars, QByteArray(), itemKind, seltValueType, true);
        out->cut = reply->valueTextCut != 0;
        return true;
    }
    if (reply->commandKind == 3 || reply->commandKind == 4) {
        const QByteArray text = bytesOf(reply->text, reply->length, sizeof reply->text - 1);
        *out = interpret(Form::String, text, text, itemKind, seltValueType, true);
        return true;
    }
    return false;
}

bool yvCmd_decodeBinaryValue(const BinaryReply *reply, int32_t itemKind, int32_t seltValueType,
                             ItemReplyValue *out)
{
    if (!reply || !out || reply->ok != 1 || reply->frameKind != 3 || reply->valueKind < 1 ||
        reply->valueKind > 3)
        return false;
    // A read acknowledged with its code and no value after it.
    if (reply->noValue && emptyTellsNoValue(itemKind))
        return false;
    // Characters malformed for their form tell nothing, for every kind.
    if (reply->malformed)
        return false;
    const QByteArray bytes = bytesOf(reply->value, reply->length, sizeof reply->value - 1);
    switch (reply->valueKind) {
    case 1: {
        const QByteArray digits = reply->noValue ? QByteArray() : QByteArray::number(reply->number());
        *out = interpret(Form::Characters, digits, QByteArray(), itemKind, seltValueType, false);
        return true;
    }
    case 2:
        *out = interpret(Form::HexBytes, bytes, bytes, itemKind, seltValueType, false);
        return true;
    default:
        *out = interpret(Form::String, bytes, bytes, itemKind, seltValueType, false);
        return true;
    }
}
