// What one operation group of the data-editing page contributes to a rule
// on "Append | Confirm", as a function of the group's values alone.
//
// The page reads each row of the group into a GroupInput (the value in
// effect of its item: the new block while the item is changed, else the
// reference value) and hands the result to its append step. A builder
// either appends codes (and, in the New layout, the sentence that explains
// them), makes the "empty append" that only switches the group off (its
// mode row is at its default, or the mode has no sequence), or leaves
// everything as it is because a value the mode needs is missing.
//
// Besides a required row that is not modified, a group is refused (and the
// reason logged as a warning) when it would write a malformed operation: a
// count above 99 for "C1", "D1", "D2" or "F2", or a field that takes the
// first byte of a content that is empty.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>

namespace dataedit {

// One row of a group.
struct RowInput
{
    bool modified = false; // the row's item is changed
    uint32_t number = 0;   // number items: the value in effect
    QByteArray bytes;      // text items: the bytes in effect
};

// One group: its mode row's choice and all its rows (row 0 first).
struct GroupInput
{
    QString code;          // the mode item's command code (the op letter)
    int position = -1;     // position of the chosen entry; -1 none
    bool hasValue = false; // the list has an entry at that position
    uint32_t value = 0;    // that entry's number
    QVector<RowInput> rows;
};

enum class BuildOutcome
{
    Nothing,     // leave the rule and the rows as they are
    EmptyAppend, // append nothing, but switch the group off
    Append,      // append codes (and explanation)
};

struct BuildResult
{
    BuildOutcome outcome = BuildOutcome::Nothing;
    QString codes;
    QString explanation; // New layout only; without the closing ";"
};

// The operation groups of both layouts.
enum class GroupKind
{
    Move,   // basic only
    Search, // basic only
    Insert,
    Delete,
    Replace,
    Output,
};

// Rows of the New layout's groups by role: the mode, the distance, the
// start content, the count, the inserted or end content; the output group
// adds the single prefix and the nine prefixes.
enum NewRow
{
    kNewMode = 0,
    kNewDistance = 1,
    kNewStart = 2,
    kNewCount = 3,
    kNewContent = 4,
    kNewPrefix = 5,
    kNewFirstPrefix = 6,
};
// Rows of the basic output group: the single prefix and the nine prefixes.
constexpr int kBasicPrefix = 3;
constexpr int kBasicFirstPrefix = 4;
constexpr int kPrefixRows = 9;

// The codes and explanation of one group. cursorAtFront tells where the
// rule so far leaves the scanner's cursor (cursorAtFrontAfter of its
// operations): the New layout's sentences count positions and searches
// from the front, so where the cursor is not there (behind an output at a
// place) an insert, delete or output group at a position or a searched
// content begins with "A1". The "A1" is part of the codes, and so of the
// 96 characters a rule may take; the sentence stays the same.
BuildResult buildGroup(GroupKind kind, bool newLayout, const GroupInput &input, bool cursorAtFront = true);

} // namespace dataedit
