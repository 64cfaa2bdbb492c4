#include "controls/item_rules.h"

#include "controls/field_input.h"
#include "controls/validators.h"
#include "core/translations.h"
#include "device/escape.h"

#include <QMap>

#include <algorithm>
#include <cstring>

namespace itemrules {

const ConfigItemValue &valueInEffect(const _sDeviceConfigItemInfo &item)
{
    return item.changed ? item.newValue : item.reference();
}

bool takesChange(const _sDeviceConfigItemInfo &item, bool sameAsInEffect, bool sameAsReference)
{
    return sameAsInEffect ? item.changed != 0 : !sameAsReference;
}

bool switchShown(const ConfigItemValue &value, const ConfigItemValue &defaults)
{
    return ((value.on != 0) != (defaults.reverse != 0));
}

uint8_t switchValue(bool shown, const ConfigItemValue &defaults)
{
    return (shown != (defaults.reverse != 0)) ? 1 : 0;
}

Input checkNumber(const QString &text, const ConfigItemValue &defaults)
{
    uint32_t value = 0;
    if (!yvCommon_parseUnsigned(text, &value))
        return Input::Invalid;
    if (defaults.max != 0 && value > defaults.max)
        return Input::Invalid;
    if (value < defaults.min)
        return Input::Invalid;
    if (defaults.min == 0 && defaults.max == 0 && text.size() > 1 && text.at(0) == QLatin1Char('0'))
        return Input::Invalid;
    return Input::Accepted;
}

uint32_t textByteBudget(const ConfigItemValue &defaults)
{
    return std::min(defaults.maxLength, ConfigItemValue::kTextCapacity);
}

Input checkText(const QString &text, const ConfigItemValue &defaults, const ConfigItemValue &reference)
{
    if (text.isEmpty()) {
        if (defaults.allowEmpty)
            return Input::Accepted;
        return reference.textLength == 0 ? Input::QuietEmpty : Input::Invalid;
    }
    if (!yvCommon_isPrintableAscii(text))
        return Input::Invalid;
    const QByteArray latin = text.toLatin1();
    if (!yvCmd_checkEscapes(latin))
        return Input::Invalid;
    if (uint32_t(yvCmd_unescape(latin).size()) > textByteBudget(defaults))
        return Input::Invalid;
    return Input::Accepted;
}

int textFieldMaxLength(const QString &text, const ConfigItemValue &defaults)
{
    const QByteArray latin = text.toLatin1();
    uint32_t width = 0, count = 0;
    yvCmd_escapedLength(latin.constData(), uint32_t(latin.size()), &width, &count);
    // width >= count always: every unit is at least one character wide.
    const qint64 limit = qint64(textByteBudget(defaults)) + qint64(width) - qint64(count);
    return int(std::max<qint64>(limit, text.size()));
}

bool textFitsField(const QString &text, int limit, const ConfigItemValue &defaults)
{
    if (text.size() <= limit)
        return true;
    const QByteArray latin = text.toLatin1();
    return yvCmd_checkEscapes(latin) && uint32_t(yvCmd_unescape(latin).size()) <= textByteBudget(defaults);
}

namespace {
bool hexDigit(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}

// Width of the unit that starts at i: a doubled backslash 2, a backslash
// with two hexadecimal digits 3, any other character (a backslash that
// begins no whole escape too) 1. With *whole, whether it is a character
// or a whole escape (false for such a backslash).
int unitWidth(const QString &text, int i, bool *whole = nullptr)
{
    if (whole)
        *whole = true;
    if (text.at(i) != QLatin1Char('\\'))
        return 1;
    if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\\'))
        return 2;
    if (i + 2 < text.size() && hexDigit(text.at(i + 1)) && hexDigit(text.at(i + 2)))
        return 3;
    if (whole)
        *whole = false;
    return 1;
}

// Whether pos lies inside one of the text's whole escapes (after its
// backslash, before its end): text put there would split it.
bool insideEscape(const QString &text, int pos)
{
    for (int i = 0; i < text.size() && i < pos;) {
        const int width = unitWidth(text, i);
        if (pos < i + width)
            return true;
        i += width;
    }
    return false;
}

// Length of the text without the escapes begun at its end: a lone
// backslash, or a backslash and one hexadecimal digit, at its end (the
// characters behind it would complete that escape), and again any such
// escape its end shows once one went ("\0\": both, "\0" would take the
// first character behind it as its second digit).
int withoutEscapeBegun(const QString &text)
{
    // A backslash that begins no whole escape is a unit of its own, so
    // where the units begin stays the same as the end moves back over them.
    QVector<bool> unitStart(text.size(), false);
    for (int i = 0; i < text.size(); i += unitWidth(text, i))
        unitStart[i] = true;
    auto backslashAt = [&](int i) { return i >= 0 && unitStart.at(i) && text.at(i) == QLatin1Char('\\'); };
    int size = text.size();
    for (;;) {
        if (backslashAt(size - 1))
            size -= 1;
        else if (backslashAt(size - 2) && hexDigit(text.at(size - 1)))
            size -= 2;
        else
            return size;
    }
}

// Where the text's whole units end, in order, up to `most` characters: after
// each character other than a backslash, each doubled backslash and each
// backslash with two hexadecimal digits. An escape that is not whole ends
// the walk: nothing behind it stands by itself.
QVector<int> wholeUnitEnds(const QString &text, int most)
{
    QVector<int> ends;
    int i = 0;
    while (i < text.size()) {
        bool whole = true;
        const int width = unitWidth(text, i, &whole);
        if (!whole || i + width > most)
            break;
        i += width;
        ends.append(i);
    }
    return ends;
}

// No-break spaces: invisible at the ends of a copied text, and no
// character the field holds.
bool noBreakSpace(QChar c)
{
    return c == QChar(0x00A0) || c == QChar(0x2007) || c == QChar(0x202F);
}
} // namespace

QString fittingPaste(const QString &text, int at, int removed, const QString &pasted,
                     const ConfigItemValue &defaults)
{
    at = std::clamp(at, 0, int(text.size()));
    removed = std::clamp(removed, 0, int(text.size()) - at);
    // Put inside one of the field's escapes, or in place of a selection
    // that begins or ends inside one, the paste would split it.
    if (insideEscape(text, at) || insideEscape(text, at + removed))
        return QString();
    // The selection goes: the room is that of the text that stays.
    QString rest = text;
    rest.remove(at, removed);
    const int limit = textFieldMaxLength(rest, defaults);
    auto fits = [&](const QString &taken) {
        QString candidate = rest;
        candidate.insert(at, taken);
        return textFitsField(candidate, limit, defaults);
    };
    // Line ends, tabs and what cannot be seen go, as in a number field, and
    // so do no-break spaces around the text; the field takes printable
    // ASCII only, so the paste ends at any other character.
    QString visible = yvCommon_visibleText(pasted);
    int from = 0, to = visible.size();
    while (from < to && noBreakSpace(visible.at(from)))
        ++from;
    while (to > from && noBreakSpace(visible.at(to - 1)))
        --to;
    visible = visible.mid(from, to - from);
    int usable = 0;
    while (usable < visible.size() && visible.at(usable).unicode() >= 0x20 && visible.at(usable).unicode() <= 0x7E)
        ++usable;
    // The paste stands by itself: the escapes it only begins at its end
    // ("\", "\0", both of "\0\") are left out, as the characters behind the
    // cursor would complete them ("\" before "AB" would make the byte 0xAB
    // of them).
    const QString whole = visible.left(withoutEscapeBegun(visible.left(usable)));
    // No fitting text is wider than the limit or than its bytes all
    // written as three-character escapes; a longer paste is not tried.
    const int widest = std::max(limit, int(3 * textByteBudget(defaults)));
    if (whole.size() <= widest && fits(whole))
        return whole;
    // Cut: only where a whole unit of the paste ends, so that what is taken
    // stands by itself and joins neither an escape of its own cut in two
    // nor the characters behind it.
    const QVector<int> ends = wholeUnitEnds(whole, std::max(0, widest - int(rest.size())));
    for (int i = ends.size() - 1; i >= 0; --i) {
        const QString taken = whole.left(ends.at(i));
        if (fits(taken))
            return taken;
    }
    return QString();
}

QByteArray textBytes(const QString &text)
{
    return yvCmd_unescape(text.toLatin1());
}

QString textShown(const ConfigItemValue &value)
{
    return QString::fromLatin1(yvCmd_escape(value.textBytes()));
}

bool sameSwitch(uint8_t on, const ConfigItemValue &reference)
{
    return (on != 0) == (reference.on != 0);
}

bool sameCharCode(uint16_t code, const ConfigItemValue &reference)
{
    return code == reference.charCode;
}

bool sameNumber(uint32_t number, const ConfigItemValue &reference)
{
    return number == reference.number;
}

bool sameText(const QByteArray &bytes, const ConfigItemValue &reference)
{
    const QByteArray ref = reference.textBytes();
    return bytes.size() == ref.size() && std::memcmp(bytes.constData(), ref.constData(), size_t(ref.size())) == 0;
}

bool isTextList(const ConfigItemValue &defaults)
{
    return defaults.valueType == SELT_VALUE_TEXT;
}

const QVector<_sDeviceConfigItemChildInfo> &listEntries(const ConfigItemValue &defaults)
{
    return isTextList(defaults) ? defaults.textList : defaults.numberList;
}

int entryIndex(const ConfigItemValue &defaults, const ConfigItemValue &value)
{
    const QVector<_sDeviceConfigItemChildInfo> &entries = listEntries(defaults);
    const bool text = isTextList(defaults);
    for (int i = 0; i < entries.size(); ++i) {
        if (text ? entries[i].textValue == value.selectedText : entries[i].value == uint32_t(value.selected))
            return i;
    }
    return -1;
}

QString entryName(const ConfigItemValue &defaults, const ConfigItemValue &value)
{
    const int index = entryIndex(defaults, value);
    return index < 0 ? QStringLiteral("Unknow") : listEntries(defaults).at(index).name;
}

Choice choose(const ConfigItemValue &defaults, const ConfigItemValue &reference, int index,
              ConfigItemValue *chosen)
{
    const QVector<_sDeviceConfigItemChildInfo> &entries = listEntries(defaults);
    if (index < 0 || index >= entries.size())
        return Choice::Ignored;
    const _sDeviceConfigItemChildInfo &entry = entries.at(index);
    if (isTextList(defaults)) {
        if (entry.textValue == QLatin1String(kNoValueText))
            return Choice::NoValue;
        if (chosen)
            chosen->selectedText = entry.textValue;
        return entry.textValue == reference.selectedText ? Choice::Reference : Choice::Changed;
    }
    if (entry.value == kNoValueNumber)
        return Choice::NoValue;
    if (chosen)
        chosen->selected = int32_t(entry.value);
    return entry.value == uint32_t(reference.selected) ? Choice::Reference : Choice::Changed;
}

uint16_t charValue(const QByteArray &codes)
{
    if (codes.size() == 1)
        return uint8_t(codes[0]);
    if (codes.size() == 2)
        return uint16_t(uint8_t(codes[0]) * 256 + uint8_t(codes[1]));
    return 0;
}

uint16_t charValue(const QVector<char> &codes)
{
    return charValue(QByteArray(codes.constData(), codes.size()));
}

QByteArray charCodes(int kind, uint32_t value)
{
    if (kind == SELT_ONE_CHAR)
        return QByteArray(1, char(value & 0xFF));
    QByteArray codes;
    codes.append(char((value >> 8) & 0xFF));
    codes.append(char(value & 0xFF));
    return codes;
}

QString charName(uint8_t code, const CharNameTable *table)
{
    return table ? table->value(int(code)) : QString();
}

QString charButtonText(const QByteArray &codes, const CharNameTable *table)
{
    QString text;
    for (int i = 0; i < codes.size(); ++i)
        text += (i == 0 ? QStringLiteral("[ ") : QStringLiteral("[")) + charName(uint8_t(codes[i]), table) +
                QLatin1Char(']');
    return text;
}

namespace {
QString upperHex(uint32_t value, int digits)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}
} // namespace

QStringList hintArguments(const _sDeviceConfigItemInfo &item)
{
    return hintArguments(item, item.defaultValue);
}

QStringList hintArguments(const _sDeviceConfigItemInfo &item, const ConfigItemValue &d)
{
    switch (item.kind) {
    case RADIO:
        return {yvSVC_translate(d.on ? QStringLiteral("Enable") : QStringLiteral("Disable"))};
    case SELT_TWO_CHAR:
        return {upperHex(d.charCode, 4)};
    case SELT_ONE_CHAR:
        return {upperHex(d.charCode, 2)};
    case EDIT_NUM:
        if (d.max != 0)
            return {QString::number(d.min), QString::number(d.max), QString::number(d.number)};
        return {QString::number(d.number)};
    case EDIT_CHAR:
        if (d.textLength != 0)
            return {textShown(d)};
        return {yvSVC_translate(QStringLiteral("NULL"))};
    case SELT:
        return {yvSVC_translate(entryName(d, d))};
    default:
        return {};
    }
}

QString hintText(const _sDeviceConfigItemInfo &item)
{
    return hintText(item, item.defaultValue);
}

QString hintText(const _sDeviceConfigItemInfo &item, const ConfigItemValue &defaults)
{
    if (item.kind < RADIO || item.kind > SELT)
        return yvSVC_translate(QStringLiteral("UNKNOW"));
    QString hint;
    if (item.tip.isEmpty())
        return hint;
    if (!item.changed && !deviceValueKnown(item))
        hint = QStringLiteral(".");
    return hint + fillTemplate(yvSVC_translate(item.tip), hintArguments(item, defaults));
}

namespace {
// A placeholder "%N" (N from 1 to 99, one or two digits) starting at i:
// its number and *length, or 0.
bool asciiDigit(const QString &s, int i)
{
    return i < s.size() && s.at(i).unicode() >= '0' && s.at(i).unicode() <= '9';
}

int placeholderAt(const QString &s, int i, int *length)
{
    if (s.at(i) != QLatin1Char('%') || !asciiDigit(s, i + 1))
        return 0;
    int n = s.at(i + 1).unicode() - '0';
    *length = 2;
    if (asciiDigit(s, i + 2)) {
        n = n * 10 + (s.at(i + 2).unicode() - '0');
        *length = 3;
    }
    return n;
}
} // namespace

QString fillTemplate(const QString &pattern, const QStringList &args)
{
    if (args.isEmpty())
        return pattern;
    QMap<int, int> slot; // placeholder number -> argument index
    for (int i = 0; i < pattern.size(); ++i) {
        int length = 0;
        const int n = placeholderAt(pattern, i, &length);
        if (n > 0)
            slot.insert(n, -1);
    }
    int next = 0;
    for (auto it = slot.begin(); it != slot.end() && next < args.size(); ++it)
        it.value() = next++;
    QString out;
    out.reserve(pattern.size());
    for (int i = 0; i < pattern.size();) {
        int length = 0;
        const int n = placeholderAt(pattern, i, &length);
        const int arg = n > 0 ? slot.value(n, -1) : -1;
        if (arg >= 0) {
            out += args.at(arg);
            i += length;
        } else {
            out += pattern.at(i);
            ++i;
        }
    }
    return out;
}

} // namespace itemrules
