/*
 * Turns changed settings into commands ready to send, walking the items once and choosing a text,
 * STX/ETX or binary form by each item's protocol kind. Null items, selection texts with delimiters
 * and values without a form are turned away first, so the builders in the unnamed namespace meet
 * only value kinds they can encode. STX/ETX and binary commands are appended at once, while text
 * elements gather in one open frame that is closed when full or after the last item. carriesValue
 * is shared with the setting-code generator, so both refuse items by the same table.
 */
#include "device/generator/command_list.h"

#include "core/logger.h"
#include "device/generator/value_text.h"
#include "device/protocol_kind.h"
#include "device/stx_reply.h"

using namespace devicegen;

namespace {

// A text frame: "{YV:" + elements + "}". Elements are added while the frame,
// before its comma, stays within 55 characters, so that a frame with its
// commas and braces is at most 57 characters long.
const QByteArray kTextFrameStart = QByteArrayLiteral("{YV:");
constexpr int kTextFrameFill = 55;
constexpr int kMaxBinaryPayload = 0xFFFF;

// The element of a text command: code and value text.
QByteArray textElement(const _sDeviceConfigItemInfo &item)
{
    const ConfigItemValue &v = item.newValue;
    QByteArray element = codeBytes(item);
    switch (item.kind) {
    case RADIO:
        element += v.on ? "1" : "0";
        break;
    case SELT_TWO_CHAR:
        element += twoCharText(v.charCode);
        break;
    case EDIT_NUM:
        element += QByteArray::number(v.number);
        break;
    case EDIT_CHAR:
        element += editCharText(v);
        break;
    case SELT:
        element += seltValueText(item);
        break;
    // Other kinds would leave the bare code here; generateCommandList refuses them through
    // carriesValue before calling, so a kind added there needs a case here too.
    default:
        break;
    }
    return element;
}

QByteArray stxCommand(const QByteArray &body)
{
    QByteArray command;
    command.reserve(body.size() + 2);
    command.append(char(kStx));
    command.append(body);
    command.append(char(kEtx));
    return command;
}

// The STX/ETX commands of one item.
QVector<QByteArray> stxCommands(const _sDeviceConfigItemInfo &item)
{
    const ConfigItemValue &v = item.newValue;
    const QByteArray code = codeBytes(item);
    QVector<QByteArray> out;
    switch (item.kind) {
    case RADIO:
        out.append(stxCommand(code + (v.on ? "1" : "0")));
        break;
    case EDIT_NUM:
        out.append(stxCommand(code + QByteArray::number(v.number)));
        break;
    case SELT:
        out.append(stxCommand(code + seltValueText(item)));
        break;
    case EDIT_CHAR: {
        YV_LOG(3, "%d", int(v.textLength));
        const QStringList *ids = longTextIds(code);
        // A null list means the code is not one of the long texts. carriesValue makes the same
        // lookup, so generateCommandList refuses such an item before it gets here.
        if (!ids) {
            out.append(stxCommand(code));
            break;
        }
        for (const QByteArray &entry : longTextEntries(*ids, v))
            out.append(stxCommand(entry));
        break;
    }
    case CUSTOMONE:
    case CUSTOMTWO:
        // customValuePieces returns one empty piece for empty bytes, which would become a bare STX
        // ETX pair. Skipping it leaves the list empty, and generateCommandList takes that as a
        // refusal.
        if (!v.bytes.isEmpty())
            for (const QByteArray &piece : customValuePieces(item.kind, v.bytes))
                out.append(stxCommand(piece));
        break;
    default:
        out.append(stxCommand(code));
        break;
    }
    return out;
}

// The payload of a kind-4 write frame, or false when the item cannot be
// written that way.
bool binaryPayload(const _sDeviceConfigItemInfo &item, QByteArray *payload)
{
    const ConfigItemValue &v = item.newValue;
    QByteArray value;
    switch (item.kind) {
    case RADIO:
        // The number is written as stored, whereas the text and STX/ETX forms reduce every
        // non-zero value to 1.
        value = QByteArray::number(v.on);
        break;
    case EDIT_NUM:
        value = QByteArray::number(v.number);
        break;
    case EDIT_CHAR:
        // Raw bytes: the frame carries its own length, nothing needs escaping.
        value = "=" + v.textBytes();
        break;
    case SELT:
        // Unlike the text form, a text selection gets a leading "=" here, and numbers stay decimal
        // whatever the value type: a selection of 26 with the hexadecimal type is "26" here but
        // "1a" in a text command.
        if (seltValueType(item) == SELT_VALUE_TEXT)
            value = "=" + v.selectedText.toLatin1();
        else
            value = QByteArray::number(uint32_t(v.selected));
        break;
    case CUSTOMFOUR:
        if (!keyCommandValue(v.keyCommand, &value)) {
            YV_LOG(2, "Custom keys %s: key command of %d bytes is too short, not written",
                   codeBytes(item).constData(), int(v.keyCommand.size()));
            return false;
        }
        break;
    default:
        break;
    }
    *payload = codeBytes(item) + value;
    // The limit applies to code and value together, because the frame's 16-bit length counts both.
    // On false the payload may already be filled, so the caller must go by the result alone.
    if (payload->size() > kMaxBinaryPayload) {
        YV_LOG(2, "%s: payload of %d bytes does not fit a frame, not written", codeBytes(item).constData(),
               int(payload->size()));
        return false;
    }
    return true;
}

} // namespace

QList<QByteArray> customValuePieces(int kind, const QByteArray &bytes)
{
    if (kind == CUSTOMTWO) {
        // The template tag is looked for only behind a leading command tag; -1 stands for both "no
        // command tag" and "no template", and either way the value stays whole.
        const int cut = bytes.startsWith(kOcrCommandTag) ? bytes.indexOf(kOcrTemplateTag) : -1;
        if (cut > 0)
            return {bytes.left(cut), bytes.mid(cut)};
    } else if (kind == CUSTOMONE && bytes.startsWith(kDataEditRuleTag)) {
        QList<QByteArray> rules;
        int from = 0;
        // Searching from from + 1 steps past the tag that starts the current rule, and the -1 of a
        // failed search ends the loop. With "^3^3999992A^3^3999992B" the second tag is found at
        // 11, so bytes 0 to 10 form the first piece and the line after the loop adds the rest from
        // 11.
        for (int next; (next = bytes.indexOf(kDataEditRuleTag, from + 1)) > 0; from = next)
            rules << bytes.mid(from, next - from);
        rules << bytes.mid(from);
        return rules;
    }
    return {bytes};
}

bool carriesValue(ValueForm form, int protocolKind, const _sDeviceConfigItemInfo &item)
{
    switch (protocolKind) {
    case kProtocolText:
        return item.kind == RADIO || item.kind == SELT_TWO_CHAR || item.kind == EDIT_NUM || item.kind == EDIT_CHAR ||
               item.kind == SELT;
    case kProtocolStx:
        // Custom bytes are complete command texts, so they count only for write commands; for a
        // setting code the test below yields false for them.
        if (form == ValueForm::Command && (item.kind == CUSTOMONE || item.kind == CUSTOMTWO))
            return true;
        return item.kind == RADIO || item.kind == EDIT_NUM || item.kind == SELT ||
               (item.kind == EDIT_CHAR && longTextIds(codeBytes(item)));
    case kProtocolBinary:
        return item.kind == RADIO || item.kind == EDIT_NUM || item.kind == EDIT_CHAR || item.kind == SELT ||
               item.kind == CUSTOMFOUR;
    default:
        return false;
    }
}

bool generateCommandList(const QVector<KindedConfigItem> &items, QVector<GeneratedCommand> &commands,
                         QVector<const _sDeviceConfigItemInfo *> *refused)
{
    // Only commands is emptied; refused keeps what the caller already had in it and is appended
    // to, possibly with a null pointer for a null item.
    commands.clear();
    bool all = true;
    auto refuse = [&](const _sDeviceConfigItemInfo *item) {
        all = false;
        if (refused)
            refused->append(item);
    };

    QByteArray frame = kTextFrameStart;
    // Each element brings its own comma, so a closed frame ends in ",}". Resetting to the start
    // text lets the size tests below tell an empty frame from a filled one.
    auto closeFrame = [&]() {
        frame.append('}');
        commands.append({kProtocolText, frame});
        frame = kTextFrameStart;
    };

    for (const KindedConfigItem &element : items) {
        const _sDeviceConfigItemInfo *item = element.item;
        if (!item) {
            YV_LOG(2, "Null item of protocol kind %d, not written", int(element.protocolKind));
            refuse(item);
            continue;
        }
        // Tested before the protocol kind is looked at, since a text selection is copied unescaped
        // into every form and a delimiter in it would split or end the command early.
        if (item->kind == SELT && seltValueType(*item) == SELT_VALUE_TEXT &&
            !seltTextIsPlain(item->newValue.selectedText)) {
            YV_LOG(2, "%s: text value holds characters that delimit commands, not written",
                   codeBytes(*item).constData());
            refuse(item);
            continue;
        }
        // carriesValue is also false for unknown protocol kinds; leaving them out here lets the
        // switch's default log the real reason.
        const bool knownKind = element.protocolKind == kProtocolText || element.protocolKind == kProtocolStx ||
                               element.protocolKind == kProtocolBinary;
        if (knownKind && !carriesValue(ValueForm::Command, element.protocolKind, *item)) {
            YV_LOG(2, "%s: no command of protocol kind %d carries its value, not written",
                   codeBytes(*item).constData(), int(element.protocolKind));
            refuse(item);
            continue;
        }
        switch (element.protocolKind) {
        case kProtocolText: {
            const QByteArray text = textElement(*item);
            // The sum leaves out the new comma and the closing brace. With three elements of 20
            // characters the frame grows from 4 to 25 and then 46; the third would make 66, so the
            // frame is closed at 47 characters and the element starts a new one.
            if (frame.size() + text.size() <= kTextFrameFill) {
                frame += text + ",";
            } else if (kTextFrameStart.size() + text.size() <= kTextFrameFill) {
                closeFrame();
                frame += text + ",";
            } else {
                // Fits into no frame of the usual size: a frame of its own.
                YV_LOG(2, "%s: element of %d characters sent in a frame of its own",
                       codeBytes(*item).constData(), int(text.size()));
                // Earlier elements go out first to keep the order of the text settings; without
                // the size test an empty "{YV:}" would be sent when nothing is waiting.
                if (frame.size() > kTextFrameStart.size())
                    closeFrame();
                frame += text + ",";
                // Closed at once, so that no later element joins the oversized frame.
                closeFrame();
            }
            break;
        }
        case kProtocolStx: {
            const QVector<QByteArray> stxList = stxCommands(*item);
            if (stxList.isEmpty()) {
                // Custom bytes that are empty: there is nothing to send.
                YV_LOG(2, "%s: no bytes to send, not written", codeBytes(*item).constData());
                refuse(item);
                break;
            }
            // One item may give several commands. They are appended while a text frame may still
            // be open, so they can precede text settings that came earlier in the list.
            for (const QByteArray &command : stxList)
                commands.append({kProtocolStx, command});
            break;
        }
        case kProtocolBinary: {
            QByteArray payload;
            if (!binaryPayload(*item, &payload)) {
                refuse(item);
                break;
            }
            commands.append({kProtocolBinary,
                             yvCmd_buildBinaryFrame(kFrameWriteParameter,
                                                    reinterpret_cast<const uint8_t *>(payload.constData()),
                                                    uint32_t(payload.size()))});
            break;
        }
        default:
            YV_LOG(2, "%s: unknown protocol kind %d, not written", codeBytes(*item).constData(),
                   int(element.protocolKind));
            refuse(item);
            break;
        }
    }
    // Sends the elements still waiting; without this the last text settings would be lost though
    // the call returned true.
    if (frame.size() > kTextFrameStart.size())
        closeFrame();
    return all;
}

QStringList textCommandIdsFirst()
{
    // The position in the list is the position of the byte in the long text, so the order must
    // stay as it is. The ids do not run on evenly: 25B2A is followed by 2622A.
    static const QStringList ids = {"2572A", "2582A", "2592A", "25A2A", "25B2A",
                                    "2622A", "2632A", "2642A", "2652A", "2662A"};
    return ids;
}

QStringList textCommandIdsSecond()
{
    // Same rule as the first list: the entry's place selects the byte it carries, and there must
    // be ten.
    static const QStringList ids = {"2672A", "2682A", "2692A", "26A2A", "26B2A",
                                    "2722A", "2732A", "2742A", "2752A", "2762A"};
    return ids;
}
