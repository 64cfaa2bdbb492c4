/*
 * Turns the changed items of a page's sets into an ordered list of commands and copies written
 * values into the items' device blocks. changedItems collects the items, keysOverUnread and
 * withoutItems can thin the list, and planWrite builds the steps, each with the item it completes.
 * After a step, writeBack and commitWrittenOcrSwitch bring the tree up to date, while itemsOfSteps
 * tells what the steps from a given index on still carry. The functions keep no state between
 * calls and pass items on as plain pointers into the tree, so the tree must outlive a plan made
 * from it.
 */
#include "pages/write_plan.h"

#include "core/logger.h"
#include "customize/dataedit_rule.h"
#include "customize/ocr_template.h"
#include "device/checksum.h"
#include "device/protocol_kind.h"
#include "device/stx_reply.h"
#include "pages/write_back.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace writeplan {

QVector<KindedConfigItem> changedItems(const QVector<ItemSet> &sets)
{
    QVector<KindedConfigItem> out;
    for (const ItemSet &set : sets) {
        // A set without a tree, as a default ItemSet has, adds nothing; null groups, sub-groups
        // and items are passed over in the same way.
        if (!set.tree)
            continue;
        for (const ConfigGroup *group : *set.tree) {
            if (!group)
                continue;
            for (const ConfigSubGroup *subgroup : group->subgroups) {
                if (!subgroup)
                    continue;
                for (const _sDeviceConfigItemInfo *item : subgroup->items)
                    if (item && item->changed && !isIdentityItem(*item))
                        out.append(KindedConfigItem{set.protocolKind, item});
            }
        }
    }
    return out;
}

bool commandCarriesValue(int protocolKind, const _sDeviceConfigItemInfo &item)
{
    // The command builder's own guard: an item it would not send is never
    // counted as written.
    return carriesValue(ValueForm::Command, protocolKind, item);
}

// The result has the type withoutItems takes as its second argument, so a caller can drop these
// keys and still plan the other items.
QVector<const _sDeviceConfigItemInfo *> keysOverUnread(const QVector<KindedConfigItem> &items)
{
    QVector<const _sDeviceConfigItemInfo *> keys;
    // The null test comes first because both checks after it dereference the item.
    for (const KindedConfigItem &k : items)
        if (k.item && keysOverUnknown(*k.item, true) && commandCarriesValue(k.protocolKind, *k.item))
            keys << k.item;
    return keys;
}

// Items are compared by pointer, not by code or value, so two items that look alike stay distinct.
// The order of `items` is kept, which matters because planWrite builds its commands from that
// order.
QVector<KindedConfigItem> withoutItems(const QVector<KindedConfigItem> &items,
                                       const QVector<const _sDeviceConfigItemInfo *> &left)
{
    QVector<KindedConfigItem> out;
    for (const KindedConfigItem &k : items)
        if (!left.contains(k.item))
            out << k;
    return out;
}

// Works in two passes. The whole list is generated once for the sending order, then each STX/ETX
// or frame item is generated alone, and both results are walked side by side. With item A giving
// A1 and A2 and item B giving B1, the list A1 A2 B1 becomes steps (A, not last), (A, last), (B,
// last).
WritePlan planWrite(const QVector<KindedConfigItem> &items)
{
    WritePlan plan;
    QVector<GeneratedCommand> commands;
    // This call also fills plan.refused, which the loop over the owners reads, so it has to come
    // first.
    generateCommandList(items, commands, &plan.refused);

    // STX/ETX commands and frames come in the order of their items, each
    // item's commands together; text frames lie between them. Each item's
    // own commands, generated alone, tell which of the list are its.
    struct Owned
    {
        const _sDeviceConfigItemInfo *item;
        QVector<GeneratedCommand> commands;
    };
    QVector<Owned> owners;
    for (const KindedConfigItem &k : items) {
        // Text items are left out because one text command can hold several of them. Refused items
        // are left out because an owner whose commands are not in the list would stop the match at
        // that point.
        if ((k.protocolKind != kProtocolStx && k.protocolKind != kProtocolBinary) || plan.refused.contains(k.item))
            continue;
        Owned owned{k.item, {}};
        generateCommandList({k}, owned.commands);
        // An owner without commands could never be matched and would hold up the owners after it.
        if (!owned.commands.isEmpty())
            owners.append(owned);
    }
    // `owner` and `within` form one cursor: the item whose command is expected next and the
    // position among that item's own commands. Text commands do not move it, so they may lie
    // between the others.
    int owner = 0;
    int within = 0;
    bool mapped = true;
    for (const GeneratedCommand &command : qAsConst(commands)) {
        WriteStep step;
        step.command = command;
        if (command.protocolKind != kProtocolText && mapped) {
            if (owner < owners.size() && within < owners[owner].commands.size() &&
                owners[owner].commands[within].bytes == command.bytes) {
                step.item = owners[owner].item;
                // The increment comes before the comparison. For an item with two commands,
                // `within` goes from 0 to 1 and `last` is false, then from 1 to 2 and `last` is
                // true, and the cursor moves to the next owner at position 0.
                step.last = ++within == owners[owner].commands.size();
                if (step.last) {
                    ++owner;
                    within = 0;
                }
            } else {
                // Never expected: the list is made of the same commands.
                // Nothing is written back from here on rather than the
                // wrong item.
                YV_LOG(2, "command %d does not belong to the next changed item", int(plan.steps.size()));
                mapped = false;
            }
        }
        plan.steps.append(step);
    }
    return plan;
}

// Steps are gathered into two sets, item pointers and text codes, and the result is then picked
// from `items`. That gives item order, and an item split over several steps appears once for its
// entry in `items`.
QVector<const _sDeviceConfigItemInfo *> itemsOfSteps(const QVector<WriteStep> &steps, int from,
                                                     const QVector<KindedConfigItem> &items)
{
    QSet<const _sDeviceConfigItemInfo *> carried;
    QSet<uint32_t> textCodes;
    // A negative index counts as 0; an index at or past the end gives an empty result.
    for (int i = std::max(0, from); i < steps.size(); ++i) {
        const WriteStep &step = steps.at(i);
        if (step.item) {
            carried.insert(step.item);
        } else if (step.command.protocolKind == kProtocolText) {
            const QByteArray &bytes = step.command.bytes;
            // The text command is read with the reply parser, which yields one node per code. A
            // null list is allowed for, and the loop then adds nothing.
            yvList *codes = yvCmd_parseReply(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                             int32_t(bytes.size()));
            for (const yvListNode *node = codes ? yvList_head(codes) : nullptr; node; node = yvList_next(node))
                textCodes.insert(static_cast<const CommandNode *>(node)->codeValue);
            // The list is freed within its step; only the code numbers copied into the set outlive
            // it.
            yvCmd_freeList(&codes);
        }
    }
    QVector<const _sDeviceConfigItemInfo *> out;
    for (const KindedConfigItem &k : items) {
        // The code is compared only for text items, so an STX/ETX or frame item that has the same
        // code number is not taken by mistake.
        if (carried.contains(k.item) || (k.protocolKind == kProtocolText && textCodes.contains(k.item->code)))
            out.append(k.item);
    }
    return out;
}

// A case that ends in `break` goes on to the last line, which settles the item as answered. A case
// that returns leaves that out, so a new kind must break only if its device value is really known
// afterwards.
void writeBack(_sDeviceConfigItemInfo *item, int protocolKind)
{
    if (!item || !commandCarriesValue(protocolKind, *item))
        return;
    const ConfigItemValue &from = item->newValue;
    ConfigItemValue &to = item->deviceValue;
    // Read before the switch, because it must tell what was known before this write; the commits
    // and settle calls below work on the same item.
    const bool knew = deviceValueKnown(*item);
    switch (item->kind) {
    case RADIO:
        to.on = from.on;
        break;
    case SELT_TWO_CHAR:
        to.charCode = from.charCode;
        break;
    case EDIT_NUM:
        to.number = from.number;
        break;
    case EDIT_CHAR:
        to.setText(from.textBytes());
        break;
    case SELT:
        // The value type of the default decides which field a selection uses: the text itself or
        // the chosen entry.
        if (item->defaultValue.valueType == SELT_VALUE_TEXT)
            to.selectedText = from.selectedText;
        else
            to.selected = from.selected;
        break;
    case CUSTOMONE:
        // The device took the handed-over rules: the kept answer of all
        // four rules is brought up to date (the changed flag goes with it).
        // Where the page did not know the device's rules, the write told
        // only those of the Format IDs it sent: the others stay unknown. A
        // kept answer that cannot take the rules is no longer the device's,
        // but for one too long to be read whole, which the page never shows.
        if (!dataedit::commitWrittenRule(item)) {
            if (knew && !item->rawReplyCut)
                deviceknowledge::settle(*item, deviceknowledge::Exchange::Write, deviceknowledge::Outcome::NoValue);
            return;
        }
        break;
    case CUSTOMTWO: {
        // The template the device took becomes the item's kept answer, from
        // which the OCR page shows its rows; without one (OCR switched off,
        // no data row) the device keeps the template it had, known or not.
        const bool carried = !ocrtemplate::commandTemplate(item->newValue.bytes).isEmpty();
        const bool kept = ocrtemplate::commitWrittenTemplate(item);
        // Four outcomes are possible. A template carried and kept is settled as answered; one
        // carried but not kept makes a known item unknown. Without a template, a known item is
        // settled as answered and an unknown one is left as it was.
        if (carried && !kept) {
            if (knew)
                deviceknowledge::settle(*item, deviceknowledge::Exchange::Write, deviceknowledge::Outcome::NoValue);
            return;
        }
        if (!carried && !knew)
            return;
        break;
    }
    case CUSTOMFOUR:
        if (protocolKind != kProtocolBinary)
            return;
        // Copied first, because the kept answer below is stored from the device value and not from
        // the new one.
        to.bytes = from.bytes;
        // The kept answer, from which the keys page shows the device's
        // keys, is what the device now holds.
        item->storeRawReply(to.bytes.constData(), uint32_t(to.bytes.size()));
        item->newValue.keyCommand.clear();
        break;
    default:
        return;
    }
    // The device block now holds what the device keeps, also for an item
    // the read did not ask for: change tests compare with it from here on.
    deviceknowledge::settle(*item, deviceknowledge::Exchange::Write, deviceknowledge::Outcome::Answered);
}

// `on` counts only when an item was found; ocrSwitchOf does the search and commitSwitch the
// change.
_sDeviceConfigItemInfo *commitWrittenOcrSwitch(const QVector<ItemSet> &sets, const _sDeviceConfigItemInfo &ocr)
{
    uint8_t on = 0;
    _sDeviceConfigItemInfo *item = ocrSwitchOf(sets, ocr, &on);
    if (item)
        writeback::commitSwitch(item, on);
    return item;
}

// Reads the switch code from the OCR item's new value, finds the sub-group that holds the item and
// takes its first RADIO item whose command equals that code.
_sDeviceConfigItemInfo *ocrSwitchOf(const QVector<ItemSet> &sets, const _sDeviceConfigItemInfo &ocr, uint8_t *on)
{
    if (ocr.kind != CUSTOMTWO)
        return nullptr;
    QByteArray code;
    uint8_t value = 0;
    if (!ocrtemplate::commandSwitch(ocr.newValue.bytes, &code, &value))
        return nullptr;
    // Written before the search, so `on` can be set although the result is null; look at the
    // returned item first.
    if (on)
        *on = value;
    for (const ItemSet &set : sets) {
        if (!set.tree)
            continue;
        for (const ConfigGroup *group : *set.tree) {
            for (const ConfigSubGroup *subgroup : group ? group->subgroups : QVector<ConfigSubGroup *>()) {
                // The OCR item is found by its address, so `ocr` must be the tree's own item and
                // not a copy. The cast only matches the list's element type; nothing is changed
                // through it.
                if (!subgroup || !subgroup->items.contains(const_cast<_sDeviceConfigItemInfo *>(&ocr)))
                    continue;
                for (_sDeviceConfigItemInfo *item : subgroup->items) {
                    if (item && item->kind == RADIO && item->cmd.toLatin1() == code)
                        return item;
                }
                // The OCR item's sub-group has been found and is the only place the switch may be,
                // so the other sets are not searched.
                return nullptr;
            }
        }
    }
    return nullptr;
}

bool isOcrEnableStep(const WriteStep &step)
{
    const QByteArray &bytes = step.command.bytes;
    // The kind alone does not decide, since both commands of a split value belong to the same
    // item. The tag must follow directly after the STX byte.
    return step.item && step.item->kind == CUSTOMTWO && step.command.protocolKind == kProtocolStx &&
           bytes.startsWith(char(kStx)) && bytes.mid(1).startsWith(ocrtemplate::kCommandTag);
}

QString stxCommandBody(const QByteArray &command)
{
    // The size test keeps the length passed to mid from going below zero. STX, A, B, ETX has size
    // 4 and gives the two characters AB; STX, ETX gives an empty text.
    if (command.size() >= 2 && command.startsWith(char(kStx)) && command.endsWith(char(kEtx)))
        return QString::fromLatin1(command.mid(1, command.size() - 2));
    return QString::fromLatin1(command);
}

QByteArray specialSetCommand(int protocolKind, int specialKind)
{
    if (specialKind < kRestoreFactory || specialKind > kRestoreUserDefault)
        return QByteArray();
    // Special kinds 1 to 3 become table indexes 0 to 2, so the three tables must keep the order of
    // SpecialKind. The range test above keeps the index inside them.
    const int i = specialKind - 1;
    static const char *const text[] = {"{YV:MNUFDL}", "{YV:MNUCDS}", "{YV:MNUCDL}"};
    static const char *const stx[] = {"RBBBBBA", "RBBB237", "RBBB236"};
    static const char *const frame[] = {"FTDF", "USSF", "USRF"};
    switch (protocolKind) {
    case kProtocolText:
        return QByteArray(text[i]);
    case kProtocolStx:
        return QByteArray(1, char(kStx)) + stx[i] + QByteArray(1, char(kEtx));
    case kProtocolBinary:
        // The 4 is the length of each entry of `frame`; an entry of another length needs its own
        // count here.
        return yvCmd_buildBinaryFrame(kFrameWriteParameter, reinterpret_cast<const uint8_t *>(frame[i]), 4);
    default:
        return QByteArray();
    }
}

const char *partlyRefusedText(const QVector<bool> &answers)
{
    if (answers.size() != 2 || answers[0] == answers[1])
        return nullptr;
    // True means the set took the command, so {true, false} gives the first sentence and {false,
    // true} the second.
    return answers[0] ? "The scanner behind the dongle refused it; the dongle took it."
                      : "The dongle refused it; the scanner behind it took it.";
}

// The fields are filled by position, so the order of the texts must follow SpecialTexts. They are
// string literals, so the pointers stay valid after the return.
SpecialTexts specialTexts(int specialKind)
{
    switch (specialKind) {
    case kRestoreFactory:
        return {"Confirm Restore Factory Configuration", "Are you sure you want to restore factory configuration?",
                "RESTORE FACTORY CONFIGURATION",
                "Factory configuration restoration has been successfully written! Reload device configuration!",
                "Factory configuration restoration has been successfully written! The effect will take effect "
                "either by disconnecting the configuration page or by disconnecting the device connection!",
                "Failed to write restory factory configuration!",
                "It is not known whether the device restored its factory configuration: no clear answer came. "
                "What it holds is not known until it is read again."};
    case kSaveUserDefault:
        return {"Confirm Save Default Configuration",
                "Are you sure you want to save current configuration as default?", "SAVE DEFAULT CONFIGURATION",
                "User default configuration has been saved and written successfully!",
                "User default configuration has been saved and written successfully! The configuration will take "
                "effect either by disconnecting the configuration page or by disconnecting the device connection!",
                "Failed to write save default configuration!",
                "It is not known whether the device saved its configuration as the user default: no clear answer "
                "came."};
    case kRestoreUserDefault:
        return {"Confirm Restore Default Configuration", "Are you sure you want to restore default configuration?",
                "RESTORE DEFAULT CONFIGURATION",
                "User default configuration has been successfully written back! Reload device configuration!",
                "User default configuration has been successfully written back! The effect will take effect "
                "either by disconnecting the configuration page or by disconnecting the device connection!",
                "Failed to write restory default configuration!",
                "It is not known whether the device restored its user default configuration: no clear answer came. "
                "What it holds is not known until it is read again."};
    default:
        return {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    }
}

} // namespace writeplan
