// Helpers of the JSON model tests: trees built from fixture texts, item
// lookup, log-level counting and the Python json oracle.
#pragma once

#include "core/model/analysis_json.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace modeltest {

// An item tree freed when it goes out of scope.
struct Tree
{
    ConfigItemTree groups;
    Tree() = default;
    Tree(const QByteArray &itemList, const QByteArray &description)
    {
        yvSVC_analysisJson::itemListFromBytes(itemList, QStringLiteral("items"), groups);
        yvSVC_analysisJson::configListFromBytes(description, QStringLiteral("description"), groups);
    }
    ~Tree() { yvSVC_analysisJson::freeConfigItemTree(groups); }
    Tree(const Tree &) = delete;
    Tree &operator=(const Tree &) = delete;

    _sDeviceConfigItemInfo *item(const QString &name) const
    {
        for (ConfigGroup *g : groups)
            for (ConfigSubGroup *s : g->subgroups)
                for (_sDeviceConfigItemInfo *i : s->items)
                    if (i->name == name)
                        return i;
        return nullptr;
    }
    int itemCount() const
    {
        int n = 0;
        for (ConfigGroup *g : groups)
            for (ConfigSubGroup *s : g->subgroups)
                n += s->items.size();
        return n;
    }
};

// Lines of the capture at a level ("WARNING", "DEBUG" ...).
inline QStringList linesAt(const testsupport::LogCapture &log, const char *level)
{
    QStringList out;
    const QString tag = QStringLiteral("][%1]:").arg(QLatin1String(level));
    for (const QString &line : log.lines())
        if (line.contains(tag))
            out << line.trimmed();
    return out;
}

// Problems the program's log reported: lines at WARNING or ERROR.
inline QStringList problems(const testsupport::LogCapture &log)
{
    return linesAt(log, "WARNING") + linesAt(log, "ERROR");
}

// Reads a written file with Python's json module and compares it with the
// expected document, types included; members must be in ascending order.
inline QString pythonJsonMismatch(const QString &file, const QByteArray &expected)
{
    const QString script = testsupport::sourceDir() + "/tests/core/json_match.py";
    QByteArray out;
    const int rc = testsupport::runProgram(
        QStringLiteral("/usr/bin/python3"),
        {script, QStringLiteral("--sorted-keys"), file, QString::fromUtf8(expected)}, &out);
    if (rc == 0)
        return QString();
    return QStringLiteral("json_match.py exit %1: %2").arg(rc).arg(QString::fromUtf8(out));
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

} // namespace modeltest
