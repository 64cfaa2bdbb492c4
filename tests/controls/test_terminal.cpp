// The device terminal: its display throttle and decoding as tables, and the
// widget end to end on the landed protocol engine, opened on the
// simulator's text-command scanner or on a pseudo-terminal whose master the
// test holds.
#include "controls/yvcontrol_wxpandterminalwidget.h"
#include "device/protocol_parser.h"
#include "dialoganswerer.h"
#include "platform/clock.h"
#include "ptypair.h"
#include "scannersim.h"
#include "testsupport.h"
#include "tests/device/enginetest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>
#include <ctime>
#include <thread>

using terminaldisplay::Utf8Stream;
using testsupport::PtyPair;

namespace {

const QString kTitle = QStringLiteral("TERMINAL");
const QString kIcon = QStringLiteral(":/Terminal");

// Bytes the serial layer logged as dropped because its receive ring was full.
qint64 droppedByTransport(const testsupport::LogCapture &log)
{
    static const QRegularExpression re(QStringLiteral("receive ring full, (\\d+) bytes dropped"));
    qint64 total = 0;
    for (const QString &line : log.lines()) {
        const QRegularExpressionMatch m = re.match(line);
        if (m.hasMatch())
            total += m.captured(1).toLongLong();
    }
    return total;
}

// The byte counts the marker lines of a view stand for.
qint64 markedInView(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\[(\\d+) bytes not shown\\]$"),
                                       QRegularExpression::MultilineOption);
    qint64 total = 0;
    QRegularExpressionMatchIterator it = re.globalMatch(text);
    while (it.hasNext())
        total += it.next().captured(1).toLongLong();
    return total;
}

// The longest wait of the GUI timer the terminal must allow. The address
// sanitizer slows every copy several times over (the engine's buffer and the
// transport's ring included), so its build gets more room.
#ifdef TOLVANE_TEST_SANITIZED
constexpr qint64 kLongestGapMs = 400;
#else
constexpr qint64 kLongestGapMs = 100;
#endif

// A GUI timer of 10 ms and the longest wait between two of its ticks, in
// two clocks: the GUI thread's own processor time between ticks is the work
// that held the timer up (what the user feels as a frozen window), and does
// not grow when a loaded machine lets the thread wait for a processor; the
// wall-clock gap catches a thread blocked on a lock or a slow system call.
constexpr qint64 kLongestWallGapMs = 2000;

static qint64 threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

struct TimerGaps
{
    QElapsedTimer clock;
    QTimer tick;
    qint64 last = 0;
    qint64 lastCpu = threadCpuMs();
    qint64 worst = 0;     // processor time of the GUI thread between two ticks
    qint64 worstWall = 0; // wall-clock time between two ticks

    TimerGaps()
    {
        clock.start();
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const qint64 cpu = threadCpuMs();
            worst = std::max(worst, cpu - lastCpu);
            worstWall = std::max(worstWall, clock.elapsed() - last);
            lastCpu = cpu;
            last = clock.elapsed();
        });
        tick.start();
    }
};

// An engine on a pseudo-terminal the test plays the device on, with a
// terminal on it.
struct PtyRig
{
    PtyPair pair;
    std::unique_ptr<yvSVC_protocolParser> engine;
    std::unique_ptr<yvControl_WxpandTerminalWidget> terminal;

    bool open()
    {
        if (!pair.isValid())
            return false;
        engine.reset(new yvSVC_protocolParser(enginetest::serialPort(pair.slavePath())));
        if (engine->yvSVC_openDevice() != 1)
            return false;
        terminal.reset(new yvControl_WxpandTerminalWidget(kTitle, kIcon, engine.get()));
        terminal->resize(600, 500);
        // Opened, as a user opens it before typing.
        terminal->titleButton()->click();
        // The engine empties its receive side when it enters the terminal
        // mode; once a sent line is on the wire it is past that point.
        terminal->lineEdit()->setText(QStringLiteral("?"));
        terminal->sendButton()->click();
        return pair.read(1) == "?";
    }
    // A terminal on the engine, not opened, shown and laid out (20 ms after
    // its resize).
    yvControl_WxpandTerminalWidget &shown()
    {
        engine.reset(new yvSVC_protocolParser(enginetest::serialPort(pair.slavePath())));
        terminal.reset(new yvControl_WxpandTerminalWidget(kTitle, kIcon, engine.get()));
        terminal->resize(600, 500);
        terminal->show();
        if (!QTest::qWaitFor([this] { return terminal->bodyHeight() > 0; }, 60000))
            qWarning("the terminal was not laid out");
        return *terminal;
    }
    ~PtyRig()
    {
        terminal.reset();
        if (engine)
            engine->closeDevice();
    }
};

} // namespace

class TestTerminal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void throttle_data();
    void throttle();
    void decoding_data();
    void decoding();
    void longLinesBreak_data();
    void longLinesBreak();
    void withoutEngine();
    void lineAcceptsPrintableAsciiOnly();
    void openCloseAndAccordion();
    void zoomChangesFontsNotOpenHeight();
    void sendPutsTheLineOnTheWire();
    void sendWhileConfigurationReadIsQueued();
    void sendOnClosedEngineSaysSo();
    void nulAndSplitCharacterShownWhole();
    void flood_data();
    void flood();
    void fullViewTakesInsertionsFast();
    void clearSwapsInAnEmptyView();
    void saveWritesTheBytesAsReceived();
    void captureEndingInsideACharacter_data();
    void captureEndingInsideACharacter();
    void saveOfEmptyViewOpensNoDialog();

private:
    testsupport::ScannerSim m_sim;
};

void TestTerminal::initTestCase()
{
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
}

void TestTerminal::throttle_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<uint>("elapsed");
    QTest::addColumn<bool>("neverRead");
    QTest::addColumn<bool>("shown");
    QTest::newRow("5120 at once") << 5120 << 0u << false << true;
    QTest::newRow("5120 after 49") << 5120 << 49u << false << true;
    QTest::newRow("5121 at 49 dropped") << 5121 << 49u << false << false;
    QTest::newRow("5121 at 50 shown") << 5121 << 50u << false << true;
    QTest::newRow("10240 at 50 shown") << 10240 << 50u << false << true;
    QTest::newRow("10240 at 0 dropped") << 10240 << 0u << false << false;
    QTest::newRow("10241 late") << 10241 << 100000u << false << false;
    QTest::newRow("10241 first") << 10241 << 0u << true << false;
    // The first read counts as long after the last, even at tick 0.
    QTest::newRow("first medium read") << 6000 << 0u << true << true;
    // Elapsed time comes from an unsigned difference across a wrap.
    QTest::newRow("across the wrap") << 6000 << uint(uint32_t(5) - uint32_t(0xFFFFFFF0)) << false << false;
    QTest::newRow("nothing") << 0 << 100u << false << false;
}

void TestTerminal::throttle()
{
    QFETCH(int, n);
    QFETCH(uint, elapsed);
    QFETCH(bool, neverRead);
    QFETCH(bool, shown);
    QCOMPARE(terminaldisplay::shouldShow(n, elapsed, neverRead), shown);
}

void TestTerminal::decoding_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pending");
    QTest::newRow("ascii") << QList<QByteArray>{"abc\r\n"} << "abc\r\n" << 0;
    QTest::newRow("nul shown and text behind it")
        << QList<QByteArray>{QByteArray("ab\0cd\0", 6)} << "ab\\00cd\\00" << 0;
    QTest::newRow("euro split 1+2") << QList<QByteArray>{"x\xE2", "\x82\xAC"} << QString::fromUtf8("x\xE2\x82\xAC")
                                    << 0;
    QTest::newRow("euro split 2+1") << QList<QByteArray>{"\xE2\x82", "\xACy"} << QString::fromUtf8("\xE2\x82\xACy")
                                    << 0;
    QTest::newRow("four bytes split 3+1")
        << QList<QByteArray>{"\xF0\x9F\x98", "\x80"} << QString::fromUtf8("\xF0\x9F\x98\x80") << 0;
    QTest::newRow("held until the rest comes") << QList<QByteArray>{"ok\xF0\x9F"} << "ok" << 2;
    QTest::newRow("malformed byte") << QList<QByteArray>{"a\xFF"
                                                         "b"}
                                    << QString("a") + QChar(QChar::ReplacementCharacter) + "b" << 0;
    QTest::newRow("stray continuation") << QList<QByteArray>{"\x80z"}
                                        << QString(QChar(QChar::ReplacementCharacter)) + "z" << 0;
}

void TestTerminal::decoding()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QString, text);
    QFETCH(int, pending);
    Utf8Stream stream;
    QString all;
    for (const QByteArray &read : reads)
        all += stream.decode(read);
    QCOMPARE(all, text);
    QCOMPARE(stream.pending(), pending);
    // Lost bytes end a held character with a replacement character.
    QCOMPARE(stream.flush(), pending ? QString(QChar(QChar::ReplacementCharacter)) : QString());
    QCOMPARE(stream.pending(), 0);
}

void TestTerminal::longLinesBreak_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("broken");
    QTest::addColumn<int>("after");
    QTest::newRow("short") << "abc" << 0 << "abc" << 3;
    QTest::newRow("exactly the limit") << "abcd" << 0 << "abcd" << 4;
    QTest::newRow("over the limit") << "abcdefghij" << 0 << "abcd\nefgh\nij" << 2;
    QTest::newRow("continues the last line") << "abc" << 3 << "a\nbc" << 2;
    QTest::newRow("line feeds restart") << "ab\ncdefg" << 3 << "a\nb\ncdef\ng" << 1;
    QTest::newRow("carriage return restarts") << "ab\rcdef" << 3 << "a\nb\rcdef" << 4;
    // A character of two UTF-16 units stays whole at a break.
    QTest::newRow("surrogate pair") << QString::fromUtf8("abc\xF0\x9F\x98\x80z") << 0
                                    << QString::fromUtf8("abc\xF0\x9F\x98\x80\nz") << 1;
}

void TestTerminal::longLinesBreak()
{
    QFETCH(QString, text);
    QFETCH(int, column);
    QFETCH(QString, broken);
    QFETCH(int, after);
    QCOMPARE(terminaldisplay::breakLongLines(text, column, 4), broken);
    QCOMPARE(column, after);
}

void TestTerminal::withoutEngine()
{
    yvControl_WxpandTerminalWidget terminal(kTitle, kIcon, nullptr);
    QVERIFY(!terminal.textView());
    QVERIFY(terminal.findChildren<QWidget *>().isEmpty());
    terminal.slot_sendButtonClicked();
    terminal.slot_dataReady();
    terminal.slot_clearButtonClicked();
    terminal.slot_saveButtonClicked();
    terminal.slot_titleButtonClicked();
    QVERIFY(!terminal.isOpen());
}

void TestTerminal::lineAcceptsPrintableAsciiOnly()
{
    PtyRig rig;
    QVERIFY(rig.pair.isValid());
    rig.engine.reset(new yvSVC_protocolParser(enginetest::serialPort(rig.pair.slavePath())));
    yvControl_WxpandTerminalWidget terminal(kTitle, kIcon, rig.engine.get());
    terminal.titleButton()->click(); // opened, as a user opens it
    QLineEdit *line = terminal.lineEdit();
    // Typed as key events carrying their text, as a keyboard layout sends them.
    for (const QChar c : QString::fromUtf8("a~ {Y}\xC3\xA9\x01z")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(line, &press);
    }
    QCOMPARE(line->text(), QString("a~ {Y}z"));
    line->clear();
    line->insert(QString::fromUtf8("paste\x01\xC3\xA9"));
    QCOMPARE(line->text(), QString());
    QCOMPARE(terminal.lineEdit()->placeholderText(), QString("ASCII visible characters"));
    QCOMPARE(terminal.sendButton()->text(), QString("Send"));
}

void TestTerminal::openCloseAndAccordion()
{
    PtyRig rig;
    yvControl_WxpandTerminalWidget &terminal = rig.shown();
    QVERIFY(terminal.bodyHeight() > 0);
    const int e = QFontMetrics(terminal.lineEdit()->font()).height();
    const int b = QFontMetrics(terminal.saveButton()->font()).height();
    QCOMPARE(terminal.bodyHeight(), 30 + (e + 20) + 250 + (b + 30));
    QCOMPARE(terminal.lineEdit()->width(), 2 * terminal.width() / 3);
    QCOMPARE(terminal.titleButton()->height(), QFontMetrics(terminal.titleButton()->font()).height() + 20);
    QCOMPARE(terminal.body()->height(), 0);

    QSignalSpy opened(&terminal, &yvControl_WxpandTerminalWidget::signal_noityExpand);
    terminal.titleButton()->click();
    QVERIFY(terminal.isOpen());
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toString(), kTitle);
    QVERIFY(terminal.titleButton()->font().underline());
    QTRY_COMPARE(terminal.body()->height(), terminal.bodyHeight());

    // Its own title keeps it open, another closes it; a closed one stays so.
    terminal.slot_noityExpand(kTitle);
    QVERIFY(terminal.isOpen());
    terminal.slot_noityExpand(QStringLiteral("terminal"));
    QVERIFY(!terminal.isOpen());
    QVERIFY(!terminal.titleButton()->font().underline());
    QTRY_COMPARE(terminal.body()->height(), 0);
    terminal.slot_noityExpand(QStringLiteral("MODIFIED PARAMETERS"));
    QVERIFY(!terminal.isOpen());
    QCOMPARE(opened.count(), 1);

    // Closed, the body takes no focus, keys or clicks: disabled from the
    // click on, hidden once it is 0 px high.
    QVERIFY(!terminal.body()->isEnabled());
    QTRY_VERIFY(terminal.body()->isHidden());

    // The focus in the body goes to the title as the body closes; opened
    // again before the close has run its course, the body stays shown.
    terminal.titleButton()->click();
    QVERIFY(terminal.body()->isVisible() && terminal.body()->isEnabled());
    QTRY_COMPARE(terminal.body()->height(), terminal.bodyHeight());
    terminal.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&terminal));
    terminal.lineEdit()->setFocus();
    QTRY_VERIFY(terminal.lineEdit()->hasFocus());
    terminal.titleButton()->click();
    QVERIFY(terminal.titleButton()->hasFocus());
    terminal.titleButton()->click();
    QVERIFY(terminal.isOpen());
    QTRY_VERIFY(!terminal.animation());
    QVERIFY(terminal.body()->isVisible() && terminal.body()->isEnabled());
    QCOMPARE(terminal.body()->height(), terminal.bodyHeight());
}

void TestTerminal::zoomChangesFontsNotOpenHeight()
{
    PtyRig rig;
    yvControl_WxpandTerminalWidget &terminal = rig.shown();
    QVERIFY(terminal.bodyHeight() > 0);
    terminal.titleButton()->click();
    QTRY_COMPARE(terminal.body()->height(), terminal.bodyHeight());
    const int before = terminal.body()->height();

    QSignalSpy relayed(&terminal, &yvControl_WxpandTerminalWidget::signal_updateEvent);
    terminal.slot_updateEvent(3, 1.5f);
    terminal.slot_updateEvent(7, 2.0f); // passed on, nothing else
    QCOMPARE(relayed.count(), 2);
    QCOMPARE(terminal.titleButton()->font().pointSize(), 24);
    QCOMPARE(terminal.lineEdit()->font().pointSize(), 18);
    QCOMPARE(terminal.textView()->font().pointSize(), 18);
    QCOMPARE(terminal.standbyView()->font().pointSize(), 12);
    QVERIFY(terminal.bodyHeight() > before);
    QCOMPARE(terminal.body()->height(), before); // until it opens again
    terminal.titleButton()->click();
    terminal.titleButton()->click();
    QTRY_COMPARE(terminal.body()->height(), terminal.bodyHeight());
}

void TestTerminal::sendPutsTheLineOnTheWire()
{
    const QString pty = m_sim.addSerial(QStringLiteral("send"), QStringLiteral("text"));
    QVERIFY(!pty.isEmpty());
    yvSVC_protocolParser engine(enginetest::serialPort(pty));
    QCOMPARE(engine.yvSVC_openDevice(), 1);
    yvControl_WxpandTerminalWidget terminal(kTitle, kIcon, &engine);
    terminal.titleButton()->click(); // opened, as a user opens it
    const QByteArray line("{YV:INF_HW?}");
    terminal.lineEdit()->setText(QString::fromLatin1(line));
    terminal.sendButton()->click();
    QVERIFY(m_sim.waitReceived(QStringLiteral("send"), line.size()));
    QCOMPARE(m_sim.received(QStringLiteral("send")), line);
    // The device's answer shows in the view.
    QTRY_VERIFY(terminal.textView()->toPlainText().contains(QStringLiteral("INF_HW")));
    QVERIFY(terminal.shownBytes() > 0);
    QCOMPARE(terminal.lineEdit()->text(), QString::fromLatin1(line));

    terminal.sendButton()->click();
    QVERIFY(m_sim.waitReceived(QStringLiteral("send"), 2 * line.size()));
    QCOMPARE(m_sim.received(QStringLiteral("send")), line + line);

    terminal.lineEdit()->clear();
    terminal.sendButton()->click();
    QTest::qWait(100); // nothing is to happen: give the engine a few turns
    QCOMPARE(m_sim.received(QStringLiteral("send")), line + line);
    engine.closeDevice();
    m_sim.remove(QStringLiteral("send"));
}

void TestTerminal::sendWhileConfigurationReadIsQueued()
{
    const QString id = QStringLiteral("busy");
    const QString pty = m_sim.addSerial(id, QStringLiteral("text"));
    QVERIFY(!pty.isEmpty());
    // The answer to the read comes late, so the engine is in mode 7 when
    // the user presses Send.
    QVERIFY(m_sim.fault(id, {{"kind", "delay"}, {"phase", "text:INF_HW"}, {"delay_ms", 300}}));
    yvSVC_protocolParser engine(enginetest::serialPort(pty));
    enginetest::Recorder rec(&engine);
    QCOMPARE(engine.yvSVC_openDevice(), 1);
    yvControl_WxpandTerminalWidget terminal(kTitle, kIcon, &engine);
    terminal.titleButton()->click(); // opened, as a user opens it
    const QByteArray read("{YV:INF_HW?}");
    enginetest::post(engine, eRunMode_ReadConfig, 1, read, 20000); // answered long before
    QCOMPARE(engine.runMode(), uint32_t(eRunMode_ReadConfig));
    terminal.lineEdit()->setText(QStringLiteral("{YV:INF_SN?}"));
    terminal.sendButton()->click();
    QCOMPARE(terminal.textView()->toPlainText(), QString("[The device is busy; the line was not sent]\n"));
    QCOMPARE(terminal.lineEdit()->text(), QString("{YV:INF_SN?}"));
    QVERIFY(rec.wait(QStringLiteral("result")));
    QVERIFY(engine.getReplyList() != nullptr); // the read got its answer
    QCOMPARE(m_sim.received(id), read);
    engine.closeDevice();
    m_sim.remove(id);
}

void TestTerminal::sendOnClosedEngineSaysSo()
{
    PtyPair pair;
    yvSVC_protocolParser engine(enginetest::serialPort(pair.slavePath()));
    yvControl_WxpandTerminalWidget terminal(kTitle, kIcon, &engine);
    terminal.titleButton()->click(); // opened, as a user opens it
    terminal.lineEdit()->setText(QStringLiteral("abc"));
    terminal.sendButton()->click();
    terminal.sendButton()->click();
    QCOMPARE(terminal.textView()->toPlainText(),
             QString("[The device is not open; the line was not sent]\n"
                     "[The device is not open; the line was not sent]\n"));
    QCOMPARE(pair.read(1, 50), QByteArray());
}

void TestTerminal::nulAndSplitCharacterShownWhole()
{
    PtyRig rig;
    QVERIFY(rig.open());
    yvControl_WxpandTerminalWidget &terminal = *rig.terminal;
    QVERIFY(rig.pair.writeAll(QByteArray("ab\0cd x\xE2", 8)));
    QTRY_COMPARE(terminal.shownBytes(), quint64(8));
    QCOMPARE(terminal.textView()->toPlainText(), QString("ab\\00cd x"));
    QVERIFY(rig.pair.writeAll("\x82\xAC!"));
    QTRY_COMPARE(terminal.shownBytes(), quint64(11));
    QCOMPARE(terminal.textView()->toPlainText(), QString::fromUtf8("ab\\00cd x\xE2\x82\xAC!"));
    QCOMPARE(terminal.markedBytes(), quint64(0));

    // Text arrives at the end whatever the user selected.
    QTextCursor cursor = terminal.textView()->textCursor();
    cursor.setPosition(1);
    terminal.textView()->setTextCursor(cursor);
    QVERIFY(rig.pair.writeAll("\nend"));
    QTRY_VERIFY(terminal.textView()->toPlainText().endsWith(QStringLiteral("!\nend")));
}

void TestTerminal::flood_data()
{
    QTest::addColumn<bool>("lineFeeds");
    QTest::newRow("one long line") << false;
    QTest::newRow("lines") << true;
}

void TestTerminal::flood()
{
    QFETCH(bool, lineFeeds);
    testsupport::LogCapture log;
    PtyRig rig;
    QVERIFY(rig.open());
    yvControl_WxpandTerminalWidget &terminal = *rig.terminal;
    terminal.show();

    constexpr qint64 kTotal = 8 * 1024 * 1024;
    QByteArray block(64 * 1024, 'x');
    for (int i = 0; i < block.size(); ++i)
        block[i] = lineFeeds && i % 80 == 79 ? '\n' : char('A' + i % 26);
    std::atomic<bool> written{false};
    std::thread writer([&] {
        bool ok = true;
        for (qint64 done = 0; ok && done < kTotal; done += block.size())
            ok = rig.pair.writeAll(block, 20000);
        written = ok;
    });

    // A GUI timer of 10 ms must keep firing while the flood is shown.
    TimerGaps gaps;
    const auto accounted = [&] {
        return qint64(terminal.shownBytes() + terminal.markedBytes()) + droppedByTransport(log);
    };
    QElapsedTimer limit;
    limit.start();
    while (accounted() < kTotal && limit.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    testsupport::joinWithin(writer, "the thread that floods the port");
    QVERIFY(written);
    QCOMPARE(accounted(), kTotal);
    qInfo("flood: shown %llu, marked %llu, dropped by the transport %lld, longest timer gap %lld ms of GUI work, %lld ms wall",
          static_cast<unsigned long long>(terminal.shownBytes()),
          static_cast<unsigned long long>(terminal.markedBytes()), droppedByTransport(log), gaps.worst, gaps.worstWall);
    QVERIFY2(gaps.worst <= kLongestGapMs, qPrintable(QString("the GUI thread worked %1 ms between two timer ticks").arg(gaps.worst)));
    QVERIFY2(gaps.worstWall <= kLongestWallGapMs, qPrintable(QString("the GUI timer waited %1 ms").arg(gaps.worstWall)));
    const QString text = terminal.textView()->toPlainText();
    QVERIFY(text.size() <= yvControl_WxpandTerminalWidget::kViewCharacterLimit);
    for (const QString &line : text.split('\n'))
        QVERIFY(line.size() <= terminaldisplay::kViewLineLimit);
    QVERIFY(terminal.markedBytes() > 0);
    QVERIFY(text.contains(QStringLiteral(" bytes not shown]\n")));
    // The markers still in the view stand for bytes counted as marked.
    QVERIFY(markedInView(text) <= qint64(terminal.markedBytes()));
}

void TestTerminal::fullViewTakesInsertionsFast()
{
    // Reads of 5,000 bytes without a line feed are always shown; they fill
    // the view past its limit while a 10 ms GUI timer keeps firing.
    PtyRig rig;
    QVERIFY(rig.open());
    yvControl_WxpandTerminalWidget &terminal = *rig.terminal;
    terminal.show();
    TimerGaps gaps;
    const QByteArray chunk(5000, 'q');
    const int chunks = 2 * yvControl_WxpandTerminalWidget::kViewCharacterLimit / chunk.size();
    for (int i = 1; i <= chunks; ++i) {
        QVERIFY(rig.pair.writeAll(chunk));
        QTRY_COMPARE(terminal.shownBytes(), quint64(i) * quint64(chunk.size()));
    }
    QCOMPARE(terminal.markedBytes(), quint64(0));
    qInfo("longest timer gap %lld ms of GUI work, %lld ms wall", gaps.worst, gaps.worstWall);
    QVERIFY2(gaps.worst <= kLongestGapMs, qPrintable(QString("the GUI thread worked %1 ms between two timer ticks").arg(gaps.worst)));
    QVERIFY2(gaps.worstWall <= kLongestWallGapMs, qPrintable(QString("the GUI timer waited %1 ms").arg(gaps.worstWall)));
    const QString text = terminal.textView()->toPlainText();
    QVERIFY(text.size() <= yvControl_WxpandTerminalWidget::kViewCharacterLimit);
    QVERIFY(text.size() >= yvControl_WxpandTerminalWidget::kViewCharacterLimit / 2);
    for (const QString &line : text.split('\n'))
        QVERIFY(line.size() <= terminaldisplay::kViewLineLimit);
    // Save would write the bytes the trimmed view still shows, without its
    // display breaks.
    QCOMPARE(terminal.capturedBytes(), QString(text).remove('\n').toLatin1());
}

void TestTerminal::clearSwapsInAnEmptyView()
{
    PtyRig rig;
    QVERIFY(rig.open());
    yvControl_WxpandTerminalWidget &terminal = *rig.terminal;
    QVERIFY(rig.pair.writeAll("before"));
    QTRY_COMPARE(terminal.textView()->toPlainText(), QString("before"));
    terminal.slot_updateEvent(3, 1.3f);
    QTextEdit *standby = terminal.standbyView();
    terminal.clearButton()->click();
    QCOMPARE(terminal.textView(), standby);
    QVERIFY(terminal.textView()->toPlainText().isEmpty());
    QCOMPARE(terminal.textView()->font().pointSize(), 15); // int(12 x 1.3), from the moment of the clear
    QVERIFY(terminal.standbyView() != standby);
    QVERIFY(terminal.standbyView()->isHidden());
    QCOMPARE(terminal.findChildren<QTextEdit *>().size(), 2);
    QVERIFY(rig.pair.writeAll("after"));
    QTRY_COMPARE(terminal.textView()->toPlainText(), QString("after"));
}

void TestTerminal::saveWritesTheBytesAsReceived()
{
    PtyRig rig;
    QVERIFY(rig.open());
    yvControl_WxpandTerminalWidget &terminal = *rig.terminal;
    // A line longer than the view's line limit, a NUL, a CR LF line end, a
    // malformed byte and a character split between two reads.
    QByteArray sent =
        "caf\xC3\xA9 " + QByteArray(2500, 'x') + QByteArray("\0nul\r\nline 2 \xFF \xE2\x82", 17);
    QVERIFY(rig.pair.writeAll(sent));
    QTRY_COMPARE(terminal.shownBytes(), quint64(sent.size()));
    QVERIFY(rig.pair.writeAll("\xAC!"));
    sent += "\xAC!";
    QTRY_COMPARE(terminal.shownBytes(), quint64(sent.size()));
    // The view shows the long line broken, the NUL as \00 and CR LF as one
    // line break.
    const QString view = terminal.textView()->toPlainText();
    QCOMPARE(view.indexOf('\n'), terminaldisplay::kViewLineLimit);
    QVERIFY(view.contains(QStringLiteral("\\00nul\nline 2 ")));
    QVERIFY(view.endsWith(QString::fromUtf8("\xE2\x82\xAC!")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    testsupport::DialogAnswerer answerer;
    answerer.answerFile(path);
    terminal.saveButton()->click();
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.last().kind, QString("file"));
    QCOMPARE(answerer.last().title, QString::fromUtf8("保存文件"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), sent);

    // A file that cannot be written is reported, not passed over.
    answerer.answerFile(dir.filePath(QStringLiteral("missing/out.txt")));
    answerer.answerMessage(QStringLiteral("OK"));
    terminal.saveButton()->click();
    QCOMPARE(answerer.count(), 3);
    QCOMPARE(answerer.last().kind, QString("message"));
    QCOMPARE(answerer.last().text, QString("The file could not be saved!"));

    // After Clear only what came since is saved.
    terminal.clearButton()->click();
    QVERIFY(rig.pair.writeAll("next"));
    QTRY_COMPARE(terminal.textView()->toPlainText(), QString("next"));
    QCOMPARE(terminal.capturedBytes(), QByteArray("next"));
}

void TestTerminal::captureEndingInsideACharacter_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a two-byte lead") << QByteArray("ok\xFF\xC2") << QString::fromUtf8("ok\xEF\xBF\xBD");
    QTest::newRow("three-byte lead and one more") << QByteArray("bin\xE2\x82") << QString("bin");
    QTest::newRow("four-byte lead and two more") << QByteArray("\xF4\x8F\xBF") << QString();
    QTest::newRow("a whole character") << QByteArray("\xF0\x9F\x98\x80") << QString::fromUtf8("\xF0\x9F\x98\x80");
}

void TestTerminal::captureEndingInsideACharacter()
{
    // A binary capture often ends inside what looks like the start of a
    // character: the view waits for its rest, Save writes it all the same,
    // and Clear ends it, so the next capture does not begin with it.
    QFETCH(QByteArray, sent);
    QFETCH(QString, shown);
    PtyRig rig;
    QVERIFY(rig.open());
    yvControl_WxpandTerminalWidget &terminal = *rig.terminal;
    QVERIFY(rig.pair.writeAll(sent));
    QTRY_COMPARE(terminal.shownBytes(), quint64(sent.size()));
    QCOMPARE(terminal.textView()->toPlainText(), shown);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("capture.bin"));
    testsupport::DialogAnswerer answerer;
    answerer.answerFile(path);
    terminal.saveButton()->click();
    QCOMPARE(answerer.count(), 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), sent);

    terminal.clearButton()->click();
    QVERIFY(terminal.capturedBytes().isEmpty());
    QVERIFY(rig.pair.writeAll("\xAC\xBF!"));
    QTRY_COMPARE(terminal.shownBytes(), quint64(sent.size() + 3));
    QCOMPARE(terminal.textView()->toPlainText(), QString::fromUtf8("\xEF\xBF\xBD\xEF\xBF\xBD!"));
    QCOMPARE(terminal.capturedBytes(), QByteArray("\xAC\xBF!"));
}

void TestTerminal::saveOfEmptyViewOpensNoDialog()
{
    PtyPair pair;
    yvSVC_protocolParser engine(enginetest::serialPort(pair.slavePath()));
    yvControl_WxpandTerminalWidget terminal(kTitle, kIcon, &engine);
    terminal.titleButton()->click(); // opened, as a user opens it
    testsupport::DialogAnswerer answerer;
    answerer.answerFile(QStringLiteral("/nonexistent/never.txt"));
    terminal.saveButton()->click();
    QCOMPARE(answerer.count(), 0);
    QVERIFY(answerer.pending());
}

QTEST_MAIN(TestTerminal)
#include "test_terminal.moc"
