// What the changed-parameter pane decides without widgets: the changed items
// of a write, its commands and what each command's acknowledgement
// completes, the write-back of a written value, the special-set commands and
// the texts of their boxes.
//
// A value counts as written only when the command that carries it was
// acknowledged. An item whose value no command of its protocol carries
// (carriesValue of device/generator/command_list.h: the Heron's "Device
// Label", an STX/ETX EDIT_CHAR other than the long texts "2572A"/"2672A",
// for one) is never sent: the builder refuses it and it stays changed. A
// long text is written by one command per character and counts once its
// last one is acknowledged.
#pragma once

#include "core/model/config_item.h"
#include "device/command_codes.h"
#include "device/generator/command_list.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace writeplan {

// One item set of a page: its protocol kind (0 = absent) and its tree.
struct ItemSet
{
    int protocolKind = 0;
    ConfigItemTree *tree = nullptr;
};

// The items whose changed flag is set, set by set, in tree order, each with
// its set's protocol kind (value kind and visibility are not looked at);
// never an identity item (isIdentityItem), which no write sends.
QVector<KindedConfigItem> changedItems(const QVector<ItemSet> &sets);

// Whether the command of an item of this protocol kind carries its value
// (the command builder's carriesValue).
bool commandCarriesValue(int protocolKind, const _sDeviceConfigItemInfo &item);

// The custom keys among the items whose command sends them (frames) while
// the page does not know the keys the device holds. One command carries all
// four keys: sent now, it would also set the keys the user did not change,
// to the stand-in for keys not read.
QVector<const _sDeviceConfigItemInfo *> keysOverUnread(const QVector<KindedConfigItem> &items);
// The items without those of `left`.
QVector<KindedConfigItem> withoutItems(const QVector<KindedConfigItem> &items,
                                       const QVector<const _sDeviceConfigItemInfo *> &left);

// One command of a write. For STX/ETX and frame commands, `item` is the item
// the command writes and `last` whether it is that item's last command; text
// commands carry several items, found in the answer by their codes.
struct WriteStep
{
    GeneratedCommand command;
    const _sDeviceConfigItemInfo *item = nullptr;
    bool last = false;
};

struct WritePlan
{
    QVector<WriteStep> steps;                         // in sending order
    QVector<const _sDeviceConfigItemInfo *> refused;  // items the builder could not turn into commands
};

// The commands of the items (generateCommandList, in its order) with what
// each completes.
WritePlan planWrite(const QVector<KindedConfigItem> &items);

// The items of `items` that the steps from index `from` on carry, in item
// order: the item of each STX/ETX and frame step, and the text-command
// items whose codes a text step holds. What a write that stops early
// leaves unsent.
QVector<const _sDeviceConfigItemInfo *> itemsOfSteps(const QVector<WriteStep> &steps, int from,
                                                     const QVector<KindedConfigItem> &items);

// Makes the new value the device value (the fields of the item's kind) and
// the device value the item's reference; CUSTOMFOUR only for frames, where
// its key-command text is then cleared; a data-editing rule (CUSTOMONE,
// STX/ETX) is committed into the item's kept answer
// (dataedit::commitWrittenRule), and so is the template of an OCR command
// (CUSTOMTWO, STX/ETX; ocrtemplate::commitWrittenTemplate). Those two are
// known afterwards only where the kept answer tells all of what the device
// holds: rules written over rules the page did not know, or an OCR command
// without a template over a template it did not know, leave the item
// unknown; a kept answer that cannot take what was written makes it so.
// Nothing for kinds that carry no value.
void writeBack(_sDeviceConfigItemInfo *item, int protocolKind);

// The OCR command (a CUSTOMTWO item's "^3^3999991" + code + "0" or "1" +
// ";") also sets the OCR switch, an item of the same sub-group (hidden
// where the OCR page shows the switch itself). Once the command was
// acknowledged, the value it carried becomes that item's device value
// (writeback::commitSwitch), so the page, the next setting code and a
// saved file show what the device now keeps; a change of the switch made
// while the write ran stays pending. Returns that item, or null when the
// command names no RADIO item of the sub-group or carries no 0/1.
_sDeviceConfigItemInfo *commitWrittenOcrSwitch(const QVector<ItemSet> &sets, const _sDeviceConfigItemInfo &ocr);
// The switch the OCR item's command sets, and the value it carries (into
// `on`); null when the command names no RADIO item of the sub-group or
// carries no 0/1.
_sDeviceConfigItemInfo *ocrSwitchOf(const QVector<ItemSet> &sets, const _sDeviceConfigItemInfo &ocr,
                                    uint8_t *on = nullptr);

// Whether the step is an OCR item's enable command (the first of the two
// STX/ETX commands its value is split into, or the only one). Once it is
// acknowledged the device keeps the switch value, whatever becomes of the
// template command after it.
bool isOcrEnableStep(const WriteStep &step);

// The text an STX/ETX command carries between its STX and its ETX (a
// data-editing rule, for one), as Latin-1; the bytes as they are when they
// are not so framed.
QString stxCommandBody(const QByteArray &command);

// Special sets: 1 restore factory, 2 save as user default, 3 restore user
// default.
enum SpecialKind
{
    kRestoreFactory = 1,
    kSaveUserDefault = 2,
    kRestoreUserDefault = 3,
};
// The command of a special set for a set of this protocol kind; empty for
// any other kind (0 included) or special kind.
QByteArray specialSetCommand(int protocolKind, int specialKind);

struct SpecialTexts
{
    const char *confirmTitle;
    const char *confirmText;
    const char *resultTitle;
    const char *okText;    // no STX/ETX set
    const char *okStxText; // an STX/ETX set: takes effect after reopening
    const char *failText;
    // No clear answer: whether the device carried it out is not known.
    const char *unclearText;
};
// The (untranslated) texts of a special set; null fields for an unknown kind.
SpecialTexts specialTexts(int specialKind);

// The (untranslated) sentence that says which of a page's two sets refused
// a special set the other one took: the first set is the dongle, the second
// the scanner behind it. Null unless exactly one of the two refused.
const char *partlyRefusedText(const QVector<bool> &answers);

} // namespace writeplan
