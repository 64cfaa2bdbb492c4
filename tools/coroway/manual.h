// Coroway's manual of setting codes: the three-level tree of groups,
// sections and items read from json/Coroway.json, and its reader.
//
// The file's root object holds the groups; each group object holds its
// sections; a section is an array of items, each an object with one member
// (the item's name) whose value is an array of codes; a code is an object
// with one member (the code's name) whose value holds "cmd", the three tips,
// "type" ("DM" or "QR") and "setFlag". Object members are taken in ascending
// order of their names, array elements in file order.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

namespace coroway {

struct _sManualCodeInfo
{
    QString name;
    QString tip_en;
    QString tip_ru;
    QString tip_ch;
    QString cmd;
    quint32 type = 0; // 0 other (drawn as QR Code), 1 Data Matrix, 2 QR Code
    bool setFlag = false;
};

struct _sManualItemInfo
{
    QString name;
    QVector<_sManualCodeInfo *> codes;
};

struct _sManualSectionInfo
{
    QString name;
    QVector<_sManualItemInfo *> items;
};

struct _sManualGroupInfo
{
    QString name;
    QVector<_sManualSectionInfo *> sections;
};

// The whole manual; every node is allocated on its own and owned by the
// vector that holds it.
using ManualTree = QVector<_sManualGroupInfo *>;

// A manual larger than this is refused rather than read into memory.
constexpr qint64 kManualMaxBytes = 16 * 1024 * 1024;

// The tool's own reader of the manual (Tolvane's product model has a class
// of the same name; this one lives in Coroway's namespace). No state.
class yvSVC_analysisJson
{
public:
    static yvSVC_analysisJson *instance();

    // Empties the tree, then adds the groups and their (empty) sections.
    // 1 on success, 0 when the file cannot be read or is not JSON.
    int yvSVC_analysisJsonGetitemList(const QString &path, ManualTree &tree);
    // Adds the items and codes to the sections of the first pass. Structural
    // faults are logged and skipped. 0 when the tree is empty or the file
    // cannot be read or parsed, else 1.
    int yvSVC_analysisJsonGetConfigmList(const QString &path, ManualTree &tree);
};

// The two passes over the manual's bytes (source names it in the log): the
// readers above read the file and call these. Same results.
int manualGroupsFromBytes(const QByteArray &bytes, const QString &source, ManualTree &tree);
int manualItemsFromBytes(const QByteArray &bytes, const QString &source, ManualTree &tree);

// Frees every code, item, section and group and leaves the tree empty.
void clearItemTree(ManualTree &tree);

} // namespace coroway
