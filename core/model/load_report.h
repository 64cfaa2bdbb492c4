// What loading a saved configuration did with each entry of the file, so
// that the page can tell the user which entries it did not take and why.
//
// A page loads one file into each of its item sets; an entry belongs to one
// set only, so an entry counts as skipped when no set took it, with the
// most telling reason a set gave (one that knew the item beats one that
// did not).
#pragma once

#include <QString>
#include <QVector>

namespace loadreport {

enum class Skip
{
    Taken,        // the value was taken (changed or equal to the reference)
    NotAnEntry,   // not shaped like an entry of a saved configuration
    NotInProduct, // no item of that name in that sub-group
    OtherItem,    // the entry's kind or command is not the item's
    NotAValue,    // not a value of the item's kind
    OutOfRange,   // a number or character code outside the item's range
    NotInList,    // a choice the item's list does not hold
    TooLong,      // a text longer than the item takes
    Replaced,     // a member a later one of the same name replaces
    Identity,     // another unit's identity (serial number): this unit's own is kept
    NotWritable,  // a value the program cannot write to this device: the item's own is kept
};

// Longest name and value kept for showing (longer ones end in "...").
constexpr int kShownName = 48;
constexpr int kShownValue = 40;

struct Entry
{
    // Where the entry stands in the file; index -1 for a whole group or
    // sub-group that is not shaped as one.
    QString group;
    QString subgroup;
    int index = -1;
    // Tells apart entries at the same place: the position of the item among
    // the names of one element, or, for a replaced copy, where it stands in
    // the file (-1 - its offset).
    int part = 0;
    QString name;  // the item name it carries, shortened to kShownName
    QString value; // its value as text, shortened to kShownValue
    Skip skip = Skip::Taken;
};
using Report = QVector<Entry>;

// The entries no report took, in file order, each with its most telling
// reason.
Report skippedEntries(const QVector<Report> &reports);

// The reason in words (untranslated).
const char *skipText(Skip skip);

// A text from a file made fit to show: the characters that would steer the
// box's lines rather than show (Unicode categories Cc, Cf, Zl and Zp, and
// halves of UTF-16 pairs standing alone) as "\xNN", "\uNNNN" or
// "\UNNNNNNNN", at most `most` characters, else cut and ended with "...".
QString shownText(const QString &text, int most);

} // namespace loadreport
