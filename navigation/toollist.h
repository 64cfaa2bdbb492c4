// The tool programs of the Tools popup: the order file program/sort.ini, the
// executable files of the program folder, and the list that merges both.
#pragma once

#include <QString>
#include <QVector>

// One line of sort.ini, and one entry of the merged list.
struct _sToolSortInfo
{
    int order = 0;
    QString name;    // the program's base name
    QString caption; // source text of the button caption
};

// One executable file of the program folder.
struct _sToolProgramInfo
{
    QString name; // its file name up to the first "."
    QString path; // the file itself, as it is started
};

// One merged entry with the file it starts.
struct _sToolEntryInfo
{
    _sToolSortInfo sort;
    QString path;
};

// The largest sort.ini that is read; a longer one counts as unreadable.
constexpr qint64 kToolSortMaxBytes = 1 << 20;

// Reads sort.ini in file order. Lines are trimmed; a line counts only when it
// is exactly "[digits]:[name][caption]". Order numbers beyond a signed 32-bit
// integer count as 0. Text is UTF-8 unless a byte-order mark says otherwise.
// ok is false (and "Cannot open sort file!" logged) when it cannot be read.
QVector<_sToolSortInfo> func_parseConfigFile(const QString &path, bool *ok = nullptr);

// The executable regular files of folder (links followed), sorted by file
// name case-sensitively. A name met twice keeps its first file; files whose
// name starts with "." are left out.
QVector<_sToolProgramInfo> _subListProgramExes(const QString &folder);

// The entries whose program is in the folder, one per program, the last line
// of a name winning; sorted by order number compared unsigned, ties keeping
// the folder's name order.
QVector<_sToolEntryInfo> _subMergeToolList(const QVector<_sToolProgramInfo> &programs,
                                           const QVector<_sToolSortInfo> &entries);
