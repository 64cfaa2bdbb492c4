/*
 * Picks the configuration items a changed-parameter table lists and turns their value blocks into
 * cell text. collect walks the trees and asks isListed about each item; rowOf then builds the row
 * of an item that passed. Both get the device value from deviceValueShown, where a null pointer
 * means that the value is not known. The item's kind decides which member of a value block is
 * compared and printed.
 */
#include "controls/table_rows.h"

#include "controls/item_rules.h"
#include "device/escape.h"

namespace tablerows {

Mode modeForTitle(const QString &title)
{
    // Another spelling, case or a translated title falls back to NotDefault, so callers must pass
    // the untranslated text.
    return title == QLatin1String(kModifiedTitle) ? Modified : NotDefault;
}

namespace {

bool isListedKind(int kind)
{
    // sameValue and blockText have a case for each of these kinds. A kind added here alone would
    // compare as equal whatever its values and show empty cells.
    return kind == RADIO || kind == SELT_TWO_CHAR || kind == EDIT_NUM || kind == EDIT_CHAR || kind == SELT;
}

} // namespace

bool sameValue(const _sDeviceConfigItemInfo &item, const ConfigItemValue &a, const ConfigItemValue &b)
{
    switch (item.kind) {
    case RADIO:
        return a.on == b.on;
    case SELT_TWO_CHAR:
        return a.charCode == b.charCode;
    case EDIT_NUM:
        return a.number == b.number;
    case EDIT_CHAR:
        return itemrules::sameText(a.textBytes(), b);
    case SELT:
        // The default block decides how the list is compared, whichever blocks a and b are. The
        // casts limit the comparison of numbers to their low 32 bits.
        return itemrules::isTextList(item.defaultValue) ? a.selectedText == b.selectedText
                                                         : uint32_t(a.selected) == uint32_t(b.selected);
    default:
        return true;
    }
}

QString blockText(const _sDeviceConfigItemInfo &item, const ConfigItemValue &block)
{
    switch (item.kind) {
    case RADIO:
        return block.on ? QStringLiteral("Enable") : QStringLiteral("Disable");
    case SELT_TWO_CHAR:
        return QStringLiteral("0x") + QString::number(block.charCode, 16);
    case EDIT_NUM:
        return QString::number(block.number);
    case EDIT_CHAR:
        // Escaped text is printable ASCII only.
        return QString::fromLatin1(yvCmd_escape(block.textBytes()));
    case SELT: {
        // Both spellings are translation keys of their own.
        const int index = itemrules::entryIndex(item.defaultValue, block);
        // A negative index means the list has no entry for the block's value, so it must not reach
        // at().
        if (index >= 0)
            return itemrules::listEntries(item.defaultValue).at(index).name;
        return itemrules::isTextList(item.defaultValue) ? QStringLiteral("Unknow") : QStringLiteral("Unkonw");
    }
    default:
        return QString();
    }
}

bool isListed(const _sDeviceConfigItemInfo &item, Mode mode, bool readsDevice)
{
    if (!isListedKind(item.kind))
        return false;
    const ConfigItemValue *device = deviceValueShown(item, readsDevice);
    // Every change a write will send is listed, also that of an item the
    // editor does not show (a loaded file can change it); a write sends no
    // identity item.
    if (mode == Modified)
        return item.changed && !isIdentityItem(item) && (!device || !sameValue(item, item.newValue, *device));
    if (!item.visible)
        return false;
    if (!device)
        return true;
    // A pending change hides the device value here. With default 5, device value 7 and a pending
    // 5, this mode drops the item, while Modified still lists it because 5 differs from 7.
    const ConfigItemValue &current = item.changed ? item.newValue : *device;
    return !sameValue(item, current, item.defaultValue);
}

Row rowOf(const _sDeviceConfigItemInfo &item, bool readsDevice)
{
    const QString notRead = QString::fromLatin1(kNotReadText);
    const ConfigItemValue *device = deviceValueShown(item, readsDevice);
    // The initializers follow the order of Row's fields; swapping two of the strings would still
    // compile. The row keeps the item's address, so the record must outlive it.
    return Row{item.name,
               !device && !item.changed ? notRead : blockText(item, itemrules::valueInEffect(item)),
               device ? blockText(item, *device) : notRead,
               blockText(item, item.defaultValue),
               item.cmd,
               &item};
}

QVector<Row> collect(const QVector<const ConfigItemTree *> &trees, Mode mode, bool readsDevice)
{
    QVector<Row> rows;
    for (const ConfigItemTree *tree : trees) {
        if (!tree)
            continue;
        for (const ConfigGroup *group : *tree) {
            if (!group)
                continue;
            for (const ConfigSubGroup *sub : group->subgroups) {
                if (!sub)
                    continue;
                for (const _sDeviceConfigItemInfo *item : sub->items) {
                    if (item && isListed(*item, mode, readsDevice))
                        rows.append(rowOf(*item, readsDevice));
                }
            }
        }
    }
    return rows;
}

} // namespace tablerows
