// The value of the custom-keys item, without widgets: four keys of three
// bytes each (key number, type index, USB HID key code of the Keyboard/Keypad
// usage page), the names the key picker shows for the key codes, and the
// setting text "^^CSKYx" + 24 hexadecimal digits + "^".
#pragma once

#include "core/model/config_item.h"

#include <QByteArray>

#include <cstdint>

namespace customkeys {

constexpr int kKeyCount = 4;
constexpr int kValueBytes = 12;
constexpr int kSubItemCount = 8; // type and key code of each key
constexpr char kCommandHead[] = "^^CSKYx";
constexpr char kCommandTail[] = "^";

// 01 00 00 02 00 00 03 00 00 04 00 00: keys 1 to 4, type 0, no key code.
QByteArray defaultValue();

// The key-name table of the picker: USB HID usage ID to the text shown
// (96 entries; 0 "NA", letters, digits, the editing and function keys, the
// arrows and the keypad; nothing for 50).
CharNameTable keyNames();

// The bytes of a device reply: at most `length` bytes and never more than a
// record keeps (511); none for a null reply.
QByteArray replyBytes(const char *reply, uint32_t length);

// Byte i of a value, 0 when the value is shorter; always 0 to 255.
uint8_t byteAt(const QByteArray &value, int index);
// Positions of key k's (0 to 3) type and key code.
inline int typeByte(int key) { return 3 * key + 1; }
inline int codeByte(int key) { return 3 * key + 2; }

// True when the first 12 bytes agree (missing bytes counting as 0).
bool sameValue(const QByteArray &a, const QByteArray &b);

// Which bytes of a value the user set, as 12 marks (1 set, 0 not): each
// type and key-code byte is one row.
// Marks the bytes where `pending` differs from `before`, the value it was
// compared with.
QByteArray editsOver(const QByteArray &pending, const QByteArray &before);
// `edits` with the bytes where `now` differs from `was` marked as well.
QByteArray addEdits(const QByteArray &edits, const QByteArray &now, const QByteArray &was);
// Whether any byte is marked.
bool anyEdit(const QByteArray &edits);
// `onto` with the marked bytes taken from `pending`. At least 12 bytes; a
// longer `onto` keeps its tail.
QByteArray overlay(const QByteArray &pending, const QByteArray &edits, const QByteArray &onto);

// The bytes of the item's pending change that are the user's (call while
// it is changed): where the page knows the device's keys, those that
// differ from them. Where it does not, the reference is only the stand-in
// for keys not read, which the user's value may equal: the bytes the user
// set, as the new block's `keysEdited` keeps them; without that record
// (keys left unknown by a write), those that differ from the stand-in.
QByteArray userEdits(const _sDeviceConfigItemInfo &item);

// The working value after the device was read again while a change was
// pending: the bytes just read, except where the pending value differs from
// `before`, the value it was compared with until the read (each type and
// key-code byte is one row the user set). So a key the device changed
// meanwhile shows and is written as the device holds it, and the rows the
// user changed keep the user's bytes. At least 12 bytes; a longer reply
// keeps its tail.
QByteArray keepEdits(const QByteArray &pending, const QByteArray &before, const QByteArray &read);

// The page no longer knows the keys the device holds (a read or a write
// without an answer of them): a pending change keeps only the bytes the
// user set (`edits`, taken against the keys known until then) over the
// stand-in for keys not read (the default value), and they stay the change
// also where they equal it, until a read finds the keys they go over.
// Nothing else of the keys known before stays in view or goes out. Without
// such bytes nothing is pending and the item holds the stand-in.
void keepEditsOverUnknown(_sDeviceConfigItemInfo &item, const QByteArray &edits);

// "^^CSKYx", the first 12 bytes as upper-case hexadecimal (missing bytes as
// 00) and "^": 32 characters.
QByteArray keyCommand(const QByteArray &value);

} // namespace customkeys
