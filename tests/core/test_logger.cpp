// The logger: lines from many threads arrive whole and once, stop writes what
// was queued, files rotate and follow the date, producers never hang.
#include "core/logger.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {
// Builds base/logs/name/yyyyMMdd/log_yyyyMMdd.txt, so 31 December 2026 gives
// logs/Tolvane/20261231/log_20261231.txt. The caller's time picks the day: tests that move the
// clock keep the earlier time to find the earlier file.
QString todayFile(const QString &base, const QDateTime &when, const QString &name = "Tolvane")
{
    const QString date = when.toString("yyyyMMdd");
    return base + "/logs/" + name + "/" + date + "/log_" + date + ".txt";
}

// A file that cannot be opened reads as empty text. The midnight test depends on this, as it polls
// for a file that may not exist yet.
QString readText(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}
} // namespace

// Apart from hexDump, which goes through the shared instance, the tests build their own Logger in
// an inner block and write below a temporary folder, so no test sees another's lines.
class TestLogger : public QObject
{
    Q_OBJECT
private slots:
    void lineFormatAndLevels();
    void hexDump();
    void manyThreadsEveryLineOnceAndWhole();
    void stopWritesEverythingQueued();
    void longLinesLandBackToBack();
    void piecesKeepCharactersWhole();
    void oversizedFileIsMovedAside();
    void midnightStartsTheNextDay();
    void producersNeverHangWithoutAWriter();
    void nameCannotLeaveTheLogFolder();
};

void TestLogger::lineFormatAndLevels()
{
    QTemporaryDir dir;
    // The stopped clock makes the whole stamp predictable, down to the milliseconds padded to
    // three digits (45 becomes .045). Declared before the logger, it also outlives it.
    testsupport::FakeClock clock(QDateTime(QDate(2026, 10, 29), QTime(16, 31, 23, 45)));
    {
        Logger logger;
        logger.init(dir.path(), "Tolvane");
        // At level 2 the lines of levels 1 and 2 pass and level 3 is dropped. Level 0 passes too,
        // under the tag UNKNOWN.
        logger.setLevel(2);
        Logger::log(&logger, 3, __LINE__, "f", "hidden %d", 3);
        Logger::log(&logger, 1, __LINE__, "f", "shown %s", "error");
        Logger::log(&logger, 0, __LINE__, "f", "level zero");
        // The percent signs arrive as an argument, not as the format, so they must reach the file
        // unexpanded.
        Logger::log(&logger, 2, __LINE__, "f", "%s", "%n%s device text is data");
        // A level above the range is held at 4, which is just enough for the DEBUG line below.
        logger.setLevel(7);
        QCOMPARE(logger.level(), 4);
        Logger::log(&logger, 4, __LINE__, "f", "debug after raise");
        logger.stop();
    }
    const QString text = readText(todayFile(dir.path(), clock.now()));
    QCOMPARE(text, QString("[2026-10-29 16:31:23.045][ERROR]:shown error\n"
                           "[2026-10-29 16:31:23.045][UNKNOWN]:level zero\n"
                           "[2026-10-29 16:31:23.045][WARNING]:%n%s device text is data\n"
                           "[2026-10-29 16:31:23.045][DEBUG]:debug after raise\n"));
}

void TestLogger::hexDump()
{
    testsupport::LogCapture capture;
    const unsigned char bytes[] = {0x0a, 0x1b, 0xff};
    // Each byte becomes two lowercase hex digits and a space, which is why the expected line has a
    // space before its newline. The zero length and the null pointer after it must give no line at
    // all, not a bare prefix.
    Logger::logHex(Logger::instance(), 1, __LINE__, "f", "rx:", bytes, 3);
    Logger::logHex(Logger::instance(), 1, __LINE__, "f", "none:", bytes, 0);
    Logger::logHex(Logger::instance(), 1, __LINE__, "f", "null:", nullptr, 3);
    const QStringList lines = capture.lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].endsWith("][ERROR]:rx:0a 1b ff \n"));
}

void TestLogger::manyThreadsEveryLineOnceAndWhole()
{
    QTemporaryDir dir;
    const int threads = 8, perThread = 10000;
    {
        Logger logger;
        logger.init(dir.path(), "Tolvane");
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&logger, t] {
                // The pair of thread and counter makes each id unique, from 0-0 to 7-9999, so a
                // lost line and a doubled one can be told apart.
                for (int i = 0; i < perThread; ++i)
                    Logger::log(&logger, 3, __LINE__, "worker", "id=%d-%d payload=%s", t, i,
                                "abcdefghijklmnopqrstuvwxyz0123456789");
            });
        // The workers must be finished before stop(), since a line logged after it counts as
        // dropped.
        for (auto &w : workers)
            testsupport::joinWithin(w, "a logging thread");
        logger.stop();
        QCOMPARE(logger.droppedLines(), qint64(0));
    }
    const QString text = readText(todayFile(dir.path(), QDateTime::currentDateTime()));
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), threads * perThread);
    QSet<QString> seen;
    // Anchored at both ends, so a line with a piece of another thread's text in it does not match.
    static const QRegularExpression shape(
        R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\]\[INFO\]:id=(\d+-\d+) payload=abcdefghijklmnopqrstuvwxyz0123456789$)");
    for (const QString &line : lines) {
        const auto m = shape.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        QVERIFY2(!seen.contains(m.captured(1)), qPrintable(line));
        seen.insert(m.captured(1));
    }
    QCOMPARE(seen.size(), threads * perThread);
}

void TestLogger::stopWritesEverythingQueued()
{
    // When stop() returns, every line queued before is in the file: a
    // program ends right after it, and a writer still at work then would
    // file its last lines wrongly (here under the next day, as the clock
    // moves on at once).
    QTemporaryDir dir;
    testsupport::FakeClock clock(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 0)));
    const QDateTime day = clock.now();
    QString text;
    qint64 dropped = 0;
    {
        Logger logger;
        // Lines queued before the writer starts are written once it runs.
        Logger::log(&logger, 3, __LINE__, "f", "before init");
        logger.init(dir.path(), "Tolvane");
        for (int i = 0; i < 20000; ++i)
            Logger::log(&logger, 3, __LINE__, "f", "queued %d", i);
        Logger::log(&logger, 3, __LINE__, "f", "exit app!");
        logger.stop();
        // Two seconds take 23:59:59 to 00:00:01 on 1 January 2027; a line written late would
        // create that day's file, which is checked for below.
        clock.advance(2000);
        // Read while the logger still exists, so it is stop() and not the destructor that must
        // have written the lines.
        text = readText(todayFile(dir.path(), day));
        Logger::log(&logger, 3, __LINE__, "f", "after stop");
        dropped = logger.droppedLines();
    }
    QVERIFY(!QFile::exists(todayFile(dir.path(), clock.now())));
    QVERIFY(text.contains(":before init\n"));
    QVERIFY(text.contains(":queued 19999\n"));
    QVERIFY(text.endsWith(":exit app!\n"));
    // One line before init, 20000 queued ones and the exit line make 20002.
    QCOMPARE(text.count('\n'), 20002);
    QCOMPARE(readText(todayFile(dir.path(), day)), text);
    // The line logged after stop() is the only one counted as dropped, and the comparison above
    // shows that it did not reach the file.
    QCOMPARE(dropped, qint64(1));
}

void TestLogger::longLinesLandBackToBack()
{
    QTemporaryDir dir;
    const QString message(2500, QChar('x'));
    {
        Logger logger;
        logger.init(dir.path(), "Tolvane");
        Logger::log(&logger, 1, __LINE__, "f", "%s", message.toUtf8().constData());
        Logger::log(&logger, 1, __LINE__, "f", "next");
        logger.stop();
    }
    const QStringList lines = readText(todayFile(dir.path(), QDateTime::currentDateTime())).split('\n');
    // The 2500 characters must stand on one line: a newline put in between pieces would move the
    // rest to lines[1].
    QVERIFY(lines[0].endsWith("][ERROR]:" + message));
    QVERIFY(lines[1].endsWith("][ERROR]:next"));
}

void TestLogger::piecesKeepCharactersWhole()
{
    QTemporaryDir dir;
    // Place a character outside the basic plane across every piece border.
    QString message;
    // Each round adds five UTF-16 units but seven UTF-8 bytes, four of them the one character. As
    // seven divides no power of two, borders at such sizes fall at changing places within the
    // group. The loop ends after 1000 rounds.
    while (message.size() < 5000)
        message += QString("ab") + QString::fromUtf8("\xF0\x9F\x98\x80") + "c";
    {
        Logger logger;
        logger.init(dir.path(), "Tolvane");
        Logger::log(&logger, 1, __LINE__, "f", "%s", message.toUtf8().constData());
        logger.stop();
    }
    QFile file(todayFile(dir.path(), QDateTime::currentDateTime()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // These three bytes are U+FFFD in UTF-8, which a decoder puts in place of half a character.
    QVERIFY(!bytes.contains("\xEF\xBF\xBD")); // no replacement characters
    QVERIFY(QString::fromUtf8(bytes).contains(message));
}

void TestLogger::oversizedFileIsMovedAside()
{
    QTemporaryDir dir;
    testsupport::FakeClock clock(QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));
    const QString path = todayFile(dir.path(), clock.now());
    QDir().mkpath(QFileInfo(path).path());
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // One byte more than 500 MiB (500 * 1048576 = 524288000). Extending the file with truncate
    // avoids writing that much data.
    QCOMPARE(QProcess::execute("truncate", {"-s", "524288001", path}), 0);
    {
        Logger logger;
        logger.init(dir.path(), "Tolvane");
        Logger::log(&logger, 1, __LINE__, "f", "fresh file");
        logger.stop();
    }
    // The suffix is the fake clock's date and time, 2026-03-04 10:20:30.
    const QString aside = QFileInfo(path).path() + "/back_log_20260304_102030.txt";
    QVERIFY(QFile::exists(aside));
    // The unchanged size shows that the new line was not appended before the move.
    QCOMPARE(QFileInfo(aside).size(), qint64(524288001));
    QCOMPARE(readText(path), QString("[2026-03-04 10:20:30.000][ERROR]:fresh file\n"));
}

void TestLogger::midnightStartsTheNextDay()
{
    QTemporaryDir dir;
    testsupport::FakeClock clock(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 990)));
    const QDateTime before = clock.now();
    {
        Logger logger;
        logger.init(dir.path(), "Tolvane");
        Logger::log(&logger, 1, __LINE__, "f", "old year");
        // Let the writer take the first line before the clock moves on.
        QTRY_VERIFY(readText(todayFile(dir.path(), before)).contains("old year"));
        // 23:59:59.990 plus 20 ms is 00:00:00.010 of the next year, so folder, file name and stamp
        // must all change.
        clock.advance(20);
        Logger::log(&logger, 1, __LINE__, "f", "new year");
        logger.stop();
    }
    QCOMPARE(readText(todayFile(dir.path(), before)), QString("[2026-12-31 23:59:59.990][ERROR]:old year\n"));
    QCOMPARE(readText(todayFile(dir.path(), clock.now())),
             QString("[2027-01-01 00:00:00.010][ERROR]:new year\n"));
}

void TestLogger::producersNeverHangWithoutAWriter()
{
    const QString chunk(1000, QChar('y'));
    const QByteArray utf8 = chunk.toUtf8();
    {
        // Never started: the queue fills, then lines are dropped.
        Logger logger;
        // About 6 MB of text, more than the queue takes without a writer; the loop must still come
        // to its end.
        for (int i = 0; i < 6000; ++i)
            Logger::log(&logger, 1, __LINE__, "f", "%s", utf8.constData());
        QVERIFY(logger.droppedLines() > 0);
    }
    {
        // The writer cannot open its file: it ends and producers go on.
        QTemporaryDir dir;
        // A plain file named logs stands where the log folder has to go, so no folder can be
        // created below it.
        QFile blocker(dir.path() + "/logs");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Logger logger;
        logger.init(dir.path(), "Tolvane");
        for (int i = 0; i < 6000; ++i)
            Logger::log(&logger, 1, __LINE__, "f", "%s", utf8.constData());
        logger.stop();
        QVERIFY(logger.droppedLines() > 0);
    }
}

void TestLogger::nameCannotLeaveTheLogFolder()
{
    QTemporaryDir dir;
    {
        Logger logger;
        // Taken literally, base/logs/../../escape would be the folder escape beside base, the one
        // that must not exist at the end.
        logger.init(dir.path() + "/base", "../../escape/..");
        Logger::log(&logger, 1, __LINE__, "f", "inside");
        QVERIFY(logger.folder().startsWith(dir.path() + "/base/logs/"));
        logger.stop();
    }
    QVERIFY(!QDir(dir.path() + "/escape").exists());
}

// The guiless main creates a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestLogger)
#include "test_logger.moc"
