// A private copy of Coroway's surroundings for the window tests: Tolvane's
// application folder with Coroway in program/, a manual, a zint in bin/ (the
// system's or a stand-in script) and config.ini, with HOME and the cache of
// their own. Plus helpers that click tree entries and read the cards.
#pragma once

#include "core/paths.h"
#include "platform/folders.h"
#include "testsupport.h"
#include "tools/coroway/coroway.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace corowaytest {

class CorowayFolder
{
public:
    CorowayFolder()
    {
        QDir().mkpath(program());
        QDir().mkpath(m_folder.app() + "/bin");
        platform::setApplicationFolderOverride(program());
        yvSVC_resetBasePath();
    }

    QString root() const { return m_folder.root(); }
    QString app() const { return m_folder.app(); }
    QString program() const { return m_folder.app() + "/program"; }
    QString home() const { return m_folder.home(); }
    QString zint() const { return m_folder.app() + "/bin/zint"; }
    // Where Coroway keeps its images: its own folder below the user's
    // private folder.
    QString cacheFolder() const { return m_folder.cache() + "/tolvane/Coroway/tempImage"; }

    void writeManual(const QByteArray &json) const { m_folder.writeFile("program/json/Coroway.json", json); }
    void copyManual(const QString &path) const
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        writeManual(f.readAll());
    }
    void writeConfig(const QByteArray &text) const { m_folder.writeFile("config/config.ini", text); }
    void useSystemZint() const
    {
        QFile::remove(zint());
        QVERIFY(QFile::link("/usr/bin/zint", zint()));
    }
    // bin/zint as a shell script.
    void writeZint(const QByteArray &script) const
    {
        QFile::remove(zint());
        m_folder.writeFile("bin/zint", "#!/bin/sh\n" + script);
        QFile::setPermissions(zint(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A zint that appends one line per call to the returned file, then runs
    // the system's zint.
    QString writeCountingZint() const
    {
        const QString log = root() + "/zint-calls.txt";
        writeZint("echo call >> '" + log.toLocal8Bit() + "'\nexec /usr/bin/zint \"$@\"\n");
        return log;
    }
    static int callCount(const QString &log)
    {
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return f.readAll().count('\n');
    }
    // Every file in the cache folder, hidden ones included.
    QStringList cacheFiles() const
    {
        return QDir(cacheFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

private:
    testsupport::TempAppFolder m_folder;
};

// The index of every entry of the third level, in tree order.
inline QList<QModelIndex> entryIndexes(const QAbstractItemModel *model)
{
    QList<QModelIndex> out;
    for (int g = 0; g < model->rowCount(); ++g) {
        const QModelIndex group = model->index(g, 0);
        for (int s = 0; s < model->rowCount(group); ++s) {
            const QModelIndex section = model->index(s, 0, group);
            for (int i = 0; i < model->rowCount(section); ++i)
                out << model->index(i, 0, section);
        }
    }
    return out;
}

// Clicks an index of the window's tree view with the mouse, as a user does.
inline void clickIndex(coroway::Coroway &window, const QModelIndex &index)
{
    QTreeView *view = window.treeView();
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        view->expand(p);
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    QVERIFY(rect.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

inline QModelIndex entryNamed(coroway::Coroway &window, const QString &path)
{
    // "group/section/entry"
    const QStringList parts = path.split('/');
    const QAbstractItemModel *model = window.treeView()->model();
    QModelIndex parent;
    for (const QString &part : parts) {
        const QModelIndexList found =
            model->match(model->index(0, 0, parent), Qt::DisplayRole, part, 1, Qt::MatchExactly);
        if (found.isEmpty())
            return QModelIndex();
        parent = found.first();
    }
    return parent;
}

// The cards on the right, in order.
inline QList<QWidget *> cards(const coroway::Coroway &window)
{
    QList<QWidget *> out;
    if (!window.rightPane() || !window.rightPane()->layout())
        return out;
    QLayout *layout = window.rightPane()->layout();
    for (int n = 0; n < layout->count(); ++n)
        if (QWidget *w = layout->itemAt(n)->widget())
            out << w;
    return out;
}

inline QString cardName(QWidget *card)
{
    return card->findChild<QLabel *>("cardName")->text();
}

inline QLabel *cardImage(QWidget *card)
{
    return card->findChild<QLabel *>("cardImage");
}

// The card shows a barcode image (not the error text).
inline bool hasImage(QWidget *card)
{
    return !cardImage(card)->pixmap(Qt::ReturnByValue).isNull();
}

inline QString cardTip(QWidget *card)
{
    return card->findChild<QTextEdit *>("cardTip")->toPlainText();
}

inline std::unique_ptr<coroway::Coroway> openWindow(int zintWaitMs = coroway::kZintWaitMs)
{
    std::unique_ptr<coroway::Coroway> window(new coroway::Coroway(nullptr, zintWaitMs));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("Coroway window not exposed");
    return window;
}

} // namespace corowaytest
