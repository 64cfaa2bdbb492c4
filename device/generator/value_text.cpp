/*
 * Turns stored configuration values into the byte strings that device commands carry. Raw bytes go
 * through deviceText, which editCharText builds on, while numbers and list choices are formatted
 * directly. The key and long-text functions cut or split a value into the pieces a device takes.
 * The only state kept between calls is the pair of id lists that longTextIds builds once and hands
 * out by pointer.
 */
#include "device/generator/value_text.h"

#include "device/generator/command_list.h"

namespace devicegen {

namespace {

const char kHexUpper[] = "0123456789ABCDEF";

bool isAsciiAlnum(uint8_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

QByteArray codeBytes(const _sDeviceConfigItemInfo &item)
{
    return item.cmd.toLatin1();
}

QByteArray deviceText(const QByteArray &raw)
{
    QByteArray out;
    // Three bytes per input byte is the largest result, reached when every byte is escaped.
    out.reserve(raw.size() * 3);
    for (char ch : raw) {
        // The unsigned copy keeps both table indexes in 0 to 15, where a negative char would give
        // a negative index. Byte 0xE9 becomes \E9.
        const uint8_t c = uint8_t(ch);
        if (isAsciiAlnum(c)) {
            out.append(ch);
        } else {
            out.append('\\');
            out.append(kHexUpper[c >> 4]);
            out.append(kHexUpper[c & 15]);
        }
    }
    return out;
}

QByteArray editCharText(const ConfigItemValue &value)
{
    return QByteArray("=") + deviceText(value.textBytes());
}

QByteArray twoCharText(uint16_t charCode)
{
    return QByteArray("x") + QByteArray::number(charCode, 16).toUpper().rightJustified(4, '0');
}

QByteArray seltValueText(const _sDeviceConfigItemInfo &item)
{
    const ConfigItemValue &v = item.newValue;
    switch (seltValueType(item)) {
    case SELT_VALUE_TEXT:
        return v.selectedText.toLatin1();
    case SELT_VALUE_HEX:
        return QByteArray::number(uint32_t(v.selected), 16);
    default:
        return QByteArray::number(uint32_t(v.selected));
    }
}

bool seltTextIsPlain(const QString &text)
{
    for (QChar qc : text) {
        const ushort c = qc.unicode();
        if (c < 0x20 || c > 0x7E)
            return false;
        switch (c) {
        case ',':
        case ';':
        case '{':
        case '}':
        case '|':
        case '^':
        case '\\':
        case '"':
            return false;
        default:
            break;
        }
    }
    return true;
}

bool keyCommandValue(const QByteArray &keyCommand, QByteArray *out)
{
    // Ten bytes give the three at positions 6 to 8, and eight give just the one at position 6.
    if (keyCommand.size() < 8)
        return false;
    *out = keyCommand.mid(6, keyCommand.size() - 7);
    return true;
}

const QStringList *longTextIds(const QByteArray &code)
{
    static const QStringList first = textCommandIdsFirst();
    static const QStringList second = textCommandIdsSecond();
    if (code == "2572A")
        return &first;
    if (code == "2672A")
        return &second;
    return nullptr;
}

QVector<QByteArray> longTextEntries(const QStringList &ids, const ConfigItemValue &value)
{
    auto digits = [](uint8_t b) { return QByteArray::number(b).rightJustified(3, '0'); };
    const QByteArray text = value.textBytes();
    QVector<QByteArray> entries;
    if (ids.isEmpty())
        return entries;
    if (text.isEmpty()) {
        entries.append(ids.at(0).toLatin1() + "255");
        return entries;
    }
    entries.append(ids.at(0).toLatin1() + digits(uint8_t(text.at(0))));
    // The text AB gives 065, 066 and 255 behind the first three ids, and the break ends the list
    // there. A text with a byte for every id gets no 255.
    for (int j = 1; j < ids.size(); ++j) {
        if (j < text.size()) {
            entries.append(ids.at(j).toLatin1() + digits(uint8_t(text.at(j))));
        } else {
            entries.append(ids.at(j).toLatin1() + "255");
            break;
        }
    }
    return entries;
}

} // namespace devicegen
