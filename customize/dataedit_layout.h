// The two item layouts of the data-editing page, without widgets: which
// rows make up each group, where the page's description file is, which rows
// of a group show for its mode, how the prefix rows open one after another,
// and whether the head rows can give a head of 17 characters.
//
// Basic layout, seven groups: cursor movement, search, insert, delete,
// replace, selected output and the Format ID group. New layout, five:
// insert, delete, replace, selected output and the Format ID group. Row 0 of
// an operation group is its mode list; the Format ID group is always last.
#pragma once

#include "core/model/config_item.h"
#include "customize/dataedit_builders.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

namespace dataedit {

// Row names per group, in row order (compared exactly).
const QVector<QStringList> &layoutGroups(bool newLayout);
// Number of rows of a layout (29 basic, 31 New).
int layoutRowCount(bool newLayout);
// Index of the Format ID group (6 basic, 4 New) and of the operation groups
// before it.
int formatGroupIndex(bool newLayout);
// The operation of a group, in the order Append runs them.
GroupKind groupKind(bool newLayout, int group);
// The group of an operation in the layout, -1 when the layout has none.
int groupOfKind(bool newLayout, GroupKind kind);
// Rows of the Format ID group.
enum FormatRow
{
    kFormatIdRow = 0,
    kCodeIdRow = 1,
    kLengthRow = 2,
};
// First prefix row of the selected-output group (4 basic, 6 New).
int firstPrefixRow(bool newLayout);

// The "New" variant of a description file: its folder, "/", its base name
// (up to the first dot), "New." and the rest after that dot.
QString newLayoutPath(const QString &path);

// The title of a row: its name without a last decimal digit.
QString rowTitle(const QString &name);

// Rows filed into groups: for each group, the index (into names) of the
// item at each of the group's positions. An item whose name is in no group
// gets no row. Empty when any position is left without an item or given two.
QVector<QVector<int>> fileRows(const QStringList &names, bool newLayout);

// Why the head rows cannot give a 17-character head, or an empty text when
// they can: "Switch Format ID" must list the numbers 0, 1, 2, 3 in this
// order, "Code ID" numbers up to 0xFF and "Barcode character digits" must be
// a number item whose range ends at 9999 at most.
QString headRowsProblem(const _sDeviceConfigItemInfo &formatId, const _sDeviceConfigItemInfo &codeId,
                        const _sDeviceConfigItemInfo &length);

// The number of the list entry at index (number lists only); 0 otherwise.
uint32_t listValue(const ConfigItemValue &defaults, int index);

// Rows of an operation group (never row 0) that show for its mode: index is
// the position chosen in its mode row, value that entry's number.
QVector<int> shownRows(bool newLayout, int group, int index, uint32_t value);

// The prefix cascade over the nine prefix rows (modified flags in row
// order): each row after the first shows when the row before it holds a
// value; otherwise it is hidden and its value dropped, which then hides the
// rows after it in turn.
struct PrefixCascade
{
    QVector<bool> shown; // rows 2 to 9 of the prefix list (index 0 is row 2)
    QVector<bool> drop;  // the same rows: drop the value
};
PrefixCascade prefixCascade(const QVector<bool> &modified);

} // namespace dataedit
