/*
 * Builds configuration item records for tests and holds them in flat lists or in trees of groups
 * and subgroups. Each builder in `items` goes through the same three steps: `make()` creates the
 * record with its flags, the builder fills the default block, and `finish()` copies that block to
 * the device block. `deviceAnswer()` then moves a record to the state after a device read, which
 * changes the block `referenceOf()` picks. `ItemSet` keeps its records in smart pointers, while
 * `ItemTree` takes over raw pointers and frees them in its destructor.
 */
#include "itembuilders.h"

#include "core/model/analysis_json.h"

namespace testsupport {

namespace {

ItemPtr make(const QString &name, int kind, const QString &tip)
{
    ItemPtr item(new _sDeviceConfigItemInfo);
    item->name = name;
    item->kind = kind;
    item->tip = tip;
    // While this flag is set, `referenceOf()` returns the default block; `deviceAnswer()` clears
    // it.
    item->deviceValueUnknown = 1;
    item->changed = 0;
    return item;
}

// The readers start the device block as a copy of the default block.
ItemPtr finish(ItemPtr item)
{
    // Must come after the last write to the default block: a field set later would be missing from
    // the device block.
    item->deviceValue = item->defaultValue;
    return item;
}

} // namespace

namespace items {

ItemPtr radio(const QString &name, bool on, bool reverse, const QString &tip)
{
    ItemPtr item = make(name, RADIO, tip);
    item->defaultValue.on = on ? 1 : 0;
    item->defaultValue.reverse = reverse ? 1 : 0;
    return finish(std::move(item));
}

ItemPtr twoChar(const QString &name, uint16_t codes, const QString &tip)
{
    ItemPtr item = make(name, SELT_TWO_CHAR, tip);
    item->defaultValue.charCode = codes;
    return finish(std::move(item));
}

ItemPtr oneChar(const QString &name, uint8_t code, const QString &tip)
{
    ItemPtr item = make(name, SELT_ONE_CHAR, tip);
    item->defaultValue.charCode = code;
    return finish(std::move(item));
}

ItemPtr number(const QString &name, uint32_t value, uint32_t min, uint32_t max, const QString &tip)
{
    ItemPtr item = make(name, EDIT_NUM, tip);
    // Value and limits are stored unchecked, so a test can also build a record whose value lies
    // outside its range.
    item->defaultValue.number = value;
    item->defaultValue.min = min;
    item->defaultValue.max = max;
    return finish(std::move(item));
}

ItemPtr text(const QString &name, const QByteArray &bytes, uint32_t maxLength, bool allowEmpty, const QString &tip)
{
    ItemPtr item = make(name, EDIT_CHAR, tip);
    // A length above the capacity is lowered to it, not refused. This has to be set before
    // `setText()` below, which takes the lowered limit.
    item->defaultValue.maxLength = std::min(maxLength, ConfigItemValue::kTextCapacity);
    item->defaultValue.allowEmpty = allowEmpty ? 1 : 0;
    item->defaultValue.setText(bytes, item->defaultValue.maxLength);
    return finish(std::move(item));
}

ItemPtr numberList(const QString &name, uint32_t selected, const QVector<QPair<QString, uint32_t>> &entries,
                   const QString &tip, int valueType)
{
    ItemPtr item = make(name, SELT, tip);
    item->defaultValue.valueType = valueType;
    // The selection is not checked against the entries, so a record may select a number that no
    // entry has.
    item->defaultValue.selected = int32_t(selected);
    for (const auto &entry : entries) {
        _sDeviceConfigItemChildInfo child;
        child.name = entry.first;
        child.value = entry.second;
        item->defaultValue.numberList.append(child);
    }
    return finish(std::move(item));
}

ItemPtr textList(const QString &name, const QString &selected, const QVector<QPair<QString, QString>> &entries,
                 const QString &tip)
{
    ItemPtr item = make(name, SELT, tip);
    item->defaultValue.valueType = SELT_VALUE_TEXT;
    item->defaultValue.selectedText = selected;
    for (const auto &entry : entries) {
        _sDeviceConfigItemChildInfo child;
        child.name = entry.first;
        child.textValue = entry.second;
        item->defaultValue.textList.append(child);
    }
    return finish(std::move(item));
}

ItemPtr custom(const QString &name, int kind)
{
    return finish(make(name, kind, QString()));
}

ItemPtr ofKind(int kind, const QString &name)
{
    // Without a name the record is called after its kind.
    const QString n = name.isEmpty() ? configValueKindName(kind) : name;
    switch (kind) {
    case RADIO:
        return radio(n, true, false, QStringLiteral("Default: %1"));
    case SELT_TWO_CHAR:
        // Carriage return (0x0D) in the high byte, then line feed (0x0A).
        return twoChar(n, 0x0D0A, QStringLiteral("Default: %1"));
    case SELT_ONE_CHAR:
        return oneChar(n, 0x0D, QStringLiteral("Default: %1"));
    case EDIT_NUM:
        return number(n, 50, 10, 100, QStringLiteral("Range %1 to %2, default %3"));
    case EDIT_CHAR:
        return text(n, QByteArray("ab"), 10, true, QStringLiteral("Default: %1"));
    case SELT:
        return numberList(n, 1, {{QStringLiteral("Low"), 0}, {QStringLiteral("Medium"), 1}, {QStringLiteral("High"), 2}},
                          QStringLiteral("Default: %1"));
    default:
        // Takes every kind not listed above, without checking that it is a custom one.
        return custom(n, kind);
    }
}

} // namespace items

ConfigItemValue &deviceAnswer(_sDeviceConfigItemInfo *item)
{
    // The block still holds the copied default until the caller edits it.
    item->deviceValueUnknown = 0;
    item->changed = 0;
    return item->deviceValue;
}

ConfigItemValue &referenceOf(_sDeviceConfigItemInfo *item)
{
    // The block is chosen at the time of the call: a reference taken before `deviceAnswer()` still
    // points to the default block afterwards.
    return item->deviceValueUnknown ? item->defaultValue : item->deviceValue;
}

CharNameTable asciiCharNames()
{
    // The position in this array is the character code, so the order matters: index 13 is "CR".
    static const char *const kControl[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                           "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                           "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                           "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    CharNameTable table;
    for (int code = 0; code < 32; ++code)
        table.insert(code, QString::fromLatin1(kControl[code]));
    table.insert(32, QStringLiteral("Space"));
    for (int code = 33; code < 127; ++code)
        table.insert(code, QString(QChar(code)));
    table.insert(127, QStringLiteral("DEL"));
    return table;
}

const CharNameTable &sharedAsciiCharNames()
{
    // Built on the first call and kept until the program ends, so borrowed references stay valid.
    static const CharNameTable table = asciiCharNames();
    return table;
}

_sDeviceConfigItemInfo *ItemSet::add(ItemPtr item)
{
    // Taken before the move, which leaves `item` null. The pointer stays valid when `m_owned`
    // grows, because only the smart pointers move, not the records.
    _sDeviceConfigItemInfo *raw = item.get();
    m_owned.push_back(std::move(item));
    m_list.append(raw);
    return raw;
}

ItemTree::~ItemTree()
{
    yvSVC_analysisJson::freeConfigItemTree(m_groups);
}

_sDeviceConfigItemInfo *ItemTree::add(const QString &group, const QString &subgroup, ItemPtr item)
{
    // The search does not stop at a match, so the last of equal names would win, whereas
    // `subgroup()` returns the first. Both agree as long as names are unique, which this method
    // preserves.
    ConfigGroup *g = nullptr;
    for (ConfigGroup *existing : qAsConst(m_groups))
        if (existing->name == group)
            g = existing;
    if (!g) {
        g = new ConfigGroup;
        g->name = group;
        m_groups.append(g);
    }
    // Only this group is searched: the same subgroup name under two groups gives two separate
    // subgroups.
    ConfigSubGroup *s = nullptr;
    for (ConfigSubGroup *existing : qAsConst(g->subgroups))
        if (existing->name == subgroup)
            s = existing;
    if (!s) {
        s = new ConfigSubGroup;
        s->name = subgroup;
        g->subgroups.append(s);
    }
    // From here the tree owns the record, and the returned pointer is valid only as long as the
    // tree keeps it.
    _sDeviceConfigItemInfo *raw = item.release();
    s->items.append(raw);
    return raw;
}

// Only looks up: an unknown group or subgroup gives null and creates nothing.
ConfigSubGroup *ItemTree::subgroup(const QString &group, const QString &subgroup) const
{
    for (ConfigGroup *g : m_groups)
        if (g->name == group)
            for (ConfigSubGroup *s : g->subgroups)
                if (s->name == subgroup)
                    return s;
    return nullptr;
}

// Follows the tree, not the order of the `add()` calls: records added to A, B and A again come out
// as first, third, second. The result is a separate list, so later additions do not appear in it.
QVector<_sDeviceConfigItemInfo *> ItemTree::items() const
{
    QVector<_sDeviceConfigItemInfo *> out;
    for (ConfigGroup *g : m_groups)
        for (ConfigSubGroup *s : g->subgroups)
            out += s->items;
    return out;
}

} // namespace testsupport
