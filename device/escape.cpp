/*
 * Converts between raw bytes, escaped text and device text, each in one pass from left to right.
 * decode is the strict reader: yvCmd_unescape runs it with an output and yvCmd_checkEscapes
 * without one, so both accept the same texts. yvCmd_escapedLength and yvCmd_escapeAll accept
 * incomplete escapes as well.
 */
#include "device/escape.h"

#include "device/command_codes.h"

#include <algorithm>

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

void appendEscaped(QByteArray &out, uint8_t byte)
{
    out.append('\\');
    out.append(kHexDigits[byte >> 4]);
    out.append(kHexDigits[byte & 0x0F]);
}

bool isHex(char c)
{
    return yvCmd_isHexDigit(uint8_t(c)) != 0;
}

bool isAlnum(uint8_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Decodes into out (when given); false at the first invalid escape.
bool decode(const char *text, uint32_t length, QByteArray *out)
{
    // Each look ahead is bounded by length first, so the text needs no terminator and a backslash
    // at the very end is refused.
    for (uint32_t i = 0; i < length;) {
        if (text[i] != '\\') {
            if (out)
                out->append(text[i]);
            ++i;
        } else if (i + 1 < length && text[i + 1] == '\\') {
            if (out)
                out->append('\\');
            i += 2;
        } else if (i + 2 < length && isHex(text[i + 1]) && isHex(text[i + 2])) {
            if (out)
                out->append(
                    char(yvCmd_hexValue(uint8_t(text[i + 1])) << 4 | yvCmd_hexValue(uint8_t(text[i + 2]))));
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

QByteArray yvCmd_escape(const char *bytes, uint32_t length)
{
    QByteArray out;
    if (!bytes)
        return out;
    // Three characters per byte is the longest result. The product is formed in 64 bits so that it
    // cannot wrap, and the cap keeps it within int.
    out.reserve(int(std::min<uint64_t>(uint64_t(length) * 3, 1u << 30)));
    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t c = uint8_t(bytes[i]);
        if (c == '\\')
            out.append("\\\\", 2);
        else if (c >= 0x20 && c <= 0x7E)
            out.append(char(c));
        else
            appendEscaped(out, c);
    }
    return out;
}

QByteArray yvCmd_unescape(const char *text, uint32_t length)
{
    QByteArray out;
    // A failing decode has already appended the bytes before the bad escape, so an empty array is
    // returned in place of out.
    if (!text || !decode(text, length, &out))
        return QByteArray();
    return out;
}

int yvCmd_checkEscapes(const char *text, uint32_t length)
{
    if (!text)
        return length == 0 ? 1 : 0;
    return decode(text, length, nullptr) ? 1 : 0;
}

void yvCmd_escapedLength(const char *text, uint32_t length, uint32_t *width, uint32_t *count)
{
    if (!width || !count)
        return;
    *width = 0;
    *count = 0;
    if (!text)
        return;
    for (uint32_t i = 0; i < length; ++(*count)) {
        if (text[i] != '\\') {
            *width += 1;
            i += 1;
        } else if (i + 1 < length && text[i + 1] == '\\') {
            *width += 2;
            i += 2;
        } else if (i + 1 < length && isHex(text[i + 1])) {
            // With a second digit the escape is complete; otherwise the
            // character after the digit begins the next unit.
            *width += 3;
            // For "\4G" the step is 2: "\4" counts width 3 and G is a unit of its own, giving
            // width 4 and count 2.
            i += (i + 2 < length && isHex(text[i + 2])) ? 3 : 2;
        } else {
            *width += 3;
            i += 1;
        }
    }
}

QByteArray yvCmd_escapeAll(const char *text, uint32_t length)
{
    QByteArray out;
    if (!text)
        return out;
    for (uint32_t i = 0; i < length;) {
        const uint8_t c = uint8_t(text[i]);
        // The pair is consumed together, because a single backslash is copied below as the start
        // of an escape. There "\0D-" becomes "\0D\2D", the digits passing as alphanumeric
        // characters.
        if (c == '\\' && i + 1 < length && text[i + 1] == '\\') {
            out.append("\\5C", 3);
            i += 2;
            continue;
        }
        if (c == '\\' || isAlnum(c))
            out.append(char(c));
        else
            appendEscaped(out, c);
        ++i;
    }
    return out;
}
