// Helpers of the home page tests: a catalogue and the translations in the
// temporary application folder, where widgets ended up on screen, and the
// history file as Python's json module reads it.
#pragma once

#include "core/model/analysis_json.h"
#include "device/monitor_types.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QWidget>
#include <QtTest>

namespace hometest {

// A HID device as the monitor announces it to the device list.
inline _HIDDeviceInformation hidDevice(const QString &path, const QString &name, u32_t productType = 1,
                                       u32_t pid = 0x1203, u32_t vid = 0x34EB)
{
    _HIDDeviceInformation d;
    d.path = path;
    d.portType = 1;
    d.productType = productType;
    d.VID = vid;
    d.PID = pid;
    d.deviceInfo = {{"productName", name}};
    return d;
}

// Copies every file below root/sub into the application folder's sub.
inline bool installTree(const testsupport::TempAppFolder &app, const QString &root, const QString &sub)
{
    QDirIterator it(root + "/" + sub, QDir::Files, QDirIterator::Subdirectories);
    int copied = 0;
    while (it.hasNext()) {
        const QString file = it.next();
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        app.writeFile(file.mid(root.size() + 1), in.readAll());
        ++copied;
    }
    return copied > 0;
}

// The shipped catalogue with its pictures and the compiled translations,
// from the build's application folder.
inline bool installShippedCatalogue(const testsupport::TempAppFolder &app)
{
    const QString built = testsupport::buildAppDir();
    return installTree(app, built, QStringLiteral("json/scan")) &&
           installTree(app, built, QStringLiteral("translations"));
}

// How many different left edges the widgets have: the number of columns
// they stand in.
inline int distinctColumns(const QVector<QWidget *> &widgets)
{
    QSet<int> xs;
    for (QWidget *w : widgets)
        xs.insert(w->mapTo(w->window(), QPoint(0, 0)).x());
    return xs.size();
}

// Waits until the layout around a shown widget has come to rest: the
// geometries of the window, its menu bar, the widget and its children
// (direct ones, or all with Qt::FindChildrenRecursively) unchanged over ten
// polls in a row (layout timers run 20 or 30 ms after a change). Every wait
// ends on its condition, within a minute.
inline bool layoutSettled(QWidget *window, QWidget *bar, QWidget *shown,
                          Qt::FindChildOptions children = Qt::FindDirectChildrenOnly)
{
    auto sample = [&] {
        QList<QRect> rects{window->geometry(), bar->geometry(), shown->geometry()};
        for (QWidget *w : shown->findChildren<QWidget *>(QString(), children))
            rects << w->geometry();
        return rects;
    };
    QList<QRect> last = sample();
    int still = 0;
    return QTest::qWaitFor(
        [&] {
            QTest::qWait(20);
            const QList<QRect> now = sample();
            still = now == last ? still + 1 : 0;
            last = now;
            return still >= 10;
        },
        60000);
}

// Removes every recent product of that name from the JSON model's history
// (and so from history.json): a home page built later does not show it.
inline void forgetRecentProduct(const QString &name)
{
    QVector<HistroyItem *> entries;
    yvSVC_analysisJson::instance()->getHistroyList(entries);
    QVector<HistroyItem> gone;
    for (const HistroyItem *entry : entries)
        if (entry->productName == name)
            gone << *entry;
    for (const HistroyItem &entry : gone)
        yvSVC_analysisJson::instance()->deleteHistroyItem(entry);
}

// history.json through tests/navigation/history_file.py: one line per entry,
// or the script's complaint as the single element after "ERROR".
inline QStringList pythonHistory(const QString &path)
{
    QByteArray out;
    const int rc = testsupport::runProgram(
        QStringLiteral("/usr/bin/python3"),
        {testsupport::sourceDir() + "/tests/navigation/history_file.py", path}, &out);
    const QStringList lines = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
    if (rc != 0)
        return QStringList{QStringLiteral("ERROR")} + lines;
    return lines;
}

} // namespace hometest
