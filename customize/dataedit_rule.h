// Data-editing rule texts, without widgets.
//
// A rule is a 17-character head followed by op codes, at most 96 characters
// (one byte each in Latin-1):
//
//   "^3^3999992"  tag, 10 characters
//   Format ID     1 decimal digit
//   Code ID       2 upper-case hexadecimal digits
//   length        4 decimal digits (the barcode length the rule applies to)
//
// A scanner answers the data-editing item with the stored text of all four
// rules: the tag, then one part per Format ID 0 to 3 separated by "|"; a
// part is "0" when its Format ID has no rule, else the rule without tag and
// Format ID digit. The item record keeps that answer (`rawReply`); the page
// reads its rules from it, and once a rule has been written to the device
// the record's text is brought up to date with commitWrittenRule().
#pragma once

#include "core/model/config_item.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace dataedit {

constexpr char kRuleTag[] = "^3^3999992";
constexpr int kTagLength = 10;
// Tag and Format ID digit: the part of a rule a stored part leaves out.
constexpr int kTagAndFormatLength = 11;
constexpr int kHeadLength = 17;
constexpr int kMaxRuleLength = 96;
// The rules of Format IDs 0 to 3.
constexpr int kRuleSlots = 4;
// Widest values whose head keeps its 17 characters.
constexpr uint32_t kMaxFormatId = 9;
constexpr uint32_t kMaxCodeId = 0xFF;
constexpr uint32_t kMaxBarcodeLength = 9999;
// What a stored text may hold: the record's reply buffer less its NUL.
constexpr int kMaxStoredText = int(_sDeviceConfigItemInfo::kRawReplyCapacity) - 1;

// The head: tag, Format ID in decimal (1 digit), Code ID in upper-case
// hexadecimal (2 digits), length in decimal (4 digits). Each field is padded
// on the left with "0"; a wider value is written whole.
QString ruleHead(uint32_t formatId, uint32_t codeId, uint32_t length);

// The op codes of a rule: what follows its 17-character head (nothing for a
// shorter text).
QString ruleOperations(const QString &rule);

// True when op codes of that length fit behind a rule of that length.
bool fitsRule(int ruleLength, int opLength);

// True when a rule may be handed to the record for writing: it begins with
// the tag, holds at least one character behind its head and holds the tag
// nowhere else (the write would cut it there into two rules).
bool canHandOver(const QString &rule);

// The Format ID slot a rule names (the digit behind its tag), -1 when it
// names none of 0 to 3.
int ruleSlot(const QString &rule);

// The record's value while `changed` is set: the rules confirmed for the
// next write, one per Format ID, in the order they were confirmed, one
// after another; the write sends each as a command of its own. A single
// rule is the value the pages have always handed over.
//   handedOverRules  the rules of a value that can be handed over and name
//                    a slot, a later rule of a slot in place of an earlier
//   handOverValue    the value of these rules
QStringList handedOverRules(const QByteArray &value);
QByteArray handOverValue(const QStringList &rules);

// The four rules of a stored text (Latin-1, up to its first NUL): tag, then
// exactly four parts split at "|". A part "0" gives an empty rule, any other
// part the stored tag, the part's index digit and the part. Empty when the
// text does not hold exactly four parts.
QStringList parseStoredRules(const QByteArray &stored);

// The stored text with the part of formatIndex replaced by the rule (without
// its tag and Format ID digit; "0" for an empty rule), written with the tag
// "^3^3999992". The other parts stay as they were read. Empty when there is
// no such part (the text holds fewer parts than formatIndex + 1).
QByteArray rewriteStoredRules(const QByteArray &stored, int formatIndex, const QString &rule);

// The record's stored text up to its NUL; empty when it holds none.
QByteArray storedRulesText(const _sDeviceConfigItemInfo &record);

// After the record's handed-over rules (its new block's `bytes`) were
// written to the device: clears `changed` and brings the record's stored
// text up to date with them (the part of each rule's Format ID). The text
// is rewritten only where it is what the device holds: the record's value
// is known (deviceValueKnown), the text is the device's whole answer
// (`rawReplyCut` clear) of four parts, and the rewritten text fits the
// record's buffer (logged at level 2 when it does not). A rule that is not
// well formed leaves its part as it was. True when the stored text now
// tells every Format ID's rule as the device holds it; false when the page
// does not know them (an unknown record stays unknown: the other Format
// IDs were not told by the write). Does nothing, false, to a record that
// holds no handed-over rule (`changed` clear).
bool commitWrittenRule(_sDeviceConfigItemInfo *record);

// The handed-over value without the rules the device has taken (by their
// text): what a write that ended part-way leaves pending.
QByteArray withoutRules(const QByteArray &value, const QStringList &taken);

} // namespace dataedit
