// Escaped text and device text.
//
// Escaped text is how the program shows, edits and stores arbitrary bytes:
// printable ASCII 0x20..0x7E stands for itself, a backslash is written as two
// backslashes and every other byte as a backslash and two upper-case
// hexadecimal digits. Device text, what goes into commands and setting codes,
// escapes every byte that is not an ASCII letter or digit that way.
#pragma once

#include <QByteArray>

#include <cstdint>

// The escaped text of length bytes.
QByteArray yvCmd_escape(const char *bytes, uint32_t length);
// The bytes of an escaped text; empty when the text holds an invalid escape
// (a backslash followed by anything but a backslash or two hexadecimal
// digits, also at the end).
QByteArray yvCmd_unescape(const char *text, uint32_t length);
// 1 when every escape of the text is valid, that is when yvCmd_unescape
// decodes it without emptying its result; else 0.
int yvCmd_checkEscapes(const char *text, uint32_t length);
// Measures a text as the editors do, unit by unit: *count is the number of
// units (the bytes it stands for) and *width the characters they occupy,
// where every escape, complete or not, counts 3 and a doubled backslash 2.
// Both 0 for an empty text; nothing is written when an out pointer is null.
void yvCmd_escapedLength(const char *text, uint32_t length, uint32_t *width, uint32_t *count);
// Device text of an escaped text: escapes already present pass unchanged, a
// doubled backslash becomes "\5C", letters and digits are copied and every
// other byte becomes a backslash and two upper-case hexadecimal digits.
QByteArray yvCmd_escapeAll(const char *text, uint32_t length);

// The same for byte arrays.
inline QByteArray yvCmd_escape(const QByteArray &bytes)
{
    return yvCmd_escape(bytes.constData(), uint32_t(bytes.size()));
}
inline QByteArray yvCmd_unescape(const QByteArray &text)
{
    return yvCmd_unescape(text.constData(), uint32_t(text.size()));
}
inline int yvCmd_checkEscapes(const QByteArray &text)
{
    return yvCmd_checkEscapes(text.constData(), uint32_t(text.size()));
}
inline QByteArray yvCmd_escapeAll(const QByteArray &text)
{
    return yvCmd_escapeAll(text.constData(), uint32_t(text.size()));
}
