// platform::ChildProcess: output larger than a pipe arrives whole and in
// order, exit codes and deaths by signal, programs that cannot start, a
// descendant that keeps the pipes open, and a child killed by destruction.
#include "platform/process.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>

namespace {

struct Run
{
    QByteArray out, err;
    int exitCode = -99;
    bool crashed = false;
    bool finished = false;
};

// Runs a program to its end from the event loop.
Run runToEnd(const QString &program, const QStringList &args)
{
    Run run;
    platform::ChildProcess child;
    QObject::connect(&child, &platform::ChildProcess::readyReadStandardOutput,
                     [&] { run.out += child.readStandardOutput(); });
    QObject::connect(&child, &platform::ChildProcess::readyReadStandardError,
                     [&] { run.err += child.readStandardError(); });
    QSignalSpy finished(&child, &platform::ChildProcess::finished);
    QSignalSpy started(&child, &platform::ChildProcess::started);
    if (!child.start(program, args))
        return run;
    if (!started.wait(20000))
        return run;
    if (!finished.wait(20000))
        return run;
    run.finished = true;
    run.exitCode = child.exitCode();
    run.crashed = child.crashed();
    return run;
}

} // namespace

class TestProcess : public QObject
{
    Q_OBJECT
private slots:
    void outputAndExit();
    void cannotStart();
    void descendantKeepsPipes();
    void destructionKills();
    void destructionWhileStarting();
};

void TestProcess::outputAndExit()
{
    // 3 MiB of numbered lines on standard output (far beyond a pipe's
    // buffer), a line on standard error, exit code 7; the bytes are checked
    // against Python's own digest of what it wrote.
    const char *script = R"PY(
import hashlib, sys
data = b"".join(b"%07d\n" % i for i in range(393216))
sys.stdout.buffer.write(data)
sys.stdout.flush()
sys.stderr.write("digest " + hashlib.sha256(data).hexdigest() + "\n")
sys.exit(7)
)PY";
    const Run run = runToEnd("/usr/bin/python3", {"-c", script});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 7);
    QVERIFY(!run.crashed);
    QCOMPARE(run.out.size(), 393216 * 8);
    QCOMPARE(run.err.trimmed(),
             "digest " + QCryptographicHash::hash(run.out, QCryptographicHash::Sha256).toHex());

    // Arguments arrive as a list: spaces, quotes and shell characters stay
    // inside their argument.
    const QStringList args = {"a b", "'q'", "$HOME;|&", "", "é"};
    const Run echo = runToEnd("/usr/bin/printf", QStringList{"[%s]"} + args);
    QCOMPARE(QString::fromUtf8(echo.out), QString("[a b]['q'][$HOME;|&][][é]"));

    // Standard input is empty.
    const Run cat = runToEnd("/bin/cat", {});
    QVERIFY(cat.finished);
    QCOMPARE(cat.out, QByteArray());
    QCOMPARE(cat.exitCode, 0);

    // Death by a signal.
    const Run killed = runToEnd("/bin/sh", {"-c", "kill -TERM $$"});
    QVERIFY(killed.crashed);
    QCOMPARE(killed.exitCode, int(SIGTERM));
}

void TestProcess::cannotStart()
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain");
    QFile file(plain);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    for (const QString &program : {dir.filePath("missing"), plain, dir.path()}) {
        platform::ChildProcess child;
        QSignalSpy failed(&child, &platform::ChildProcess::failedToStart);
        QSignalSpy started(&child, &platform::ChildProcess::started);
        QVERIFY(child.start(program, {}));
        QVERIFY(child.running());
        QVERIFY2(failed.wait(60000), qPrintable(program));
        QVERIFY(!failed.at(0).at(0).toString().isEmpty());
        QCOMPARE(started.count(), 0);
        QVERIFY(!child.running());
        QString error;
        QVERIFY(!child.start(program, {}, &error)); // once per object
    }
}

// A descendant that inherited the pipes and lives on does not hold up the
// end of the child.
void TestProcess::descendantKeepsPipes()
{
    QElapsedTimer clock;
    clock.start();
    const Run run = runToEnd("/bin/sh", {"-c", "echo started; sleep 5 & exit 2"});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray("started\n"));
    QVERIFY(clock.elapsed() < 4000);
}

// Destroying a running child kills it without waiting for it; it is reaped
// from the event loop.
void TestProcess::destructionKills()
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath("pid");
    qint64 pid = 0;
    {
        platform::ChildProcess child;
        QVERIFY(child.start("/bin/sh", {"-c", "echo $$ > '" + pidFile + "'; exec sleep 30"}));
        QVERIFY(child.running());
        QTRY_VERIFY(QFileInfo(pidFile).size() > 0);
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        pid = file.readAll().trimmed().toLongLong();
        QVERIFY(pid > 0);
        QElapsedTimer clock;
        clock.start();
        child.kill();
        QTRY_VERIFY(!child.running());
        // Far from the 30 s the child would sleep.
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
    }
    QVERIFY(::kill(pid_t(pid), 0) != 0);

    {
        platform::ChildProcess child;
        QVERIFY(child.start("/bin/sh", {"-c", "echo $$ > '" + pidFile + "'; exec sleep 30"}));
        QTRY_VERIFY(QFileInfo(pidFile).size() > 0 && QFile(pidFile).size() > 0);
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        pid = file.readAll().trimmed().toLongLong();
    } // destroyed while running
    QTRY_VERIFY(::kill(pid_t(pid), 0) != 0); // killed and reaped, not a zombie
    QTest::qWait(50); // the reaper deletes itself from the event loop
}

// A child whose owner is destroyed while the helper thread is still starting
// it is killed by the helper: it never gets to do its work.
void TestProcess::destructionWhileStarting()
{
    QTemporaryDir dir;
    const QString marker = dir.filePath("ran");
    platform::ChildProcess::setSpawnHook([] { QThread::msleep(200); });
    {
        platform::ChildProcess child;
        QVERIFY(child.start("/bin/sh", {"-c", "sleep 0.3; touch '" + marker + "'"}));
        QVERIFY(child.running());
        child.kill(); // asked before the child exists: done once it does
    }
    {
        platform::ChildProcess child;
        QSignalSpy started(&child, &platform::ChildProcess::started);
        QSignalSpy finished(&child, &platform::ChildProcess::finished);
        QVERIFY(child.start("/bin/sh", {"-c", "sleep 0.3; touch '" + marker + "2'"}));
        child.kill();
        QVERIFY(finished.wait(60000));
        QCOMPARE(started.count(), 1);
        QVERIFY(child.crashed());
        QCOMPARE(child.exitCode(), int(SIGKILL));
    }
    platform::ChildProcess::setSpawnHook(nullptr);
    QTest::qWait(800);
    QVERIFY(!QFileInfo::exists(marker));
    QVERIFY(!QFileInfo::exists(marker + "2"));
}

QTEST_GUILESS_MAIN(TestProcess)
#include "test_process.moc"
