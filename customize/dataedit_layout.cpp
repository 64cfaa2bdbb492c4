/*
 * Holds the fixed row tables of the two data-editing layouts and answers questions about them:
 * which rows a group has, what kind of operations it builds, and which rows a chosen mode makes
 * visible. A row is known by its group and its position there, so the name tables, the visibility
 * tables and the row constants of the builders have to agree on the order. fileRows ties the
 * tables to a configuration file by name, and headRowsProblem checks the three rows of the last
 * group. The functions share no changing state: the tables are built on first use and then only
 * read.
 */
#include "customize/dataedit_layout.h"

#include "customize/dataedit_rule.h"

#include <QFileInfo>

namespace dataedit {

namespace {

const QStringList &prefixNames()
{
    // The order is the order in which the prefix rows are revealed, and the count has to stay at
    // kPrefixRows, which prefixCascade relies on.
    static const QStringList names{
        QStringLiteral("Specify the first initial content"),
        QStringLiteral("Specify the second initial content"),
        QStringLiteral("Specify the third initial content"),
        QStringLiteral("Specify the fourth initial content"),
        QStringLiteral("Specify the fifth initial content"),
        QStringLiteral("Specify the content starting with the sixth item"),
        QStringLiteral("Specify the content starting with the seventh"),
        QStringLiteral("Specify the content starting with the eighth"),
        QStringLiteral("Specify the content starting with the ninth"),
    };
    return names;
}

const QStringList &formatNames()
{
    static const QStringList names{QStringLiteral("Switch Format ID"), QStringLiteral("Code ID"),
                                   QStringLiteral("Barcode character digits")};
    return names;
}

const QStringList &replaceNames()
{
    static const QStringList names{QStringLiteral("Replace character(s)"),
                                   QStringLiteral("Match and replace character(s) content"),
                                   QStringLiteral("Replaced character(s) content")};
    return names;
}

// The group order is repeated in groupKind and in the cases of basicShown, with the format group
// last. In the output group four rows precede the prefixes, which is what puts the first of them
// at kBasicFirstPrefix.
const QVector<QStringList> &basicGroups()
{
    static const QVector<QStringList> groups{
        {QStringLiteral("Cursor movement"), QStringLiteral("Number of moving characters")},
        {QStringLiteral("Search character(s)"), QStringLiteral("Search character(s) content")},
        {QStringLiteral("Insert character(s)"), QStringLiteral("Number of insert characters"),
         QStringLiteral("Insert character(s) content")},
        {QStringLiteral("Delete character(s)"), QStringLiteral("Number of delete characters"),
         QStringLiteral("Delete the content that needs to be matched")},
        replaceNames(),
        QStringList{QStringLiteral("Selected output"), QStringLiteral("Number of characters after cursor output"),
                    QStringLiteral("Output to matching characters(s) content"),
                    QStringLiteral("Specify the initial content")} +
            prefixNames(),
        formatNames(),
    };
    return groups;
}

// Insert, delete and output have rows of the same meaning, so a closing 1 or 2 keeps their names
// distinct. fileRows needs that, since it takes the first group that holds a name; rowTitle cuts
// the digit off again. The row order follows NewRow.
const QVector<QStringList> &newGroups()
{
    static const QVector<QStringList> groups{
        {QStringLiteral("Insert character(s)"), QStringLiteral("Specify the starting position1"),
         QStringLiteral("Specify the content of the starting position character(s)1"),
         QStringLiteral("Insert the same number of characters"), QStringLiteral("Inserted character(s)")},
        {QStringLiteral("Delete character(s)"), QStringLiteral("Specify the starting position"),
         QStringLiteral("Specify the content of the starting position character(s)"),
         QStringLiteral("Number of characters deleted"),
         QStringLiteral("Specify the content of the ending position character(s)")},
        replaceNames(),
        QStringList{QStringLiteral("Selected output"), QStringLiteral("Specify the starting position2"),
                    QStringLiteral("Specify the content of the starting position character(s)2"),
                    QStringLiteral("output character count"),
                    QStringLiteral("Specify the content of the ending position character(s)2"),
                    QStringLiteral("Specify the initial content")} +
            prefixNames(),
        formatNames(),
    };
    return groups;
}

bool oneOf(int x, std::initializer_list<int> values)
{
    for (int v : values)
        if (x == v)
            return true;
    return false;
}

// The tables by mode: basic groups and the New replace and output groups
// read the position, the New insert and delete groups the entry's number.
QVector<int> basicShown(int group, int i)
{
    // Row 0, the mode itself, is never in the result. A position of -1 (nothing chosen) or 0 gives
    // an empty list in every group.
    switch (group) {
    case 0: // cursor movement
        return oneOf(i, {3, 4}) ? QVector<int>{1} : QVector<int>{};
    case 1: // search
        return i > 0 ? QVector<int>{1} : QVector<int>{};
    case 2: // insert
        return i == 1 ? QVector<int>{1, 2} : i == 2 ? QVector<int>{2} : QVector<int>{};
    case 3: // delete
        return oneOf(i, {1, 2}) ? QVector<int>{1} : oneOf(i, {3, 4}) ? QVector<int>{2} : QVector<int>{};
    case 4: // replace
        return i > 0 ? QVector<int>{1, 2} : QVector<int>{};
    case 5: // selected output
        if (i == 1)
            return {1};
        if (oneOf(i, {2, 3}))
            return {2};
        if (oneOf(i, {4, 5}))
            return {3};
        // Only the first of the nine prefix rows is named here; the later ones follow from
        // prefixCascade.
        if (i == 6)
            return {4};
        return {};
    default:
        return {};
    }
}

QVector<int> newShown(int group, int i, uint32_t value)
{
    // Numbers above 100 become -1, which no case matches, so a large unsigned value cannot turn
    // into some other int. The limit only has to stay above the highest number used below, 10.
    const int v = value > 100 ? -1 : int(value);
    switch (group) {
    // The lists hold NewRow positions: number 2, for instance, gives 1, 3 and 4, the distance, the
    // count and the content to insert.
    case 0: // insert, by value
        if (v == 1)
            return {1, 4};
        if (v == 2)
            return {1, 3, 4};
        if (oneOf(v, {3, 4}))
            return {2, 4};
        if (oneOf(v, {5, 6}))
            return {2, 3, 4};
        if (v == 7)
            return {4};
        if (v == 8)
            return {3, 4};
        return {};
    case 1: // delete, by value
        if (oneOf(v, {1, 2}))
            return {1, 3};
        if (v == 3)
            return {1, 4};
        if (oneOf(v, {4, 5, 6, 7}))
            return {2, 3};
        if (oneOf(v, {8, 9}))
            return {2, 4};
        if (v == 10)
            return {3};
        return {};
    case 2: // replace, by position
        return i > 0 ? QVector<int>{1, 2} : QVector<int>{};
    case 3: // selected output, by position
        if (i == 1)
            return {1, 3};
        if (oneOf(i, {2, 3}))
            return {2, 3};
        if (i == 4)
            return {1, 4};
        if (oneOf(i, {5, 6}))
            return {2, 4};
        if (oneOf(i, {7, 8}))
            return {5};
        if (i == 9)
            return {6};
        return {};
    default:
        return {};
    }
}

} // namespace

const QVector<QStringList> &layoutGroups(bool newLayout)
{
    return newLayout ? newGroups() : basicGroups();
}

// Counts the mode rows and the three format rows too: 29 for the basic layout, 31 for the New one.
int layoutRowCount(bool newLayout)
{
    int count = 0;
    for (const QStringList &group : layoutGroups(newLayout))
        count += group.size();
    return count;
}

// The format group is the last of layoutGroups, so this is also the number of groups that build
// operations. It has to change with the tables.
int formatGroupIndex(bool newLayout)
{
    return newLayout ? 4 : 6;
}

// The group must be from 0 to below formatGroupIndex: the index is not checked, and the format
// group has no kind.
GroupKind groupKind(bool newLayout, int group)
{
    static const GroupKind basic[] = {GroupKind::Move,   GroupKind::Search,  GroupKind::Insert,
                                      GroupKind::Delete, GroupKind::Replace, GroupKind::Output};
    static const GroupKind fresh[] = {GroupKind::Insert, GroupKind::Delete, GroupKind::Replace, GroupKind::Output};
    return newLayout ? fresh[group] : basic[group];
}

// Gives -1 for Move and Search in the New layout, which has no such groups. The loop stops before
// the format group because groupKind has no entry for it.
int groupOfKind(bool newLayout, GroupKind kind)
{
    for (int g = 0; g < formatGroupIndex(newLayout); ++g)
        if (groupKind(newLayout, g) == kind)
            return g;
    return -1;
}

int firstPrefixRow(bool newLayout)
{
    return newLayout ? kNewFirstPrefix : kBasicFirstPrefix;
}

QString newLayoutPath(const QString &path)
{
    const QFileInfo info(path);
    // The name is split at its first dot, so "conf/edit.json" gives "conf/editNew.json" and
    // "conf/a.b.json" gives "conf/aNew.b.json".
    return info.path() + QLatin1Char('/') + info.baseName() + QStringLiteral("New.") + info.completeSuffix();
}

QString rowTitle(const QString &name)
{
    // One closing digit at most is removed, and only an ASCII one, because isDigit also accepts
    // digits of other scripts.
    return !name.isEmpty() && name.back().isDigit() && name.back().unicode() < 128 ? name.left(name.size() - 1)
                                                                                   : name;
}

// Gives, for each group and row of the layout, the index in names of the item that fills it. With
// "Code ID" as the first name, the basic layout gets 0 at group 6, row 1. The result is empty
// unless each row is found exactly once, so a caller has to test for that before indexing.
QVector<QVector<int>> fileRows(const QStringList &names, bool newLayout)
{
    const QVector<QStringList> &groups = layoutGroups(newLayout);
    QVector<QVector<int>> rows;
    for (const QStringList &group : groups)
        rows << QVector<int>(group.size(), -1);
    for (int item = 0; item < names.size(); ++item) {
        // A name that no group holds falls through this loop and is ignored; extra items do not
        // spoil the match.
        for (int g = 0; g < groups.size(); ++g) {
            const int position = groups.at(g).indexOf(names.at(item));
            if (position < 0)
                continue;
            // Each row goes to its name's place, whatever the file's order.
            if (rows[g][position] >= 0)
                return {};
            rows[g][position] = item;
            break;
        }
    }
    // A -1 still in place is a row the file does not have.
    for (const QVector<int> &group : rows)
        if (group.contains(-1))
            return {};
    return rows;
}

// Returns the first problem found, or an empty string when the three rows fit the head of a rule.
// commandViewText reads that head as one digit, two hexadecimal digits and four decimal ones,
// hence the upper limits of 255 and 9999.
QString headRowsProblem(const _sDeviceConfigItemInfo &formatId, const _sDeviceConfigItemInfo &codeId,
                        const _sDeviceConfigItemInfo &length)
{
    const ConfigItemValue &f = formatId.defaultValue;
    bool formats = formatId.kind == SELT && f.valueType == SELT_VALUE_NUMBER && f.numberList.size() == kRuleSlots;
    // Each entry's value has to equal its position, so that position and Format ID are
    // interchangeable.
    for (int i = 0; formats && i < f.numberList.size(); ++i)
        formats = f.numberList.at(i).value == uint32_t(i);
    if (!formats)
        return QStringLiteral("\"%1\" must list the numbers 0 to 3 in order").arg(formatId.name);
    const ConfigItemValue &c = codeId.defaultValue;
    bool codes = codeId.kind == SELT && c.valueType == SELT_VALUE_NUMBER;
    // An empty list passes, as only the entries present are tested.
    for (const _sDeviceConfigItemChildInfo &entry : c.numberList)
        codes = codes && entry.value <= kMaxCodeId;
    if (!codes)
        return QStringLiteral("\"%1\" must list numbers up to 255").arg(codeId.name);
    const ConfigItemValue &l = length.defaultValue;
    if (length.kind != EDIT_NUM || l.max == 0 || l.max > kMaxBarcodeLength || l.min > l.max)
        return QStringLiteral("\"%1\" must be a number of at most 9999").arg(length.name);
    return QString();
}

// An index outside the list, including -1 for no choice, gives 0, which cannot be told from an
// entry whose number is 0.
uint32_t listValue(const ConfigItemValue &defaults, int index)
{
    if (defaults.valueType != SELT_VALUE_NUMBER || index < 0 || index >= defaults.numberList.size())
        return 0;
    return defaults.numberList.at(index).value;
}

// The basic layout ignores value. The New one reads value for insert and delete and index for
// replace and output, so callers pass both.
QVector<int> shownRows(bool newLayout, int group, int index, uint32_t value)
{
    return newLayout ? newShown(group, index, value) : basicShown(group, index);
}

// Each prefix row is revealed by a modified row before it. Entry k of both results speaks of
// prefix row k + 1, so they have eight entries; the first row is left to shownRows.
PrefixCascade prefixCascade(const QVector<bool> &modified)
{
    PrefixCascade c;
    QVector<bool> held = modified;
    // Brings a shorter or longer input to nine entries; added ones count as not modified.
    held.resize(kPrefixRows);
    for (int k = 0; k + 1 < kPrefixRows; ++k) {
        const bool show = held.at(k);
        c.shown << show;
        c.drop << (!show && held.at(k + 1));
        // Clearing the dropped row carries the gap on to the rows behind it. With rows 0, 2 and 3
        // modified, only row 1 is shown, and rows 2 and 3 are both dropped; without this line row
        // 3 would be shown because of row 2.
        if (!show)
            held[k + 1] = false;
    }
    return c;
}

} // namespace dataedit
