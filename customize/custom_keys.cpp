/*
 * Works on the twelve-byte custom-keys value: compares values, marks the bytes a user set, lays
 * those over another value and formats the setting text. The helpers read through byteAt, so short
 * or empty arrays behave as if filled up with zeros. Edits travel as a separate array of twelve
 * marks, which lets a change survive a new read of the device or the loss of what the device held.
 */
#include "customize/custom_keys.h"

#include <algorithm>

namespace customkeys {

QByteArray defaultValue()
{
    static const char bytes[kValueBytes] = {1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0};
    return QByteArray(bytes, kValueBytes);
}

CharNameTable keyNames()
{
    // The runs follow one another without overlap: letters 4 to 29, digits 30 to 39, editing keys
    // 40 to 49, punctuation 51 to 57, F1 to F12 58 to 69, control keys 70 to 88, keypad 89 to 99.
    // A name added inside an array shifts the codes of those after it.
    CharNameTable names;
    names.insert(0, QStringLiteral("NA"));
    for (int i = 0; i < 26; ++i)
        names.insert(4 + i, QString(QChar('A' + i)));
    for (int i = 0; i < 9; ++i)
        names.insert(30 + i, QString(QChar('1' + i)));
    names.insert(39, QStringLiteral("0"));
    const char *const editing[] = {"Enter", "ESC", "Back space", "Tab", "Space", "_ -", "+ =", "{ [", "} ]", "| \\"};
    for (int i = 0; i < 10; ++i)
        names.insert(40 + i, QString::fromLatin1(editing[i]));
    // 50 (the non-US "#" key) has no name.
    const char *const punctuation[] = {": ;", "\" '", "~ `", "< ,", "> .", "? /", "Caps Lock"};
    for (int i = 0; i < 7; ++i)
        names.insert(51 + i, QString::fromLatin1(punctuation[i]));
    for (int i = 0; i < 12; ++i)
        names.insert(58 + i, QStringLiteral("F%1").arg(i + 1));
    const char *const control[] = {"Print Screen", "Scroll Lock", "Pause",       "Insert",     "Home",
                                   "Page Up",      "Delete",      "End",         "Page Down",  "Right Arrow",
                                   "Left Arrow",   "Down Arrow",  "Up Arrow",    "Num Lock",   "Pad /",
                                   "Pad *",        "Pad -",       "Pad +",       "Pad Enter"};
    for (int i = 0; i < 19; ++i)
        names.insert(70 + i, QString::fromLatin1(control[i]));
    for (int i = 0; i < 9; ++i)
        names.insert(89 + i, QStringLiteral("Pad %1").arg(i + 1));
    names.insert(98, QStringLiteral("Pad 0"));
    names.insert(99, QStringLiteral("Pad ."));
    return names;
}

QByteArray replyBytes(const char *reply, uint32_t length)
{
    if (!reply)
        return QByteArray();
    // Capping before the cast also keeps a huge length from turning into a negative int.
    const uint32_t kept = std::min(length, _sDeviceConfigItemInfo::kRawReplyCapacity - 1);
    return QByteArray(reply, int(kept));
}

uint8_t byteAt(const QByteArray &value, int index)
{
    return index >= 0 && index < value.size() ? uint8_t(value.at(index)) : 0;
}

bool sameValue(const QByteArray &a, const QByteArray &b)
{
    for (int i = 0; i < kValueBytes; ++i)
        if (byteAt(a, i) != byteAt(b, i))
            return false;
    return true;
}

QByteArray editsOver(const QByteArray &pending, const QByteArray &before)
{
    return addEdits(QByteArray(), pending, before);
}

QByteArray addEdits(const QByteArray &edits, const QByteArray &now, const QByteArray &was)
{
    QByteArray out(kValueBytes, '\0');
    // A mark stays once set: a byte changed from 0 to 5 and later back to 0 is still marked.
    for (int i = 0; i < kValueBytes; ++i)
        out[i] = char(byteAt(edits, i) != 0 || byteAt(now, i) != byteAt(was, i) ? 1 : 0);
    return out;
}

bool anyEdit(const QByteArray &edits)
{
    for (int i = 0; i < kValueBytes; ++i)
        if (byteAt(edits, i) != 0)
            return true;
    return false;
}

QByteArray overlay(const QByteArray &pending, const QByteArray &edits, const QByteArray &onto)
{
    // Padding comes first so that the indexed writes below stay in range; a 3-byte value gains 9
    // zeros.
    QByteArray out = onto;
    if (out.size() < kValueBytes)
        out.append(QByteArray(kValueBytes - out.size(), '\0'));
    for (int i = 0; i < kValueBytes; ++i)
        if (byteAt(edits, i) != 0)
            out[i] = char(byteAt(pending, i));
    return out;
}

QByteArray userEdits(const _sDeviceConfigItemInfo &item)
{
    // A record without a single mark counts as no record, and the comparison below decides.
    if (!deviceValueKnown(item) && anyEdit(item.newValue.keysEdited))
        return item.newValue.keysEdited;
    return editsOver(item.newValue.bytes, item.reference().bytes);
}

QByteArray keepEdits(const QByteArray &pending, const QByteArray &before, const QByteArray &read)
{
    // With a byte at 0 before, 2 pending and 1 just read, the 2 stays; had pending still been 0,
    // the 1 would win.
    return overlay(pending, editsOver(pending, before), read);
}

void keepEditsOverUnknown(_sDeviceConfigItemInfo &item, const QByteArray &edits)
{
    if (item.defaultValue.bytes.isEmpty())
        item.defaultValue.bytes = defaultValue();
    const QByteArray &standIn = item.defaultValue.bytes;
    item.changed = anyEdit(edits) ? 1 : 0;
    if (!item.changed) {
        item.newValue.bytes = standIn;
        item.newValue.keysEdited.clear();
        return;
    }
    // They stay the change, also where they equal the stand-in: the device
    // may hold anything there.
    item.newValue.bytes = overlay(item.newValue.bytes, edits, standIn);
    item.newValue.keysEdited = edits;
    // Built last, from the merged bytes, so that the text and the value agree.
    item.newValue.keyCommand = keyCommand(item.newValue.bytes);
}

QByteArray keyCommand(const QByteArray &value)
{
    // The default value becomes "^^CSKYx010000020000030000040000^".
    QByteArray bytes(kValueBytes, '\0');
    for (int i = 0; i < kValueBytes; ++i)
        bytes[i] = char(byteAt(value, i));
    return QByteArray(kCommandHead) + bytes.toHex().toUpper() + kCommandTail;
}

} // namespace customkeys
