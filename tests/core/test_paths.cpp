// The data folder and the private temporary folder.
#include "core/paths.h"
#include "platform/folders.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::TempAppFolder;

class TestPaths : public QObject
{
    Q_OBJECT
private slots:
    void writableApplicationFolderIsTheDataFolder();
    void unwritableApplicationFolderFallsBackToPrivateTemp();
    void decidedOncePerProcess();
    void temporaryFolderIsPrivate();
    void unsafeCacheFolderIsRefused();
    void privateSubfolders();
};

void TestPaths::writableApplicationFolderIsTheDataFolder()
{
    TempAppFolder app;
    QCOMPARE(yvSVC_basePath(), app.app());
    QVERIFY(QDir(app.app()).entryList({".write_test_*"}, QDir::Hidden | QDir::AllEntries).isEmpty());
    // Removed while running: the next call makes it again.
    QVERIFY(QDir(app.app()).removeRecursively());
    QCOMPARE(yvSVC_basePath(), app.app());
    QVERIFY(QFileInfo(app.app()).isDir());
}

void TestPaths::unwritableApplicationFolderFallsBackToPrivateTemp()
{
    TempAppFolder app;
    // A folder below a regular file cannot be written, not even by root.
    app.writeFile("plainfile", "x");
    platform::setApplicationFolderOverride(app.app() + "/plainfile/app");
    const QString base = yvSVC_basePath();
    QCOMPARE(base, app.cache() + "/tolvane");
    QCOMPARE(yvSVC_tempPath(), app.cache() + "/tolvane/Tolvane");
    QVERIFY(QFileInfo(yvSVC_tempPath()).isDir());
}

void TestPaths::decidedOncePerProcess()
{
    TempAppFolder app;
    const QString first = yvSVC_basePath();
    app.writeFile("plainfile", "x");
    platform::setApplicationFolderOverride(app.app() + "/plainfile/app");
    QCOMPARE(yvSVC_basePath(), first);
}

void TestPaths::temporaryFolderIsPrivate()
{
    TempAppFolder app;
    const QString temp = platform::userTempFolder();
    QCOMPARE(temp, app.cache() + "/tolvane");
    struct stat st;
    QCOMPARE(lstat(temp.toLocal8Bit().constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0700);
    // Without XDG_CACHE_HOME the folder is below HOME/.cache.
    qunsetenv("XDG_CACHE_HOME");
    platform::resetUserTempFolder();
    QCOMPARE(platform::userTempFolder(), app.home() + "/.cache/tolvane");
}

void TestPaths::unsafeCacheFolderIsRefused()
{
    TempAppFolder app;
    // A link in place of the folder could send our files anywhere.
    QDir().mkpath(app.cache());
    QDir().mkpath(app.root() + "/elsewhere");
    QVERIFY(QFile::link(app.root() + "/elsewhere", app.cache() + "/tolvane"));
    platform::resetUserTempFolder();
    const QString temp = platform::userTempFolder();
    QVERIFY(temp != app.cache() + "/tolvane");
    QVERIFY(QFileInfo(temp).isDir());
    QVERIFY(!QFileInfo(temp).isSymLink());
    struct stat st;
    QCOMPARE(lstat(temp.toLocal8Bit().constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0700);
    QDir(temp).removeRecursively();

    if (geteuid() == 0) {
        // A folder owned by someone else is refused too.
        QFile::remove(app.cache() + "/tolvane");
        QDir().mkpath(app.cache() + "/tolvane");
        QCOMPARE(chown((app.cache() + "/tolvane").toLocal8Bit().constData(), 65534, 65534), 0);
        platform::resetUserTempFolder();
        const QString other = platform::userTempFolder();
        QVERIFY(other != app.cache() + "/tolvane");
        QDir(other).removeRecursively();
    }
}

void TestPaths::privateSubfolders()
{
    TempAppFolder app;
    const QString base = platform::userTempFolder();
    const QString made = platform::privateSubfolder("Tool/images");
    QCOMPARE(made, base + "/Tool/images");
    for (const QString &dir : {base + "/Tool", made}) {
        struct stat st;
        QCOMPARE(lstat(dir.toLocal8Bit().constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(int(st.st_mode & 0777), 0700);
    }
    // An existing level that others may read is made private.
    QVERIFY(QFile::setPermissions(made, QFileDevice::Permissions(0x7755)));
    QCOMPARE(platform::privateSubfolder("Tool/images"), made);
    struct stat st;
    QCOMPARE(lstat(made.toLocal8Bit().constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0700);

    // Names that climb out, and levels that are links or files, are refused.
    for (const char *name : {"../escape", "Tool/../x", "/abs", "Tool//x", ".", ""})
        QVERIFY2(platform::privateSubfolder(name).isEmpty(), name);
    QDir().mkpath(app.root() + "/elsewhere");
    QVERIFY(QFile::link(app.root() + "/elsewhere", base + "/Linked"));
    QVERIFY(platform::privateSubfolder("Linked/images").isEmpty());
    QVERIFY(!QFileInfo::exists(app.root() + "/elsewhere/images"));
    QFile plain(base + "/Plain");
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(platform::privateSubfolder("Plain/images").isEmpty());
}

QTEST_GUILESS_MAIN(TestPaths)
#include "test_paths.moc"
