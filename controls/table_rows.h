// The listing rule of the changed-parameter tables and the texts of their
// cells, as functions of the item records alone.
//
// Mode 0 ("NOT DEFAULT PARAMETERS") lists an item whose new value (while it
// is changed) or device value differs from its default; mode 1 ("MODIFIED
// PARAMETERS") an item that is changed and whose new value differs from its
// device value. Only items of the kinds RADIO, SELT_TWO_CHAR, EDIT_NUM,
// EDIT_CHAR and SELT are listed; mode 0 lists visible items only, mode 1
// hidden ones too, since a write sends their changes all the same.
//
// On a page that reads its device (readsDevice), an item whose device value
// the page does not know (deviceValueShown gives none) is not known to be
// at its default, so mode 0 lists it; mode 1 lists it while it is changed,
// whatever its new value, as a write sends that value. Its row says "Not
// read" for the device value, and for the current value unless a change is
// pending.
#pragma once

#include "core/model/config_item.h"

#include <QString>
#include <QVector>

namespace tablerows {

enum Mode
{
    NotDefault = 0,
    Modified = 1,
};

// The title that selects the modified rule (compared case-sensitively).
constexpr char kModifiedTitle[] = "MODIFIED PARAMETERS";
// The text of a value the device never reported (translated by the table).
constexpr char kNotReadText[] = "Not read";
Mode modeForTitle(const QString &title);

// One row, untranslated: the table translates all but the command code.
struct Row
{
    QString name;
    QString current;
    QString device;
    QString defaults;
    QString command;
    // The item the row lists (not compared).
    const _sDeviceConfigItemInfo *item = nullptr;

    bool operator==(const Row &other) const
    {
        return name == other.name && current == other.current && device == other.device &&
               defaults == other.defaults && command == other.command;
    }
};

// Whether two value blocks of the item hold the same value for its kind.
bool sameValue(const _sDeviceConfigItemInfo &item, const ConfigItemValue &a, const ConfigItemValue &b);
// The text a block shows in a cell ("Enable", "0xd", "42", escaped text, a
// list entry's name, or "Unknow"/"Unkonw" for a value the list lacks).
QString blockText(const _sDeviceConfigItemInfo &item, const ConfigItemValue &block);
// Whether the rule of the mode lists the item.
bool isListed(const _sDeviceConfigItemInfo &item, Mode mode, bool readsDevice = false);
// The row of a listed item.
Row rowOf(const _sDeviceConfigItemInfo &item, bool readsDevice = false);
// The rows of the trees in visiting order: each tree, its groups, their
// subgroups, their items, all in file order (the search's flags of groups
// and subgroups are not consulted).
QVector<Row> collect(const QVector<const ConfigItemTree *> &trees, Mode mode, bool readsDevice = false);

} // namespace tablerows
