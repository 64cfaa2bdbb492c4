// Value texts that the write commands and the setting-code texts share. Used
// only by command_list.cpp and setcode_text.cpp; the forms each value kind
// takes on the wire are listed in command_list.h.
#pragma once

#include "core/model/config_item.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>

#include <cstdint>

namespace devicegen {

// The item's command code as Latin-1 bytes.
QByteArray codeBytes(const _sDeviceConfigItemInfo &item);

// Device text of raw bytes: ASCII letters and digits stand for themselves,
// every other byte, the backslash included, is a backslash and two
// upper-case hexadecimal digits. For bytes without a backslash this is what
// yvCmd_escapeAll makes of them; a raw backslash becomes "\5C" rather than
// being taken for the start of an escape, so a device decodes exactly the
// bytes that were stored.
QByteArray deviceText(const QByteArray &raw);

// "=" and the device text of the valid bytes of an EDIT_CHAR value (never
// more than the 32 bytes the field holds, whatever textLength says).
QByteArray editCharText(const ConfigItemValue &value);

// "x" and four upper-case hexadecimal digits of a SELT_TWO_CHAR value.
QByteArray twoCharText(uint16_t charCode);

// The SELT value text of text commands and STX/ETX commands: value type 1
// the text, 2 the number in lower-case hexadecimal without leading zeros,
// any other the number as an unsigned decimal.
QByteArray seltValueText(const _sDeviceConfigItemInfo &item);

// The value type of a SELT item (it lives in the default block only).
inline int32_t seltValueType(const _sDeviceConfigItemInfo &item)
{
    return item.defaultValue.valueType;
}

// A SELT text value may be written only when it cannot change the structure
// of the command or setting code it stands in: no control byte, no byte
// above 0x7E and none of the characters that delimit or escape values in the
// three forms (, ; { } | ^ \ "). The list choices of the descriptions are
// short words; a value loaded from a saved configuration file is outside
// input and could otherwise add commands of its own.
bool seltTextIsPlain(const QString &text);

// The part of a custom-keys command that goes to a binary-protocol device:
// keyCommand without its first six bytes and its last byte. False, and out
// untouched, when that leaves nothing (keyCommand shorter than eight bytes):
// the code alone would carry no keys.
bool keyCommandValue(const QByteArray &keyCommand, QByteArray *out);

// Long texts of STX/ETX devices. The id list of a long-text code ("2572A" or
// "2672A", compared case-sensitively), or null for any other code.
const QStringList *longTextIds(const QByteArray &code);

// The entries of a long text: id and three-digit byte value, one per byte,
// over the ten ids of the list; "255" after the last byte of a text shorter
// than ten bytes; the code and "255" alone for an empty text. Bytes after the
// tenth are not sent.
QVector<QByteArray> longTextEntries(const QStringList &ids, const ConfigItemValue &value);

} // namespace devicegen
