// Closing a serial port never waits for a slow line: output the driver still
// holds after a short moment is discarded before the port is closed, so the
// driver's own wait for it to drain (up to 30 s) cannot hold the caller.
//
// A pseudo-terminal passes every byte on at once, so this program stands in
// for a UART at a low rate: its ioctl wrapper (-Wl,--wrap=ioctl) reports
// output queued on the port until the program discards it, and counts the
// discards. The product code is unchanged.
#include "platform/serial.h"
#include "ptypair.h"

#include <QElapsedTimer>
#include <QtTest>

#include <asm/ioctls.h>
#include <asm/termbits.h>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <unistd.h>

extern "C" int __real_ioctl(int fd, unsigned long request, ...);
extern "C" int __wrap_ioctl(int fd, unsigned long request, ...);

namespace {

// The port that plays the slow line, by its device path.
char g_port[128];
// Bytes the line still holds; each query of the queue lets `drainStep` of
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

void playSlowLine(const QString &path, int queued, int drainStep)
{
    std::snprintf(g_port, sizeof g_port, "%s", path.toLocal8Bit().constData());
    g_queued = queued;
    g_drainStep = drainStep;
    g_outputDiscards = 0;
}

} // namespace

extern "C" int __wrap_ioctl(int fd, unsigned long request, ...)
{
    va_list args;
    va_start(args, request);
    void *arg = va_arg(args, void *);
    va_end(args);
    if ((request == TIOCOUTQ || request == TCFLSH) && isPort(fd)) {
        if (request == TIOCOUTQ) {
            const int left = g_queued.load();
            g_queued = std::max(0, left - g_drainStep.load());
            *static_cast<int *>(arg) = left;
            return 0;
        }
        const long which = long(reinterpret_cast<intptr_t>(arg));
        if (which == TCOFLUSH || which == TCIOFLUSH) {
            ++g_outputDiscards;
            g_queued = 0;
        }
    }
    return __real_ioctl(fd, request, arg);
}

class TestSerialClose : public QObject
{
    Q_OBJECT
private slots:
    void stuckOutputIsDiscardedBeforeClosing();
    void outputThatDrainsIsNotDiscarded();
};

void TestSerialClose::stuckOutputIsDiscardedBeforeClosing()
{
    // 8 KiB at 300 baud would take 270 s to go out.
    testsupport::PtyPair pty;
    platform::SerialDevice port;
    QCOMPARE(port.open(pty.slavePath()), platform::SerialOpenResult::Ok);
    playSlowLine(pty.slavePath(), 8192, 0);
    QElapsedTimer timer;
    timer.start();
    port.close();
    const qint64 took = timer.elapsed();
    QVERIFY(!port.isOpen());
    QCOMPARE(g_outputDiscards.load(), 1);
    QVERIFY2(took >= platform::SerialDevice::kCloseDrainMs - 10 && took < 1000, qPrintable(QString::number(took)));
}

void TestSerialClose::outputThatDrainsIsNotDiscarded()
{
    // The last bytes of a command go out within the moment close gives them.
    testsupport::PtyPair pty;
    platform::SerialDevice port;
    QCOMPARE(port.open(pty.slavePath()), platform::SerialOpenResult::Ok);
    playSlowLine(pty.slavePath(), 24, 8);
    QElapsedTimer timer;
    timer.start();
    port.close();
    QVERIFY(!port.isOpen());
    QCOMPARE(g_outputDiscards.load(), 0);
    QCOMPARE(g_queued.load(), 0);
    QVERIFY2(timer.elapsed() < 200, qPrintable(QString::number(timer.elapsed())));
}

QTEST_GUILESS_MAIN(TestSerialClose)
#include "test_serial_close.moc"
