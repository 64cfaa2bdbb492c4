// The zint runner: the argument list (plain and escaped data), the mapping of
// a run's output to an image or an error text, runs of fake zint scripts for
// every failure (the window's event loop keeps running meanwhile), and real
// zint symbols with bytes outside ASCII read back byte for byte.
#include "barcodes.h"
#include "controls/zint_runner.h"
#include "fakezint.h"
#include "testsupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

namespace {

const QStringList kQrExtra = {"--square", "--scale=3", "--whitesp=2", "--vwhitesp=2"};

QByteArray pngOf(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Runs one zint run to its end and returns its result.
ZintResult runOnce(const QString &program, const QStringList &args, const ZintLimits &limits = ZintLimits())
{
    yvControl_ZintRun run;
    run.setProgram(program);
    run.setLimits(limits);
    // The spy is attached before start() so that no report is missed. Its wait() counts only
    // signals that arrive while it waits, so a run has to report from the event loop and not from
    // inside start().
    QSignalSpy spy(&run, &yvControl_ZintRun::signal_finished);
    run.start(args);
    // The wait covers the three limits one after another plus 5000 ms of slack. If nothing comes,
    // the result pairs failure None with an error text, a pair that no caller accepts, so the test
    // fails there.
    if (!spy.wait(limits.startMs + limits.finishMs + limits.killWaitMs + 5000))
        return ZintResult{QPixmap(), "no result", ZintFailure::None};
    return spy.at(0).at(0).value<ZintResult>();
}

bool processGone(qint64 pid)
{
    // Signal 0 only asks whether the pid exists. A killed child that has not been reaped still
    // exists as a zombie, so this does not turn true until the parent has collected it.
    return ::kill(pid_t(pid), 0) != 0;
}

} // namespace

class TestZintRunner : public QObject
{
    Q_OBJECT
private slots:
    void programPath();
    void arguments();
    void mapping();
    void fakePrograms();
    void cancelKills();
    void startLimit();
    void bytesReadBack();
};

void TestZintRunner::programPath()
{
    testsupport::TempAppFolder app;
    QCOMPARE(zintProgramPath(), app.app() + "/bin/zint");
    yvControl_ZintRun run;
    QCOMPARE(run.program(), app.app() + "/bin/zint");
}

void TestZintRunner::arguments()
{
    const QStringList head = {"--direct", "--filetype=PNG", "-b"};
    struct Row
    {
        const char *name;
        QByteArray data;
        QString symbology;
        QStringList extra;
        QStringList expected;
    };
    // Data that is printable ASCII up to its first NUL goes out as it is, even with a backslash.
    // Any other byte before the NUL switches the argument to the escaped form with "--binary" and
    // "--esc": E9 becomes \xE9, CR becomes \x0D, and a backslash is doubled so that zint does not
    // read it as an escape, while "~" and the space stay. In the NUL row the E9 lies behind the
    // cut, so the plain form is expected.
    const QVector<Row> rows = {
        {"QR Code, printable ASCII", "^^BPSD1;PRFX=a\\5C^", "QRCODE", kQrExtra,
         head + QStringList{"QRCODE"} + kQrExtra + QStringList{"-d", "^^BPSD1;PRFX=a\\5C^"}},
        {"Data Matrix with --init", "{YV:BEPENA1|ABCD}", "DATAMATRIX", kQrExtra + QStringList{"--init"},
         head + QStringList{"DATAMATRIX"} + kQrExtra + QStringList{"--init", "-d", "{YV:BEPENA1|ABCD}"}},
        {"spaces stay in the one argument", "a b  c ", "QRCODE", {},
         head + QStringList{"QRCODE", "-d", "a b  c "}},
        {"cut at the first NUL", QByteArray("AB\0\xE9", 4), "QRCODE", {}, head + QStringList{"QRCODE", "-d", "AB"}},
        {"null data", QByteArray(), "QRCODE", {}, head + QStringList{"QRCODE", "-d", ""}},
        {"bytes outside ASCII are escaped", QByteArray("a\xE9\\b\r\x7F~ ", 8), "QRCODE", kQrExtra,
         head + QStringList{"QRCODE"} + kQrExtra + QStringList{"--binary", "--esc", "-d", "a\\xE9\\\\b\\x0D\\x7F~ "}},
        {"a lone control byte", QByteArray("\t", 1), "DATAMATRIX", {"--init"},
         head + QStringList{"DATAMATRIX", "--init", "--binary", "--esc", "-d", "\\x09"}},
    };
    for (const Row &row : rows) {
        const QStringList got = zintArguments(row.data, row.symbology, row.extra);
        QVERIFY2(got == row.expected, qPrintable(QString("%1\n  got:  %2\n  want: %3")
                                                     .arg(row.name, got.join(" | "), row.expected.join(" | "))));
    }
}

void TestZintRunner::mapping()
{
    const QString program = "/opt/tolvane/bin/zint";
    const QByteArray png = pngOf(42);
    // A PNG header that claims 100000 x 100000 pixels.
    const QByteArray huge = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000186a0000186a008000000008d395414");
    struct Row
    {
        const char *name;
        ZintOutput output;
        ZintFailure failure;
        QString error;
    };
    auto out = [](bool started, bool timedOut, int exitCode, QByteArray so, QByteArray se, bool tooLarge = false) {
        ZintOutput o;
        o.started = started;
        o.timedOut = timedOut;
        o.exitCode = exitCode;
        o.standardOutput = so;
        o.standardError = se;
        o.outputTooLarge = tooLarge;
        return o;
    };
    // The rows fix which check wins. A time-out comes before a failed start, and a failed start
    // before a PNG that is present. Then output decides: too much or undecodable gives BadImage,
    // none gives NoOutput. For both, standard error replaces the general text if anything is left
    // after cutting at NUL and trimming: " abc\0def" gives "abc", but " \n" gives the text with
    // exit code 3.
    const QVector<Row> rows = {
        {"not started", out(false, false, 0, png, "x"), ZintFailure::NotStarted,
         QString::fromUtf8("无法启动 /opt/tolvane/bin/zint")},
        {"timed out", out(true, true, 9, png, "x"), ZintFailure::TimedOut, QString::fromUtf8("zint.exe 执行超时")},
        {"not started within the limit", out(false, true, 0, "", ""), ZintFailure::TimedOut,
         QString::fromUtf8("zint.exe 执行超时")},
        {"no output, standard error trimmed", out(true, false, 6, "", "\n  Error 778: No input data \r\n"),
         ZintFailure::NoOutput, "Error 778: No input data"},
        {"no output, standard error up to its NUL", out(true, false, 6, "", QByteArray(" abc\0def", 8)),
         ZintFailure::NoOutput, "abc"},
        {"no output, only white space on standard error", out(true, false, 3, "", " \n"), ZintFailure::NoOutput,
         QString::fromUtf8("zint.exe 无输出(退出码 3)")},
        {"no output, negative exit code", out(true, false, -1, "", ""), ZintFailure::NoOutput,
         QString::fromUtf8("zint.exe 无输出(退出码 -1)")},
        {"not a PNG", out(true, false, 0, "GIF89a....", ""), ZintFailure::BadImage,
         QString::fromUtf8("条码数据解码失败")},
        {"not a PNG, with a diagnostic", out(true, false, 0, "garbage", "Warning 1\n"), ZintFailure::BadImage,
         "Warning 1"},
        {"a PNG that is cut short", out(true, false, 0, png.left(png.size() / 2), ""), ZintFailure::BadImage,
         QString::fromUtf8("条码数据解码失败")},
        {"a PNG claiming a huge image", out(true, false, 0, huge, ""), ZintFailure::BadImage,
         QString::fromUtf8("条码数据解码失败")},
        {"more output than an image needs", out(true, false, 0, "", "", true), ZintFailure::BadImage,
         QString::fromUtf8("条码数据解码失败")},
        {"a PNG, exit code ignored", out(true, false, 5, png, "Warning 2"), ZintFailure::None, QString()},
    };
    for (const Row &row : rows) {
        const ZintResult result = zintResultFromOutput(row.output, program);
        QVERIFY2(result.failure == row.failure && result.error == row.error,
                 qPrintable(QString("%1: got %2 '%3'").arg(row.name).arg(int(result.failure)).arg(result.error)));
        QCOMPARE(result.pixmap.isNull(), row.failure != ZintFailure::None);
    }
    // This relies on the good PNG staying the last row; a row added behind it would change what is
    // measured.
    QCOMPARE(zintResultFromOutput(rows.last().output, program).pixmap.size(), QSize(42, 42));
}

void TestZintRunner::fakePrograms()
{
    testsupport::TempAppFolder app;
    const QString program = zintProgramPath();
    const QString argFile = app.root() + "/argv.txt";
    const QStringList args = zintArguments("two words  here", "QRCODE", kQrExtra);

    // Only the row that has to time out gets these limits: 600 ms for a script that would sleep 30
    // s. The others keep the defaults, so a slow machine is less likely to turn them into
    // time-outs.
    ZintLimits quick;
    quick.finishMs = 600;
    quick.killWaitMs = 1000;

    struct Row
    {
        const char *name;
        QByteArray script; // empty: no program at all
        bool executable;
        ZintFailure failure;
        QString error;
    };
    // "exec" replaces the shell with sleep or cat, so killing the started process leaves no child
    // running. Endless output must come back as BadImage and not as TimedOut. The last script
    // writes one argument per line and then becomes the real zint with the same arguments.
    const QVector<Row> rows = {
        {"missing", "", true, ZintFailure::NotStarted, QString::fromUtf8("无法启动 ") + program},
        {"not executable", "exit 0", false, ZintFailure::NotStarted, QString::fromUtf8("无法启动 ") + program},
        {"sleeping past the limit", "exec sleep 30", true, ZintFailure::TimedOut,
         QString::fromUtf8("zint.exe 执行超时")},
        {"standard error only", "echo '  Error 881: Data too long  ' >&2\nexit 5", true, ZintFailure::NoOutput,
         "Error 881: Data too long"},
        {"garbage on standard output", "printf 'not an image'", true, ZintFailure::BadImage,
         QString::fromUtf8("条码数据解码失败")},
        {"endless output", "exec cat /dev/zero", true, ZintFailure::BadImage, QString::fromUtf8("条码数据解码失败")},
        {"exit 3 without output", "exit 3", true, ZintFailure::NoOutput,
         QString::fromUtf8("zint.exe 无输出(退出码 3)")},
        {"writes its arguments, then draws",
         "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + argFile.toLocal8Bit() + "'\nexec '" +
             fakezint::realZint().toLocal8Bit() + "' \"$@\"",
         true, ZintFailure::None, QString()},
    };

    for (const Row &row : rows) {
        // A row without a script needs the path empty, and no row may inherit the file or its mode
        // from the one before.
        QFile::remove(program);
        if (!row.script.isEmpty())
            QVERIFY(fakezint::writeScript(program, row.script, row.executable));

        // The window's event loop must keep running while zint runs.
        QElapsedTimer clock;
        qint64 lastTick = 0, longestGap = 0;
        int ticks = 0;
        QTimer timer;
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            // The gap is measured only when a tick arrives, so a stall that lasts until the timer
            // is stopped never shows up in it. The tick count checked below catches that case.
            longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
            ++ticks;
        });
        clock.start();
        timer.start();
        const bool sleeper = row.failure == ZintFailure::TimedOut;
        const ZintResult result = runOnce(program, args, sleeper ? quick : ZintLimits());
        timer.stop();

        QVERIFY2(result.failure == row.failure && result.error == row.error,
                 qPrintable(QString("%1: got %2 '%3'").arg(row.name).arg(int(result.failure)).arg(result.error)));
        if (sleeper) {
            // A blocking wait would have stopped the timer for the whole limit.
            QVERIFY2(ticks >= 20, qPrintable(QString("%1 ticks").arg(ticks)));
            QVERIFY2(longestGap < 300, qPrintable(QString("longest gap %1 ms").arg(longestGap)));
            QVERIFY(clock.elapsed() >= quick.finishMs);
        }
        if (row.failure == ZintFailure::None) {
            QVERIFY(!result.pixmap.isNull());
            QFile file(argFile);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The script ends each argument with a newline, so the split leaves an empty piece at
            // the end, which SkipEmptyParts drops. The comparison holds only while no argument is
            // empty or contains a newline.
            const QStringList seen = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
            QCOMPARE(seen, args);
            QCOMPARE(seen.last(), QString("two words  here"));
        }
    }
}

// A cancelled run reports nothing and its process is killed.
void TestZintRunner::cancelKills()
{
    testsupport::TempAppFolder app;
    const QString pidFile = app.root() + "/pid";
    // $$ is the shell's own pid and exec keeps it, so the file names the very process that sleeps.
    QVERIFY(fakezint::writeScript(zintProgramPath(), "echo $$ > '" + pidFile.toLocal8Bit() + "'\nexec sleep 30"));
    // The run is on the heap because it is deleted while its process may still be dying; the
    // process must end without it.
    auto *run = new yvControl_ZintRun;
    QSignalSpy spy(run, &yvControl_ZintRun::signal_finished);
    run->start(zintArguments("X", "QRCODE", {}));
    // The redirection creates the file before echo fills it, so the test waits for a size above
    // zero and not just for the file to exist.
    QTRY_VERIFY(QFileInfo(pidFile).size() > 0);
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const qint64 pid = file.readAll().trimmed().toLongLong();
    // Text that is no number reads as 0, and kill() with pid 0 addresses the caller's own process
    // group, so processGone() would never turn true.
    QVERIFY(pid > 0);
    QVERIFY(run->running());
    run->cancel();
    QVERIFY(!run->running());
    delete run;
    QTRY_VERIFY(processGone(pid)); // killed and reaped without blocking
    QCOMPARE(spy.count(), 0);
}

// A start that takes longer than its limit is reported as a time-out, not as
// a program that cannot be started, and the program, once it runs, is killed
// before it does anything.
void TestZintRunner::startLimit()
{
    testsupport::TempAppFolder app;
    const QString marker = app.root() + "/ran";
    QVERIFY(fakezint::writeScript(zintProgramPath(), "sleep 0.3\ntouch '" + marker.toLocal8Bit() + "'"));
    // The start is held until the runner has reported.
    testsupport::HeldStarts held;
    ZintLimits limits;
    limits.startMs = 100;
    const ZintResult result = runOnce(zintProgramPath(), {"-d", "X"}, limits);
    // Releasing only now lets the start complete after the time-out was reported, which is the
    // case where the program has to be killed on arrival.
    held.release();
    QCOMPARE(int(result.failure), int(ZintFailure::TimedOut));
    QCOMPARE(result.error, QString::fromUtf8("zint.exe 执行超时"));
    QTRY_VERIFY(held.passed());
    QTest::qWait(1600); // the program would have touched its marker by now
    QVERIFY(!QFileInfo::exists(marker));
}

// Bytes outside ASCII, a backslash and a control byte reach the symbol
// unchanged; zbarimg and dmtxread read them back, compared by Python.
void TestZintRunner::bytesReadBack()
{
    for (const char *p : {"zbarimg", "dmtxread"})
        if (!testsupport::haveProgram(p))
            QSKIP(qPrintable(QString("%1 is not installed").arg(p)));
    QTemporaryDir dir;
    // This is an array and not a pointer, so sizeof gives the length; the 1 taken off is the
    // closing NUL. The space after \x01 also ends that hex escape, since the "e" of "end" would
    // otherwise be read as another digit.
    const char raw[] = "^^PRFX=caf\xE9\\5C\r\x01 end^";
    const QByteArray data(raw, int(sizeof raw) - 1);
    for (bool dataMatrix : {false, true}) {
        QStringList extra = kQrExtra;
        if (dataMatrix)
            extra << "--init";
        const ZintResult result =
            runOnce(fakezint::realZint(), zintArguments(data, dataMatrix ? "DATAMATRIX" : "QRCODE", extra));
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QString png = dir.filePath(dataMatrix ? "dm.png" : "qr.png");
        // The readers get the runner's pixmap saved anew, so the check covers the decoding as well
        // and not just what zint wrote.
        QVERIFY(result.pixmap.save(png, "PNG"));
        QByteArray verdict;
        QVERIFY2(testsupport::pythonReadsBytes(png, dataMatrix, data, &verdict), verdict.constData());
    }
}

// The results hold a QPixmap, which needs a GUI application object, so a guiless main would not do
// here.
QTEST_MAIN(TestZintRunner)
#include "test_zint_runner.moc"
