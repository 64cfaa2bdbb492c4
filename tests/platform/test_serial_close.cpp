// Closing a serial port never waits for a slow line: output the driver still
// holds after a short moment is discarded before the port is closed, so the
// driver's own wait for it to drain (up to 30 s) cannot hold the caller.
//
// A pseudo-terminal passes every byte on at once, so the test stands in for
// a UART at a low rate through the ioctl hook of tolvane_ptyline: it reports
// output queued on the port until the program discards it, and counts the
// discards. The product code is unchanged.
#include "platform/serial.h"
#include "ptyline.h"
#include "ptypair.h"

#include <QElapsedTimer>
#include <QtTest>

#include <asm/ioctls.h>
#include <asm/termbits.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace {

// The port that plays the slow line, by its device path.
char g_port[128];
// Bytes the line still holds; each look at the queue lets `drainStep` of
// them go out (0: none, the line is stuck).
std::atomic<int> g_queued{0};
std::atomic<int> g_drainStep{0};
std::atomic<int> g_outputDiscards{0};

bool isPort(int fd)
{
    char link[64];
    char target[128] = {};
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    return g_port[0] && ::readlink(link, target, sizeof target - 1) > 0 && std::strcmp(target, g_port) == 0;
}

bool slowLine(int fd, unsigned long request, void *arg, int *result)
{
    if ((request != TIOCOUTQ && request != TCFLSH) || !isPort(fd))
        return false;
    if (request == TIOCOUTQ) {
        const int left = g_queued.load();
        g_queued = std::max(0, left - g_drainStep.load());
        *static_cast<int *>(arg) = left;
        *result = 0;
        return true;
    }
    const long which = long(reinterpret_cast<intptr_t>(arg));
    if (which == TCOFLUSH || which == TCIOFLUSH) {
        ++g_outputDiscards;
        g_queued = 0;
    }
    return false;
}

} // namespace

class TestSerialClose : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { testsupport::setIoctlHook(slowLine); }
    void cleanupTestCase() { testsupport::setIoctlHook(nullptr); }
    void closeNeverWaitsForTheLine_data();
    void closeNeverWaitsForTheLine();
};

void TestSerialClose::closeNeverWaitsForTheLine_data()
{
    QTest::addColumn<int>("queued");
    QTest::addColumn<int>("drainStep");
    QTest::addColumn<int>("discards");
    QTest::addColumn<bool>("waitsTheMoment");
    // 8 KiB at 300 baud would take 270 s to go out: after the moment close
    // gives the line, the rest is discarded.
    QTest::newRow("stuck output") << 8192 << 0 << 1 << true;
    // The last bytes of a command go out within that moment: kept.
    QTest::newRow("output that drains") << 24 << 8 << 0 << false;
    QTest::newRow("nothing queued") << 0 << 0 << 0 << false;
}

void TestSerialClose::closeNeverWaitsForTheLine()
{
    QFETCH(int, queued);
    QFETCH(int, drainStep);
    QFETCH(int, discards);
    QFETCH(bool, waitsTheMoment);
    testsupport::PtyPair pty;
    platform::SerialDevice port;
    QCOMPARE(port.open(pty.slavePath()), platform::SerialOpenResult::Ok);
    std::snprintf(g_port, sizeof g_port, "%s", pty.slavePath().toLocal8Bit().constData());
    g_queued = queued;
    g_drainStep = drainStep;
    g_outputDiscards = 0;
    QElapsedTimer timer;
    timer.start();
    port.close();
    const qint64 took = timer.elapsed();
    g_port[0] = 0;
    QVERIFY(!port.isOpen());
    QCOMPARE(g_outputDiscards.load(), discards);
    QCOMPARE(g_queued.load(), 0);
    if (waitsTheMoment)
        QVERIFY2(took >= platform::SerialDevice::kCloseDrainMs - 10 && took < 1000, qPrintable(QString::number(took)));
    else
        QVERIFY2(took < 200, qPrintable(QString::number(took)));
}

QTEST_GUILESS_MAIN(TestSerialClose)
#include "test_serial_close.moc"
