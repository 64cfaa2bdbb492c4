#include "controls/table_rows.h"

#include "device/escape.h"

namespace tablerows {

Mode modeForTitle(const QString &title)
{
    return title == QLatin1String(kModifiedTitle) ? Modified : NotDefault;
}

namespace {

bool isTextList(const _sDeviceConfigItemInfo &item)
{
    return item.defaultValue.valueType == SELT_VALUE_TEXT;
}

bool isListedKind(int kind)
{
    return kind == RADIO || kind == SELT_TWO_CHAR || kind == EDIT_NUM || kind == EDIT_CHAR || kind == SELT;
}

// The value a page shows: the new block while changed, else the reference.
const ConfigItemValue &inEffect(const _sDeviceConfigItemInfo &item)
{
    return item.changed ? item.newValue : item.reference();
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
        return a.textBytes() == b.textBytes();
    case SELT:
        return isTextList(item) ? a.selectedText == b.selectedText : uint32_t(a.selected) == uint32_t(b.selected);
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
    case SELT:
        if (isTextList(item)) {
            for (const _sDeviceConfigItemChildInfo &entry : item.defaultValue.textList) {
                if (entry.textValue == block.selectedText)
                    return entry.name;
            }
            return QStringLiteral("Unknow");
        }
        for (const _sDeviceConfigItemChildInfo &entry : item.defaultValue.numberList) {
            if (entry.value == uint32_t(block.selected))
                return entry.name;
        }
        return QStringLiteral("Unkonw");
    default:
        return QString();
    }
}

bool isListed(const _sDeviceConfigItemInfo &item, Mode mode)
{
    if (!item.visible || !isListedKind(item.kind))
        return false;
    if (mode == Modified)
        return item.changed && !sameValue(item, item.newValue, item.deviceValue);
    const ConfigItemValue &current = item.changed ? item.newValue : item.deviceValue;
    return !sameValue(item, current, item.defaultValue);
}

Row rowOf(const _sDeviceConfigItemInfo &item)
{
    return Row{item.name, blockText(item, inEffect(item)), blockText(item, item.deviceValue),
               blockText(item, item.defaultValue), item.cmd};
}

QVector<Row> collect(const QVector<const ConfigItemTree *> &trees, Mode mode)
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
                    if (item && isListed(*item, mode))
                        rows.append(rowOf(*item));
                }
            }
        }
    }
    return rows;
}

} // namespace tablerows
