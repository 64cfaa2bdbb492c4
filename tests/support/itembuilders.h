// Item records of every value kind for tests of the controls and pages,
// made the way the description readers make them: the described value and
// limits in the default block, the device block a copy of it,
// `deviceValueUnknown` set and nothing changed. Sets and trees own what is added to them.
#pragma once

#include "core/model/config_item.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

namespace testsupport {

using ItemPtr = std::unique_ptr<_sDeviceConfigItemInfo>;

namespace items {

ItemPtr radio(const QString &name, bool on, bool reverse = false, const QString &tip = QString());
// SELT_TWO_CHAR: first code in the high byte.
ItemPtr twoChar(const QString &name, uint16_t codes, const QString &tip = QString());
ItemPtr oneChar(const QString &name, uint8_t code, const QString &tip = QString());
// EDIT_NUM; max 0 = no upper limit.
ItemPtr number(const QString &name, uint32_t value, uint32_t min = 0, uint32_t max = 0,
               const QString &tip = QString());
// EDIT_CHAR with raw bytes (at most maxLength of them are kept).
ItemPtr text(const QString &name, const QByteArray &bytes, uint32_t maxLength = 32, bool allowEmpty = true,
             const QString &tip = QString());
// SELT over numbers (valueType 0, or 2 for "hex"): entries are (display name, value).
ItemPtr numberList(const QString &name, uint32_t selected, const QVector<QPair<QString, uint32_t>> &entries,
                   const QString &tip = QString(), int valueType = SELT_VALUE_NUMBER);
// SELT over texts (valueType 1): entries are (display name, text value).
ItemPtr textList(const QString &name, const QString &selected, const QVector<QPair<QString, QString>> &entries,
                 const QString &tip = QString());
// A custom kind (CUSTOMONE to CUSTOMFIVE): no value of its own.
ItemPtr custom(const QString &name, int kind);
// A typical record of a kind (0 to 10), for tests that go over every kind.
ItemPtr ofKind(int kind, const QString &name = QString());

} // namespace items

// What a device read does to a record: the device block takes the value
// (edit the returned block), `deviceValueUnknown` and `changed` are cleared.
ConfigItemValue &deviceAnswer(_sDeviceConfigItemInfo *item);
// The reference value of the record, for writing by hand.
ConfigItemValue &referenceOf(_sDeviceConfigItemInfo *item);

// The character names of the shipped descriptions: control characters by
// their ASCII names (0 "NUL" ... 31 "US"), 32 "Space", printable characters
// by themselves, 127 "DEL".
CharNameTable asciiCharNames();
// One such table for the whole test program, for rows that borrow it.
const CharNameTable &sharedAsciiCharNames();

// Records owned by a list.
class ItemSet
{
public:
    _sDeviceConfigItemInfo *add(ItemPtr item);
    const QVector<_sDeviceConfigItemInfo *> &list() const { return m_list; }
    _sDeviceConfigItemInfo *at(int i) const { return m_list.at(i); }
    int size() const { return m_list.size(); }

private:
    std::vector<ItemPtr> m_owned;
    QVector<_sDeviceConfigItemInfo *> m_list;
};

// An item tree (groups, subgroups, records) owned like a page owns its own.
class ItemTree
{
public:
    ItemTree() = default;
    ~ItemTree();
    ItemTree(const ItemTree &) = delete;
    ItemTree &operator=(const ItemTree &) = delete;

    // Adds the record to the subgroup of that group, creating both at the
    // end when new.
    _sDeviceConfigItemInfo *add(const QString &group, const QString &subgroup, ItemPtr item);
    ConfigItemTree &groups() { return m_groups; }
    const ConfigItemTree &groups() const { return m_groups; }
    ConfigItemTree *tree() { return &m_groups; }
    ConfigSubGroup *subgroup(const QString &group, const QString &subgroup) const;
    QVector<_sDeviceConfigItemInfo *> items() const;

private:
    ConfigItemTree m_groups;
};

} // namespace testsupport
