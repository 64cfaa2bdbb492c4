/*
 * Turns an item tree into device requests and the answers back into item values. A TreePosition
 * held by the caller carries the walk from one request to the next: currentItem settles it on an
 * item and advance steps past it. The three store functions differ in their decoder and protocol
 * number and meet in storeDecoded, which writes the device value first and then settles the
 * changed flag against it. An item whose read brought no value goes through settleNotRead instead.
 */
#include "pages/read_plan.h"

#include "controls/table_rows.h"
#include "customize/custom_keys.h"
#include "device/checksum.h"
#include "device/command_codes.h"
#include "device/generator/command_list.h"
#include "device/reply_value.h"
#include "device/stx_reply.h"

#include <QStringList>

namespace readplan {

int countItems(const ConfigItemTree &tree)
{
    int n = 0;
    for (const ConfigGroup *group : tree) {
        if (!group)
            continue;
        // Null records inside a subgroup are counted too, though currentItem passes over them, so
        // the count is an upper limit for the walk.
        for (const ConfigSubGroup *subgroup : group->subgroups)
            if (subgroup)
                n += subgroup->items.size();
    }
    return n;
}

// The position stays on the item returned, so calling again without advance yields the same item.
// Whenever an outer index moves on, the inner ones restart at 0.
_sDeviceConfigItemInfo *currentItem(const ConfigItemTree &tree, TreePosition &position)
{
    while (position.group < tree.size()) {
        const ConfigGroup *group = tree.at(position.group);
        if (group && position.subgroup < group->subgroups.size()) {
            const ConfigSubGroup *subgroup = group->subgroups.at(position.subgroup);
            if (subgroup && position.item < subgroup->items.size()) {
                if (_sDeviceConfigItemInfo *item = subgroup->items.at(position.item))
                    return item;
                ++position.item; // a null record is passed over
                continue;
            }
            ++position.subgroup;
            position.item = 0;
            continue;
        }
        // Reached for a null group as well as for one whose subgroups are used up.
        ++position.group;
        position.subgroup = 0;
        position.item = 0;
    }
    return nullptr;
}

int textReplyEstimate(const _sDeviceConfigItemInfo &item)
{
    switch (item.kind) {
    case RADIO:
        return 8;
    case SELT_TWO_CHAR:
        return 12;
    case SELT_ONE_CHAR:
        return 7;
    case EDIT_NUM:
        // A maximum of 0 counts as none. A maximum of 999 has three digits and gives 7 + 3 = 10.
        if (item.defaultValue.max == 0)
            return 17;
        return 7 + QByteArray::number(item.defaultValue.max).size();
    case EDIT_CHAR:
        return 27;
    case SELT:
        return 8;
    default:
        return 7;
    }
}

TextBatch nextTextBatch(const ConfigItemTree &tree, TreePosition &position)
{
    TextBatch batch;
    QByteArray text = "{YV:";
    int estimate = kTextEstimateStart;
    while (_sDeviceConfigItemInfo *item = currentItem(tree, position)) {
        estimate += textReplyEstimate(*item);
        // Leaves before advance, so this item opens the next batch. Four SELT_TWO_CHAR items reach
        // 5 + 4 * 12 = 53; a fifth would make 65 and has to wait.
        if (estimate > kTextEstimateLimit && !batch.items.isEmpty())
            break;
        text += item->cmd.toLatin1() + "?,";
        batch.items.append(item);
        advance(position);
        // Over the limit here means the batch's first item. It is already taken and passed, so the
        // walk moves on even then.
        if (estimate > kTextEstimateLimit)
            break;
    }
    if (!batch.items.isEmpty()) {
        text.chop(1);
        batch.command = text + "}";
    }
    return batch;
}

QByteArray stxQuery(const QByteArray &code)
{
    return QByteArray(1, char(kStx)) + code + '?' + QByteArray(1, char(kEtx));
}

QByteArray frameQuery(const QByteArray &code)
{
    QByteArray frame;
    frame.append(char(kFrameStart)).append(char(kFrameReadParameter)).append(char(5)).append(char(0));
    // Code bytes after the fourth are dropped and missing ones become zero, which keeps the part
    // under the checksum at nine bytes: four of header, four of code and the question mark.
    for (int i = 0; i < 4; ++i)
        frame.append(i < code.size() ? code.at(i) : '\0');
    frame.append('?');
    // Taken before the checksum and end byte are appended. A result of 0x1234 goes out as 34 12,
    // then the end byte.
    const uint16_t crc = yvCheck_crc16Xmodem(reinterpret_cast<const uint8_t *>(frame.constData()), 9);
    frame.append(char(crc & 0xFF)).append(char(crc >> 8)).append(char(kFrameEnd));
    return frame;
}

// The device block of the item takes the value of its kind.
static void storeDecodedValue(_sDeviceConfigItemInfo *item, const ItemReplyValue &value, int protocolKind);

bool newValueDiffers(const _sDeviceConfigItemInfo &item)
{
    if (item.kind == SELT_ONE_CHAR)
        return item.newValue.charCode != item.deviceValue.charCode;
    // The custom keys: the pending bytes against the bytes the device
    // keeps.
    if (item.kind == CUSTOMFOUR)
        return !customkeys::sameValue(item.newValue.bytes, item.deviceValue.bytes);
    // CUSTOMFOUR has to be handled before this test, or a pending keys change would count as
    // different even when the device already holds it.
    if (item.kind > SELT)
        return true;
    return !tablerows::sameValue(item, item.newValue, item.deviceValue);
}

void settleNotRead(_sDeviceConfigItemInfo *item, deviceknowledge::Outcome outcome)
{
    // Both this and the edits are taken before settle, which may turn the item unknown and so
    // remove the keys the edits are measured against.
    const bool knew = deviceValueKnown(*item);
    // The bytes the user set, against the keys read before.
    const QByteArray edits =
        item->kind == CUSTOMFOUR && item->changed ? customkeys::userEdits(*item) : QByteArray();
    deviceknowledge::settle(*item, deviceknowledge::Exchange::Read, outcome);
    // Acts only on the step from known to unknown; a further failed read leaves the pending bytes
    // alone.
    if (item->kind == CUSTOMFOUR && knew && !deviceValueKnown(*item))
        customkeys::keepEditsOverUnknown(*item, edits);
}

void settleChangedAfterRead(_sDeviceConfigItemInfo *item)
{
    // Clears the flag but never sets it: an unchanged item whose new value differs from the value
    // read stays unchanged.
    if (item->changed && !newValueDiffers(*item))
        item->changed = 0;
}

void storeDecoded(_sDeviceConfigItemInfo *item, const ItemReplyValue &value, int protocolKind)
{
    storeDecodedValue(item, value, protocolKind);
    settleChangedAfterRead(item);
}

// The edits are worked out first because they are measured against the device bytes that the
// CUSTOMFOUR case overwrites.
static void storeDecodedValue(_sDeviceConfigItemInfo *item, const ItemReplyValue &value, int protocolKind)
{
    // The bytes of a pending keys change that are the user's.
    const QByteArray keysEdits =
        item->kind == CUSTOMFOUR && item->changed ? customkeys::userEdits(*item) : QByteArray();
    // What follows is the device's value: the answer was matched by the
    // item's code.
    deviceknowledge::settle(*item, deviceknowledge::Exchange::Read, deviceknowledge::Outcome::Answered);
    ConfigItemValue &device = item->deviceValue;
    switch (item->kind) {
    case RADIO:
        device.on = value.number != 0 ? 1 : 0;
        break;
    case SELT_TWO_CHAR:
        device.charCode = uint16_t(value.number & 0xFFFF);
        break;
    case SELT_ONE_CHAR:
        break;
    case EDIT_NUM:
        device.number = value.number;
        break;
    case EDIT_CHAR:
        device.setText(value.bytes, device.maxLength);
        break;
    case SELT:
        if (item->defaultValue.valueType == SELT_VALUE_TEXT) {
            // The bytes "AB" followed by zeros give the text "AB"; without a zero byte the whole
            // value is used.
            const int end = value.bytes.indexOf('\0');
            device.selectedText = QString::fromLatin1(end < 0 ? value.bytes : value.bytes.left(end));
        } else {
            device.selected = int32_t(value.number);
        }
        break;
    case CUSTOMONE:
    case CUSTOMTWO:
    case CUSTOMTHREE:
    case CUSTOMFIVE:
        // With another protocol the raw reply stays as it was, although the item already counts as
        // known.
        if (protocolKind == 2)
            item->storeRawReply(value.bytes.constData(), uint32_t(value.bytes.size()), value.cut);
        break;
    case CUSTOMFOUR:
        if (protocolKind == 4) {
            item->storeRawReply(value.bytes.constData(), uint32_t(value.bytes.size()));
            // The keys the device keeps; without a pending change they are
            // also the keys the page shows. A pending change keeps only the
            // bytes the user set: a key the device changed meanwhile (its
            // own keys, another program) is taken as read, so that WRITE
            // does not put the old one back. The read then settles the flag.
            device.bytes = customkeys::replyBytes(item->rawReply, item->rawReplyLength);
            if (!item->changed) {
                item->newValue.bytes = device.bytes;
            } else {
                item->newValue.bytes = customkeys::overlay(item->newValue.bytes, keysEdits, device.bytes);
                // The command text is derived from the key bytes, so it must be rebuilt after the
                // overlay or it would still carry the old keys.
                item->newValue.keyCommand = customkeys::keyCommand(item->newValue.bytes);
                // The pending bytes now lie over keys really read, so the separate record of edits
                // is dropped.
                item->newValue.keysEdited.clear();
            }
        }
        break;
    default:
        break;
    }
}

bool textNodeRefuses(const CommandNode &node)
{
    // The flag matters only for kCmdReplyAck; kCmdQuery refuses whatever the flag says.
    return (node.status == kCmdReplyAck && node.ackFlag == 0) || node.status == kCmdQuery;
}

bool textAnswerRefuses(const yvList *reply, uint32_t code)
{
    for (const yvListNode *n = reply ? yvList_head(reply) : nullptr; n; n = yvList_next(n)) {
        const CommandNode *node = static_cast<const CommandNode *>(n);
        // One refusing node is enough, even if another node of the same code carries a value. A
        // null reply refuses nothing.
        if (node->codeValue == code && textNodeRefuses(*node))
            return true;
    }
    return false;
}

bool textNodeCarriesValue(const CommandNode &node)
{
    return (node.status == kCmdValue || node.status == kCmdReplyValue) && node.valueKind != kCmdValueNone;
}

// Pairs come in the order of the answer, hence the index: asked for A, B and answered B, A, the
// result is index 1, then 0. The nodes still belong to the reply, so the pairs must not outlive
// it.
QVector<TextAnswerPair> pairTextAnswer(const QVector<const _sDeviceConfigItemInfo *> &items,
                                       const yvList *reply)
{
    QVector<TextAnswerPair> pairs;
    QVector<bool> paired(items.size(), false);
    for (const yvListNode *n = reply ? yvList_head(reply) : nullptr; n; n = yvList_next(n)) {
        const CommandNode *node = static_cast<const CommandNode *>(n);
        // Bare acknowledgements are not skipped, so a pair alone does not prove that a value came.
        if (textNodeRefuses(*node))
            continue;
        for (int i = 0; i < items.size(); ++i) {
            // The paired mark lets a code asked for twice take two nodes, one for each item; a
            // third node with that code finds no item and is dropped.
            if (!paired[i] && items[i] && items[i]->code == node->codeValue) {
                paired[i] = true;
                pairs.append({i, node});
                break;
            }
        }
    }
    return pairs;
}

bool storeTextAnswer(_sDeviceConfigItemInfo *item, const CommandNode *node)
{
    ItemReplyValue value;
    // Decoding fills a local value, so a failure returns before the item is touched. The null test
    // comes first because the decoder's arguments read the item.
    if (!item || !yvCmd_decodeTextValue(node, item->kind, item->defaultValue.valueType, &value))
        return false;
    storeDecoded(item, value, 1);
    return true;
}

bool storeStxAnswer(_sDeviceConfigItemInfo *item, const StxReply *reply)
{
    ItemReplyValue value;
    if (!item || !yvCmd_decodeStxValue(reply, item->kind, item->defaultValue.valueType, &value))
        return false;
    storeDecoded(item, value, 2);
    return true;
}

bool storeBinaryAnswer(_sDeviceConfigItemInfo *item, const BinaryReply *reply)
{
    ItemReplyValue value;
    if (!item || !yvCmd_decodeBinaryValue(reply, item->kind, item->defaultValue.valueType, &value))
        return false;
    storeDecoded(item, value, 4);
    return true;
}

const QStringList *longTextIds(const QString &code)
{
    // Built on the first call and kept for the whole run, so the returned pointers stay valid.
    // Only the first id of a list identifies its text; a later id gives null.
    static const QStringList first = textCommandIdsFirst();
    static const QStringList second = textCommandIdsSecond();
    if (code == first.first())
        return &first;
    if (code == second.first())
        return &second;
    return nullptr;
}

int longTextCharacter(const StxReply *reply)
{
    if (!reply || reply->ok != 1 || reply->commandKind != 1)
        return -1;
    const int32_t n = reply->number();
    // Zero is a valid character here, so callers must test for a negative result to find the end.
    return n >= 0 && n < 255 ? int(n) : -1;
}

} // namespace readplan
