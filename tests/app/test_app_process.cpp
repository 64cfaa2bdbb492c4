// Tolvane as a process: one instance per user, a restart after a crash,
// the end of the session (also during a firmware upgrade), and the first
// start's config.ini.
#include "scannersim.h"
#include "testsupport.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

QString logText(const QString &app)
{
    QString all;
    QDirIterator it(app + "/logs", {"log_*.txt"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        all += readFile(it.next());
    return all;
}
} // namespace

class TestAppProcess : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstStartWritesConfigAndSecondStartActivatesFirst();
    void staleSocketAfterKillDoesNotBlockRestart();
    void sessionEndStopsWithoutQuestionAndRecordsExit();
    void sessionEndWaitsForTheFirmwareUpgrade();
    void longHomePathStillOneInstance_data();
    void longHomePathStillOneInstance();
    void unusableSocketDoesNotStopTheStart();

private:
    // Starts Tolvane with the folder's HOME, cache and runtime folder;
    // changes: variables to set ("NAME=value") or to remove ("NAME").
    QProcess *start(const QStringList &changes = {});
    QString socketPath() const { return m_folder->runtime() + "/TolvaneSingletonKey"; }
    QString m_app;
    testsupport::TempAppFolder *m_folder = nullptr;
    QList<QProcess *> m_running;
};

void TestAppProcess::init()
{
    m_folder = new testsupport::TempAppFolder;
    m_app = m_folder->app();
    const QString binary = QString::fromLocal8Bit(qgetenv("TOLVANE_BINARY"));
    testsupport::copyApplicationFolder(QFileInfo(binary).path(), m_app);
    QVERIFY(QFile::exists(m_app + "/Tolvane"));
}

void TestAppProcess::cleanup()
{
    for (QProcess *p : m_running) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(60000);
        }
        delete p;
    }
    m_running.clear();
    delete m_folder;
    m_folder = nullptr;
}

QProcess *TestAppProcess::start(const QStringList &changes)
{
    auto *p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_folder->home());
    env.insert("XDG_CACHE_HOME", m_folder->cache());
    env.insert("XDG_RUNTIME_DIR", m_folder->runtime());
    for (const QString &change : changes) {
        const int eq = change.indexOf('=');
        if (eq < 0)
            env.remove(change);
        else
            env.insert(change.left(eq), change.mid(eq + 1));
    }
    env.insert("LANG", "en_US.UTF-8");
    env.insert("LC_ALL", "en_US.UTF-8");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(m_app + "/Tolvane", QStringList());
    m_running << p;
    return p;
}

void TestAppProcess::firstStartWritesConfigAndSecondStartActivatesFirst()
{
    m_folder->writeFile("logo/logo.png", "png");
    m_folder->writeFile("ico/task.ico", "ico");
    QProcess *first = start();
    QVERIFY(first->waitForStarted());
    const QString ini = m_app + "/config/config.ini";
    // main writes the defaults first and then the detected language: wait for
    // the second write before comparing.
    QTRY_VERIFY(readFile(ini).contains("[APPSIZE]") && !readFile(ini).contains("[Language]:[]"));
    // Everything main wrote on the first start; only APPSIZE may since have
    // been saved again by the window's size timer (offscreen opens maximized).
    const QString written = readFile(ini);
    const int appsize = written.indexOf("[APPSIZE]:[");
    QCOMPARE(
        written.left(appsize),
        QString(
            "[Logo]:[logo/logo.png]\n\n[SoftwareName]:[Tolvane]\n\n[SoftwareIcon]:[ico/task.ico]\n\n"
            "[Language]:[en]\n\n[LogLevel]:[2]\n\n"
            "[Baudrate]:[9600,115200,57600,38400,19200,4800,2400,1200,600,300,460800,14400,128000,192000,"
            "256000,320000,384000,512000,576000,691200,806400,921600]\n\n"
            "[D_S_C]:[8_1_N,8_1_E,8_1_O,8_1_S,8_1_M,7_2_N,7_1_N,7_1_E,7_2_E,7_1_O,7_2_O,7_1_S,7_2_S,7_1_M,"
            "7_2_M]\n\n[HIDVID]:[0x114d,0x525,0x461]\n\n[ZOOM]:[100]\n\n"));
    QVERIFY2(written.mid(appsize) == "[APPSIZE]:[0*0]\n\n" ||
                 written.mid(appsize) == "[APPSIZE]:[4294967295*4294967295]\n\n",
             qPrintable(written.mid(appsize)));
    // Wait until the first instance listens.
    const QString socket = socketPath();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 60000);

    // Debug lines show the activation.
    QString text = readFile(ini);
    text.replace("[LogLevel]:[2]", "[LogLevel]:[4]");
    first->terminate();
    QVERIFY(first->waitForFinished(60000));
    m_folder->writeFile("config/config.ini", text.toUtf8());
    first = start();
    QTRY_VERIFY_WITH_TIMEOUT(logText(m_app).contains("Start!"), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 60000);

    // The second start hands over and ends by itself (how fast is the
    // start-up benchmark's business, not a verdict's).
    QProcess *second = start();
    QVERIFY(second->waitForFinished(60000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(logText(m_app).contains("main window activated by another start"), 60000);
    QCOMPARE(first->state(), QProcess::Running);
}

void TestAppProcess::staleSocketAfterKillDoesNotBlockRestart()
{
    QProcess *first = start();
    const QString socket = socketPath();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 60000);
    ::kill(pid_t(first->processId()), SIGKILL);
    QVERIFY(first->waitForFinished(60000));
    QVERIFY(QFile::exists(socket)); // left behind
    QProcess *again = start();
    QVERIFY(again->waitForStarted());
    QVERIFY(!again->waitForFinished(2500)); // it runs: the stale socket did not stop it
    again->terminate();
    QVERIFY(again->waitForFinished(60000));
    QCOMPARE(again->exitCode(), 0);
}

void TestAppProcess::sessionEndStopsWithoutQuestionAndRecordsExit()
{
    // Information lines on, so the exit lines are written.
    m_folder->writeFile("config/config.ini", "[Language]:[en]\n\n[LogLevel]:[3]\n\n");
    QProcess *p = start();
    const QString socket = socketPath();
    // The one instance listens: from here on the end of the session may
    // come at any moment, also before the window is up.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 60000);
    p->terminate(); // SIGTERM: as at log-off, no close question may block it
    QVERIFY(p->waitForFinished(60000));
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 0);
    QByteArray out;
    const QString db = m_folder->cache() + "/tolvane/Tolvane/Tolvane.db";
    QCOMPARE(
        testsupport::runProgram("sqlite3", {db, "SELECT status FROM userLoginTolvane ORDER BY id"}, &out), 0);
    QCOMPARE(out.trimmed(), QByteArray("1\n0"));
    // The last lines reach the file, however slow the machine: the logger
    // ends after the database worker, and has written what was queued
    // before the program goes on to its end.
    const QString log = logText(m_app);
    QVERIFY2(log.contains("]:exit app!\n"), qPrintable(log.right(2000)));
    QVERIFY2(log.endsWith("]:exit database thread!\n"), qPrintable(log.right(2000)));
}

// SIGTERM while the program upgrades a scanner in its text mode: the
// program is driven through its screen by a plugin of the tests (the
// binary is the one that ships), against a simulated STX/ETX scanner on the
// fake hidapi library. It quits only after the upgrade's result: the
// scanner has the whole image and has left its text mode.
void TestAppProcess::sessionEndWaitsForTheFirmwareUpgrade()
{
    testsupport::ScannerSim sim;
    QVERIFY2(sim.start(), qPrintable(sim.error()));
    m_folder->writeFile("config/config.ini", "[HIDVID]:[0x34EB]\n\n[Language]:[en]\n\n[LogLevel]:[3]\n\n");
    const QJsonArray info{"\r\nSN:H5000001", "HW:V1.1", "BOOT:V1.0", "Firmware: V1.4.2\r\n", "Heron H50",
                          "\r\nKLORMAV>"};
    sim.addHid("heron", "stx", "pos", {{"checksum", "mixed"}, {"info_fields", info}});
    // Every 60-byte chunk takes the scanner 5 ms: the image takes seconds.
    QVERIFY(sim.fault("heron", {{"kind", "delay"}, {"phase", "hid:chunk:*"}, {"delay_ms", 5}, {"times", 0}}));
    QByteArray image(30000, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 31 + 7) ^ (i >> 8));
    const QString firmware = m_folder->root() + "/heron.bin";
    QVERIFY(testsupport::writeFile(firmware, image));
    const QString state = m_folder->root() + "/driver.txt";

    QProcess *p = start({"LD_LIBRARY_PATH=" + qEnvironmentVariable("TOLVANE_FAKEHID_DIR"),
                         "QT_PLUGIN_PATH=" + qEnvironmentVariable("TOLVANE_DRIVER_PLUGINS"),
                         "QT_QPA_GENERIC_PLUGINS=tolvanedriver", "TOLVANE_DRIVER_FIRMWARE=" + firmware,
                         "TOLVANE_DRIVER_STATE=" + state});
    QTRY_VERIFY2_WITH_TIMEOUT(
        readFile(state).contains("upgrading"),
        qPrintable("driver: " + readFile(state) + "\nlog:\n" + logText(m_app).right(3000)), 60000);
    QVERIFY(!readFile(state).contains("status:"));
    p->terminate();
    QVERIFY(p->waitForFinished(120000));
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 0);
    QVERIFY2(readFile(state).endsWith("status: Upgrade completed: update successful!\n"),
             qPrintable(readFile(state)));
    QCOMPARE(QByteArray::fromHex(sim.state("heron").value("image").toString().toLatin1()), image);
    QVERIFY(sim.phases("heron").contains("textmode:leave"));
    const QString log = logText(m_app);
    QVERIFY(log.contains("session end during a firmware upgrade"));
    QVERIFY(log.endsWith("]:exit database thread!\n"));
}

void TestAppProcess::longHomePathStillOneInstance_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("socketFolder"); // below the test's folder
    QTest::newRow("runtime folder") << QStringList() << "run";
    QTest::newRow("folder by user id") << QStringList{"XDG_RUNTIME_DIR", "TMPDIR=%1/tmp"}
                                       << QString("tmp/tolvane-%1").arg(geteuid());
}

void TestAppProcess::longHomePathStillOneInstance()
{
    // A home folder whose path leaves no room for a socket below it (a
    // Unix socket path holds at most 107 bytes).
    QFETCH(QStringList, environment);
    QFETCH(QString, socketFolder);
    const QString home = m_folder->root() + "/" + QString(100, 'h');
    QVERIFY(QDir().mkpath(home));
    QVERIFY(QDir().mkpath(m_folder->root() + "/tmp"));
    environment.replaceInStrings("%1", m_folder->root());
    environment << "HOME=" + home << "XDG_CACHE_HOME=" + home + "/.cache";

    QProcess *first = start(environment);
    const QString socket = m_folder->root() + "/" + socketFolder + "/TolvaneSingletonKey";
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 60000);
    struct stat st;
    QCOMPARE(lstat(QFileInfo(socket).path().toLocal8Bit().constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 077), 0);
    QProcess *second = start(environment);
    QVERIFY(second->waitForFinished(60000));
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(first->state(), QProcess::Running);
    // The database below the long home path is written as usual.
    first->terminate();
    QVERIFY(first->waitForFinished(60000));
    QByteArray out;
    QCOMPARE(testsupport::runProgram(
                 "sqlite3", {home + "/.cache/tolvane/Tolvane/Tolvane.db", "SELECT count(*) FROM userLoginTolvane"},
                 &out),
             0);
    QCOMPARE(out.trimmed(), QByteArray("2"));
}

void TestAppProcess::unusableSocketDoesNotStopTheStart()
{
    // Something that is no socket sits where the socket belongs and nobody
    // answers there: the program starts all the same and says why it runs
    // without the single-instance check.
    QVERIFY(QDir().mkpath(socketPath()));
    QProcess *p = start();
    QVERIFY(p->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(logText(m_app).contains("running without the single-instance check"), 60000);
    QCOMPARE(p->state(), QProcess::Running);
    p->terminate();
    QVERIFY(p->waitForFinished(60000));
    QCOMPARE(p->exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestAppProcess)
#include "test_app_process.moc"
