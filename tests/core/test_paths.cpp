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

// Checks where the program keeps its data and how closed to other users its temporary and runtime
// folders are. Each test builds a TempAppFolder, takes the expected paths from its app, cache,
// home and root folders, and steers the outcome with the application folder override, environment
// variables, or links and files planted on the way. The base folder, once chosen, holds for the
// process, and the temporary folder is looked up afresh after platform::resetUserTempFolder, so
// overrides come before the first call and resets after a change.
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
    void runtimeFolder_data();
    void runtimeFolder();
};

void TestPaths::writableApplicationFolderIsTheDataFolder()
{
    TempAppFolder app;
    QCOMPARE(yvSVC_basePath(), app.app());
    // The probe names begin with a dot, so without QDir::Hidden this list would be empty even with
    // a probe left behind.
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
    // Set before the first yvSVC_basePath call of this test, because the choice made there sticks.
    platform::setApplicationFolderOverride(app.app() + "/plainfile/app");
    const QString base = yvSVC_basePath();
    QCOMPARE(base, app.cache() + "/tolvane");
    // The base is already the private folder here; yvSVC_tempPath adds its own Tolvane level below
    // it.
    QCOMPARE(yvSVC_tempPath(), app.cache() + "/tolvane/Tolvane");
    QVERIFY(QFileInfo(yvSVC_tempPath()).isDir());
}

void TestPaths::decidedOncePerProcess()
{
    TempAppFolder app;
    const QString first = yvSVC_basePath();
    app.writeFile("plainfile", "x");
    platform::setApplicationFolderOverride(app.app() + "/plainfile/app");
    // A second decision would find the folder below plainfile unwritable and return the cache
    // folder instead.
    QCOMPARE(yvSVC_basePath(), first);
}

void TestPaths::temporaryFolderIsPrivate()
{
    TempAppFolder app;
    const QString temp = platform::userTempFolder();
    QCOMPARE(temp, app.cache() + "/tolvane");
    struct stat st;
    // lstat describes a link itself, where stat would report the mode of the folder it leads to.
    QCOMPARE(lstat(temp.toLocal8Bit().constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0700);
    // Without XDG_CACHE_HOME the folder is below HOME/.cache.
    qunsetenv("XDG_CACHE_HOME");
    // Drops the folder found above, so the next lookup reads the changed environment.
    platform::resetUserTempFolder();
    QCOMPARE(platform::userTempFolder(), app.home() + "/.cache/tolvane");
}

void TestPaths::unsafeCacheFolderIsRefused()
{
    TempAppFolder app;
    // The name ends in the effective user id, for example tolvane-1000, so each start computes the
    // same one.
    const QString stable = app.cache() + "/tolvane-" + QString::number(geteuid());
    // A failed QCOMPARE returns from the lambda alone: the test is marked as failed but goes on
    // after the call.
    auto checkPrivate = [](const QString &folder) {
        struct stat st;
        QCOMPARE(lstat(folder.toLocal8Bit().constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(int(st.st_mode & 0777), 0700);
    };
    // A link in place of the folder could send our files anywhere. Its
    // stand-in is a private folder that the next start finds again, so
    // settings, history and the database persist.
    QDir().mkpath(app.cache());
    // The link target really exists, so the refusal comes from the link and not from a dangling
    // path.
    QDir().mkpath(app.root() + "/elsewhere");
    QVERIFY(QFile::link(app.root() + "/elsewhere", app.cache() + "/tolvane"));
    platform::resetUserTempFolder();
    QCOMPARE(platform::userTempFolder(), stable);
    checkPrivate(stable);
    QVERIFY(platform::userTempFolderRefusal().contains("symbolic link"));
    QCOMPARE(yvSVC_tempPath(), stable + "/Tolvane");
    platform::resetUserTempFolder();
    QCOMPARE(platform::userTempFolder(), stable);
    // Still empty after yvSVC_tempPath made its subfolder, so nothing was created through the
    // link.
    QVERIFY(QDir(app.root() + "/elsewhere").isEmpty());

    // Giving a folder to another user needs root; for other users this part does not run.
    if (geteuid() == 0) {
        // A folder owned by someone else is refused too.
        QFile::remove(app.cache() + "/tolvane");
        // A real folder replaces the link, which leaves the owner as the one reason to refuse it.
        QDir().mkpath(app.cache() + "/tolvane");
        QCOMPARE(chown((app.cache() + "/tolvane").toLocal8Bit().constData(), 65534, 65534), 0);
        platform::resetUserTempFolder();
        QCOMPARE(platform::userTempFolder(), stable);
        QVERIFY(platform::userTempFolderRefusal().contains("another user"));
    }
}

void TestPaths::privateSubfolders()
{
    TempAppFolder app;
    const QString base = platform::userTempFolder();
    const QString made = platform::privateSubfolder("Tool/images");
    QCOMPARE(made, base + "/Tool/images");
    // One call creates both levels, and the upper one must be as private as the last.
    for (const QString &dir : {base + "/Tool", made}) {
        struct stat st;
        QCOMPARE(lstat(dir.toLocal8Bit().constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(int(st.st_mode & 0777), 0700);
    }
    // An existing level that others may read is made private.
    QVERIFY(QFile::setPermissions(made, QFileDevice::Permissions(0x7755)));
    // The hexadecimal digits of 0x7755 are Qt's owner, user, group and other bits, so the folder
    // stood at 0755 before this call.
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
    // The refusal has to come before anything is created behind the link.
    QVERIFY(!QFileInfo::exists(app.root() + "/elsewhere/images"));
    QFile plain(base + "/Plain");
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(platform::privateSubfolder("Plain/images").isEmpty());
}

void TestPaths::runtimeFolder_data()
{
    QTest::addColumn<QString>("runtime"); // XDG_RUNTIME_DIR below the test folder, "" unset
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("taken"); // else the folder by user id under TMPDIR
    QTest::newRow("session folder") << "run" << 0700 << true;
    QTest::newRow("session folder open to others") << "run" << 0755 << false;
    // This name has 104 characters and the reserve 20, so together they pass the 107 bytes checked
    // in runtimeFolder before the test folder's path is added.
    QTest::newRow("session folder path too long") << "run/" + QString(100, 'r') << 0700 << false;
    QTest::newRow("no session folder") << QString() << 0700 << false;
}

void TestPaths::runtimeFolder()
{
    QFETCH(QString, runtime);
    QFETCH(int, mode);
    QFETCH(bool, taken);
    TempAppFolder app;
    // Kept so the end can tell a variable that was unset (null) from one set to an empty text.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    const QString tmp = app.root() + "/tmp";
    QVERIFY(QDir().mkpath(tmp));
    qputenv("TMPDIR", tmp.toLocal8Bit());
    const QString session = app.root() + "/" + runtime;
    if (runtime.isEmpty()) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else {
        QVERIFY(QDir().mkpath(session));
        // Set explicitly, because the mode mkpath gives depends on the process's umask.
        QCOMPARE(chmod(session.toLocal8Bit().constData(), mode_t(mode)), 0);
        qputenv("XDG_RUNTIME_DIR", session.toLocal8Bit());
    }
    const QString reserve = "/TolvaneSingletonKey";
    // The argument is the room the caller needs for the name it will append, which is why a long
    // session path loses to the folder by user id.
    const QString folder = platform::userRuntimeFolder(reserve.size());
    const QString byId = tmp + "/tolvane-" + QString::number(geteuid());
    QCOMPARE(folder, taken ? session : byId);
    // Counted in bytes of the local encoding, as one character may take several.
    QVERIFY((folder + reserve).toLocal8Bit().size() <= 107);
    struct stat st;
    QCOMPARE(lstat(folder.toLocal8Bit().constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 077), 0);
    if (!taken) {
        // Made private if it was not; never a link.
        QCOMPARE(chmod(byId.toLocal8Bit().constData(), 0755), 0);
        QCOMPARE(platform::userRuntimeFolder(reserve.size()), byId);
        QCOMPARE(lstat(byId.toLocal8Bit().constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
    }
    // The session folder itself is never changed.
    if (!runtime.isEmpty()) {
        // A session folder at 0755 is passed over, yet must still be at 0755 afterwards.
        QCOMPARE(lstat(session.toLocal8Bit().constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), mode);
    }
    if (oldTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
}

QTEST_GUILESS_MAIN(TestPaths)
#include "test_paths.moc"
