/*
 * Builds the text of one configuration barcode from the changed items of a single protocol kind.
 * generateSetCodeText filters the items, lets entryOf encode each remaining one as code and value,
 * and puts a separator after every entry. The closing switch then adds the prefix, ending and, for
 * text devices, the checksum that the protocol kind needs. Value encoding largely follows the
 * write commands, but binary entries differ where a barcode text needs separators.
 */
#include "device/generator/setcode_text.h"

#include "core/logger.h"
#include "device/checksum.h"
#include "device/generator/command_list.h"
#include "device/generator/value_text.h"
#include "device/protocol_kind.h"

using namespace devicegen;

namespace {

// The entry of one item, or false when the item cannot be encoded. For the
// long texts of kind 2 the entry is several id entries joined by ";".
bool entryOf(const _sDeviceConfigItemInfo &item, int protocolKind, QByteArray *entry)
{
    const ConfigItemValue &v = item.newValue;
    const QByteArray code = codeBytes(item);
    if (item.kind == SELT && seltValueType(item) == SELT_VALUE_TEXT && !seltTextIsPlain(v.selectedText)) {
        YV_LOG(2, "%s: text value holds characters that delimit settings, left out of the setting code",
               code.constData());
        return false;
    }
    QByteArray value;
    switch (item.kind) {
    case RADIO:
        // Binary devices get "1" or "0" here too, while their write frame carries the stored
        // number.
        value = v.on ? "1" : "0";
        break;
    case SELT_TWO_CHAR:
        if (protocolKind == kProtocolText)
            value = twoCharText(v.charCode);
        break;
    case EDIT_NUM:
        value = QByteArray::number(v.number);
        break;
    case EDIT_CHAR:
        if (protocolKind != kProtocolStx) {
            // Binary entries are escaped as well, unlike the raw bytes of a write frame: entries
            // are split at ";", so a ";" inside the text has to appear as "\3B".
            value = editCharText(v);
        } else if (const QStringList *ids = longTextIds(code)) {
            // The id entries are joined by the same ";" that separates items, and the caller adds
            // the last one. The text "AB" becomes "2572A065;2582A066;2592A255", where 255 marks
            // the end.
            QByteArray joined;
            for (const QByteArray &e : longTextEntries(*ids, v))
                joined += (joined.isEmpty() ? QByteArray() : QByteArray(";")) + e;
            *entry = joined;
            return true;
        }
        break;
    case SELT:
        if (protocolKind == kProtocolBinary) {
            if (seltValueType(item) == SELT_VALUE_TEXT)
                value = "=" + v.selectedText.toLatin1();
            else
                value = QByteArray::number(uint32_t(v.selected));
        } else {
            value = seltValueText(item);
        }
        break;
    case CUSTOMFOUR:
        if (protocolKind == kProtocolBinary && !keyCommandValue(v.keyCommand, &value)) {
            YV_LOG(2, "Custom keys %s: key command of %d bytes is too short, left out of the setting code",
                   code.constData(), int(v.keyCommand.size()));
            return false;
        }
        break;
    default:
        break;
    }
    *entry = code + value;
    return true;
}

} // namespace

QByteArray generateSetCodeText(const QVector<_sDeviceConfigItemInfo *> &items, int protocolKind,
                               QVector<const _sDeviceConfigItemInfo *> *refused)
{
    if (protocolKind != kProtocolText && protocolKind != kProtocolStx && protocolKind != kProtocolBinary) {
        YV_LOG(2, "Unknown protocol kind %d, no setting code", protocolKind);
        return QByteArray();
    }
    const char separator = protocolKind == kProtocolText ? ',' : ';';
    QByteArray text;
    for (const _sDeviceConfigItemInfo *item : items) {
        if (!item) {
            YV_LOG(2, "Null item left out of the setting code");
            if (refused)
                refused->append(item);
            continue;
        }
        // These items are skipped on purpose without a log entry or a place in refused, so a
        // caller cannot learn of them from refused; binary codes keep them.
        if (protocolKind != kProtocolBinary && item->cmd.contains(QLatin1String("RBB")))
            continue;
        QByteArray entry;
        // Must come before entryOf, whose unmatched kinds would yield the bare code as if it were
        // a complete entry.
        if (!carriesValue(ValueForm::SettingCode, protocolKind, *item)) {
            YV_LOG(2, "%s: no setting code of protocol kind %d carries its value, left out of the setting code",
                   codeBytes(*item).constData(), protocolKind);
            if (refused)
                refused->append(item);
            continue;
        }
        if (!entryOf(*item, protocolKind, &entry)) {
            if (refused)
                refused->append(item);
            continue;
        }
        text += entry;
        text += separator;
    }

    switch (protocolKind) {
    case kProtocolBinary:
        // "^^" and the entries each followed by ";"; the last character (the
        // final ";", or the second "^" of an empty list) gives way to "^".
        text.prepend("^^");
        // "^^A1;B2;" becomes "^^A1;B2^", and an empty list gives "^^".
        text.chop(1);
        return text + "^";
    case kProtocolText: {
        if (text.isEmpty())
            return QByteArray();
        text.chop(1);
        // Added before the checksum is taken, because the CRC covers "YV:" and the entries but
        // neither the "{" nor the "|".
        text.prepend("YV:");
        const uint16_t crc = yvCheck_crc16Reflected(reinterpret_cast<const uint8_t *>(text.constData()),
                                                    uint32_t(text.size()));
        // The padding keeps the checksum at four digits: 0x3A is written "003A".
        return "{" + text + "|" + QByteArray::number(crc, 16).toUpper().rightJustified(4, '0') + "}";
    }
    default:
        if (text.isEmpty())
            return QByteArray();
        // The trailing ";" stays in this form, so nothing is chopped.
        return "^3^3999991" + text;
    }
}
