// The decisions of the configuration item row, as functions of the item
// record alone: which value a row shows, whether a value the user gives is
// valid and differs from the item's reference value, and the hint beside the
// editor. The row (and the composite rows and custom pages that reuse it)
// only applies their results.
#pragma once

#include "core/model/config_item.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

namespace itemrules {

// Text of a list entry that stands for no value, and its number.
constexpr char kNoValueText[] = "FFFFFFFF";
constexpr uint32_t kNoValueNumber = kSeltNoValueNumber;

// The value a row shows: the new block while the item is changed, else the
// reference value.
const ConfigItemValue &valueInEffect(const _sDeviceConfigItemInfo &item);

// --- Switch (RADIO) ---------------------------------------------------------
// The switch shows `on` inverted when the default block says "reverse".
bool switchShown(const ConfigItemValue &value, const ConfigItemValue &defaults);
// The item value a switch state stands for.
uint8_t switchValue(bool shown, const ConfigItemValue &defaults);

// --- Typed input (EDIT_NUM, EDIT_CHAR) -----------------------------------
enum class Input
{
    Accepted,   // valid: stored after the pause or at the end of editing
    Invalid,    // shown with the red border, never stored
    QuietEmpty, // empty where an empty value is not allowed but the reference is empty too: no red border, not stored
};

// EDIT_NUM: the text must be an unsigned decimal of at most ten digits that
// fits 32 bits, at least the default `min` and, when the default `max` is
// not 0, at most `max`. A field without a range (`min` and `max` 0) takes
// its number without a leading zero ("0" itself is fine).
Input checkNumber(const QString &text, const ConfigItemValue &defaults);

// EDIT_CHAR: a non-empty text must be printable ASCII with complete escapes
// and decode to at most the item's byte budget; an empty text needs
// `allowEmpty` (else QuietEmpty when the reference text is empty, Invalid
// otherwise).
Input checkText(const QString &text, const ConfigItemValue &defaults, const ConfigItemValue &reference);
// Most bytes an EDIT_CHAR value may hold: the default `maxLength`, at most 32.
uint32_t textByteBudget(const ConfigItemValue &defaults);
// Character limit of an EDIT_CHAR field showing text: the byte budget plus
// what the text's escapes occupy beyond the bytes they stand for, and never
// less than the text's own length (so applying it never cuts the text).
int textFieldMaxLength(const QString &text, const ConfigItemValue &defaults);
// Whether an EDIT_CHAR field may take an edit that leaves text in it, given
// the limit its text before the edit had (textFieldMaxLength): no more
// characters than that limit (as while typing), or a text whose escapes
// are complete and whose bytes fit the byte budget (a paste of escapes).
bool textFitsField(const QString &text, int limit, const ConfigItemValue &defaults);
// What an EDIT_CHAR field takes of pasted text put in place of `removed`
// characters at `at` of text, judged against the text that stays once
// those characters are gone (its room, textFieldMaxLength). Line ends,
// tabs, characters that cannot be seen (yvCommon_visibleText) and
// no-break spaces at the ends are left out first, and so is every escape
// the paste only begins at its end ("\", "\0", both of "\0\"), which the
// characters behind the cursor would complete. The rest goes in whole when
// it is printable ASCII and the field's text still fits (textFitsField);
// else it is cut before its first other character and as far as the field
// has room, but only where a whole character or escape of it ends, so that
// what is taken stands by itself. A full field takes nothing, and so does
// a place inside one of the field's escapes (or a selection that begins or
// ends inside one): the paste would split it.
QString fittingPaste(const QString &text, int at, int removed, const QString &pasted,
                     const ConfigItemValue &defaults);
// The bytes an escaped text stands for (the text must pass checkText).
QByteArray textBytes(const QString &text);
// The escaped form a row shows for a value's text.
QString textShown(const ConfigItemValue &value);

// --- Comparisons with the reference value ----------------------------------
// Whether the item holds a change once its row takes a value, given whether
// the value is the one the record holds in effect and whether it is the
// reference value. The value in effect decides nothing: a row that shows
// its record again (when it is built, or shown anew after a load) keeps the
// record's own verdict, so a pending value the reference cannot judge (a
// loaded value for an item the device never reported, which may equal the
// description's default) stays pending. Any other value is a change when it
// differs from the reference.
bool takesChange(const _sDeviceConfigItemInfo &item, bool sameAsInEffect, bool sameAsReference);
bool sameSwitch(uint8_t on, const ConfigItemValue &reference);
bool sameCharCode(uint16_t code, const ConfigItemValue &reference);
bool sameNumber(uint32_t number, const ConfigItemValue &reference);
// Exactly textLength bytes, compared in full (zero bytes included).
bool sameText(const QByteArray &bytes, const ConfigItemValue &reference);

// --- Lists (SELT) ------------------------------------------------------------
// Text lists (valueType 1) match entries by their text, every other list by
// their number.
bool isTextList(const ConfigItemValue &defaults);
const QVector<_sDeviceConfigItemChildInfo> &listEntries(const ConfigItemValue &defaults);
// Position of the entry a value selects, or -1.
int entryIndex(const ConfigItemValue &defaults, const ConfigItemValue &value);
// The entry's display name, or "Unknow" when the list lacks the value
// (untranslated).
QString entryName(const ConfigItemValue &defaults, const ConfigItemValue &value);

enum class Choice
{
    Ignored,   // no such entry
    NoValue,   // an entry that stands for no value: the change is dropped
    Reference, // the reference value: the change is dropped
    Changed,   // a new value
};
// What choosing entry index means; for Changed and Reference, *chosen
// receives the value in its `selected` or `selectedText` field.
Choice choose(const ConfigItemValue &defaults, const ConfigItemValue &reference, int index,
              ConfigItemValue *chosen);

// --- Character codes (SELT_TWO_CHAR, SELT_ONE_CHAR) -------------------------
// One code gives that byte, two give first x 256 + second, any other count 0.
uint16_t charValue(const QVector<char> &codes);
uint16_t charValue(const QByteArray &codes);
// The codes a value stands for: two bytes (high first) for SELT_TWO_CHAR,
// the low byte for SELT_ONE_CHAR.
QByteArray charCodes(int kind, uint32_t value);
// Text of the picker button: "[ " + name + "]" per code ("[ a][b]" for two).
QString charButtonText(const QByteArray &codes, const CharNameTable *table);
// A code's display name, empty when the table lacks it.
QString charName(uint8_t code, const CharNameTable *table);

// --- Hint ----------------------------------------------------------------------
// The values that fill the tip's placeholders, taken from the DEFAULT block
// whatever the row shows (or from `defaults`, the item's default where its
// owner keeps another value in that block); translated where they are words.
QStringList hintArguments(const _sDeviceConfigItemInfo &item);
QStringList hintArguments(const _sDeviceConfigItemInfo &item, const ConfigItemValue &defaults);
// The whole hint: "." while the device value has not been read (unchanged
// item with a tip), then the translated tip filled with hintArguments.
QString hintText(const _sDeviceConfigItemInfo &item);
QString hintText(const _sDeviceConfigItemInfo &item, const ConfigItemValue &defaults);

// Fills %1..%99 in one pass, lowest placeholder number first, like
// QString::arg with several arguments: the n-th lowest distinct placeholder
// gets args[n]. Placeholders beyond the arguments stay; text inside the
// arguments is never filled again.
QString fillTemplate(const QString &pattern, const QStringList &args);

} // namespace itemrules
