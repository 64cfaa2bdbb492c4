// The COM port on a real pseudo-terminal: bytes both ways through its rings
// and threads, large transfers, exclusive use, the requested line, refused
// settings and the status they leave, write edge cases, and a hang-up that
// shows as an error rather than as a quiet line.
#include "device/cmyserial.h"
#include "ptypair.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

#include <atomic>
#include <memory>
#include <termios.h>
#include <thread>

namespace {

struct Rings
{
    Rings() : send(yvRingBuffer_create(8192)), receive(yvRingBuffer_create(2097152)) {}
    ~Rings()
    {
        yvRingBuffer_free(send);
        yvRingBuffer_free(receive);
    }
    yvRingBuffer *send;
    yvRingBuffer *receive;
};

QByteArray pattern(int size, quint32 seed)
{
    QByteArray out(size, '\0');
    QRandomGenerator gen(seed);
    for (char &c : out)
        c = char(gen.bounded(256));
    return out;
}

const uint8_t *u8(const QByteArray &b)
{
    return reinterpret_cast<const uint8_t *>(b.constData());
}

// Takes bytes out of the receive ring until count arrived or timeoutMs passed
// (a minute by default: it ends when they arrived).
QByteArray drain(yvRingBuffer *ring, int count, int timeoutMs = 60000)
{
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    uint8_t buffer[65536];
    while (out.size() < count && timer.elapsed() < timeoutMs) {
        const uint32_t n = yvRingBuffer_read(ring, sizeof buffer, buffer);
        if (n)
            out.append(reinterpret_cast<char *>(buffer), int(n));
        else
            QThread::msleep(1);
    }
    return out;
}

QByteArray path(const testsupport::PtyPair &pty)
{
    return pty.slavePath().toLocal8Bit();
}

} // namespace

class TestCMySerial : public QObject
{
    Q_OBJECT
private slots:
    void openFailures();
    void bytesBothWays();
    void largeTransfers();
    void secondOpenRefused();
    void requestedLineRecorded();
    void refusedSettings_data();
    void refusedSettings();
    void refusedParamsStayUntilReset();
    void writeEdgeCases();
    void hangUpIsAnError();
    void closeWithOutputPendingIsBounded();
};

void TestCMySerial::openFailures()
{
    Rings rings;
    CMySerial port(rings.send, rings.receive);
    QCOMPARE(port.open("/dev/pts/no-such-port", 9600, 'N', 8, 0), 0);
    QCOMPARE(port.isOpen(), 0);
    QCOMPARE(port.status(), int(CMySerial::kErrNotFound));
    QCOMPARE(port.setParams(9600, 8, 0, 'N'), int(CMySerial::kErrNotFound));

    CMySerial noRing(rings.send, nullptr);
    testsupport::PtyPair pty;
    QCOMPARE(noRing.open(path(pty).constData(), 9600, 'N', 8, 0), 0);

    QCOMPARE(port.open(path(pty).constData(), 9600, 'N', 8, 0), 1);
    QCOMPARE(port.open(path(pty).constData(), 9600, 'N', 8, 0), 0); // already open
    QCOMPARE(port.isOpen(), 1);
    port.close();
    port.close(); // a second close does nothing
    QCOMPARE(port.isOpen(), 0);
}

void TestCMySerial::bytesBothWays()
{
    testsupport::PtyPair pty;
    Rings rings;
    CMySerial port(rings.send, rings.receive);
    platform::Event data;
    port.setDataEvent(&data);
    QCOMPARE(port.open(path(pty).constData(), 115200, 'N', 8, 0), 1);

    // The protocols' own bytes (XON, XOFF, CR, LF) pass as data.
    const QByteArray out("\x02"
                         "72243?\x03\x11\x13\r\n",
                         12);
    QCOMPARE(port.write(u8(out), out.size(), 200), out.size());
    QCOMPARE(pty.read(out.size()), out);

    const QByteArray in("!{A|INF_HW=x;}\r\n\x11\x13\x00", 19);
    QVERIFY(pty.writeAll(in));
    QVERIFY(data.wait(60000));
    QCOMPARE(drain(rings.receive, in.size()), in);
    QCOMPARE(port.isIdleFor(60000), 0);
    QTRY_COMPARE(port.isIdleFor(20), 1);
}

void TestCMySerial::largeTransfers()
{
    testsupport::PtyPair pty;
    Rings rings;
    CMySerial port(rings.send, rings.receive);
    QCOMPARE(port.open(path(pty).constData(), 921600, 'N', 8, 0), 1);

    // Device to program: 1 MiB through the reader and the 2 MiB ring.
    const QByteArray down = pattern(1 << 20, 7);
    std::thread device([&] { pty.writeAll(down, 20000); });
    const QByteArray got = drain(rings.receive, down.size(), 20000);
    testsupport::joinWithin(device, "the device's writing thread");
    QCOMPARE(got.size(), down.size());
    QVERIFY(got == down);

    // Program to device: 512 KiB through the 8 KiB send ring and the writer.
    const QByteArray up = pattern(1 << 19, 11);
    QByteArray echoed;
    std::thread reader([&] { echoed = pty.read(up.size(), 20000); });
    int placed = 0;
    QElapsedTimer timer;
    timer.start();
    while (placed < up.size() && timer.elapsed() < 20000) {
        const int n = port.write(u8(up) + placed, up.size() - placed, 1000);
        QVERIFY2(n > 0, qPrintable(QString::number(n)));
        placed += n;
    }
    testsupport::joinWithin(reader, "the device's reading thread");
    QCOMPARE(echoed.size(), up.size());
    QVERIFY(echoed == up);

    // Many short writes while the device reads: each goes straight to the
    // port or behind what is queued, never before it.
    const QByteArray pieces = pattern(1 << 18, 13);
    std::thread slowReader([&] { echoed = pty.read(pieces.size(), 20000); });
    for (int at = 0; at < pieces.size(); at += 100) {
        const int n = std::min(100, pieces.size() - at);
        QCOMPARE(port.write(u8(pieces) + at, n, 1000), n);
    }
    testsupport::joinWithin(slowReader, "the device's reading thread");
    QVERIFY(echoed == pieces);
}

void TestCMySerial::secondOpenRefused()
{
    testsupport::PtyPair pty;
    Rings a, b;
    CMySerial first(a.send, a.receive), second(b.send, b.receive);
    QCOMPARE(first.open(path(pty).constData(), 9600, 'N', 8, 0), 1);
    QCOMPARE(second.open(path(pty).constData(), 9600, 'N', 8, 0), 0);
    QCOMPARE(second.status(), int(CMySerial::kErrAccessDenied));
    QCOMPARE(first.write(u8("ok"), 2, 200), 2); // the holder is not disturbed
    QCOMPARE(pty.read(2), QByteArray("ok"));
    first.close();
    QCOMPARE(second.open(path(pty).constData(), 9600, 'N', 8, 0), 1);
}

void TestCMySerial::requestedLineRecorded()
{
    testsupport::PtyPair pty;
    Rings rings;
    CMySerial port(rings.send, rings.receive);
    QCOMPARE(port.open(path(pty).constData(), 9600, 'e', 7, 0), 1);
    platform::SerialLineSettings line = port.requestedLine();
    QCOMPARE(line.baudRate, 9600u);
    QCOMPARE(line.dataBits, 7);
    QCOMPARE(line.parity, 'E');
    QCOMPARE(line.stopCode, 0);
    QVERIFY(!line.xonXoff && !line.ctsFlow);
    struct termios t;
    QCOMPARE(tcgetattr(pty.masterFd(), &t), 0);
    QCOMPARE(cfgetospeed(&t), speed_t(B9600));

    QCOMPARE(port.setParams(115200, 8, 2, 'o'), 1);
    line = port.requestedLine();
    QCOMPARE(line.baudRate, 115200u);
    QCOMPARE(line.dataBits, 8);
    QCOMPARE(line.stopCode, 2);
    QCOMPARE(line.parity, 'O');
    QCOMPARE(tcgetattr(pty.masterFd(), &t), 0);
    QCOMPARE(cfgetospeed(&t), speed_t(B115200));
    QVERIFY(t.c_cflag & CSTOPB);

    // -1 keeps what the port has.
    QCOMPARE(port.setParams(-1, 6, -1, char(-1)), 1);
    line = port.requestedLine();
    QCOMPARE(line.baudRate, 115200u);
    QCOMPARE(line.dataBits, 6);
    QCOMPARE(line.parity, 'O');
}

void TestCMySerial::refusedSettings_data()
{
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("stopCode");
    QTest::addColumn<char>("parity");
    QTest::addColumn<int>("code");
    QTest::newRow("nine data bits") << 9 << 0 << 'N' << int(CMySerial::kErrDataBits);
    QTest::newRow("four data bits") << 4 << 0 << 'N' << int(CMySerial::kErrDataBits);
    QTest::newRow("stop code 3") << 8 << 3 << 'N' << int(CMySerial::kErrStopBits);
    QTest::newRow("parity X") << 8 << 0 << 'X' << int(CMySerial::kErrParity);
    // Stop bits win over data bits, data bits over parity.
    QTest::newRow("all three") << 9 << 3 << 'X' << int(CMySerial::kErrStopBits);
    QTest::newRow("data and parity") << 9 << 0 << 'X' << int(CMySerial::kErrDataBits);
}

void TestCMySerial::refusedSettings()
{
    QFETCH(int, dataBits);
    QFETCH(int, stopCode);
    QFETCH(char, parity);
    QFETCH(int, code);
    testsupport::PtyPair pty;
    Rings rings;
    CMySerial port(rings.send, rings.receive);
    QCOMPARE(port.open(path(pty).constData(), 9600, parity, dataBits, stopCode), 0);
    QCOMPARE(port.isOpen(), 0);
    QCOMPARE(port.status(), code);
    // Refused settings leave the port free; a good open follows.
    QCOMPARE(port.open(path(pty).constData(), 9600, 'N', 8, 0), 1);
    QCOMPARE(port.status(), 0);
}

void TestCMySerial::refusedParamsStayUntilReset()
{
    testsupport::PtyPair pty;
    Rings rings;
    CMySerial port(rings.send, rings.receive);
    QCOMPARE(port.open(path(pty).constData(), 9600, 'N', 8, 0), 1);
    QCOMPARE(port.setParams(-1, -1, 3, char(-1)), 0);
    QCOMPARE(port.status(), int(CMySerial::kErrStopBits));
    QCOMPARE(port.write(u8("abc"), 3, 100), int(CMySerial::kErrStopBits));
    QCOMPARE(port.purgeReceive(), int(CMySerial::kErrStopBits));
    QCOMPARE(port.purgeAll(), 0);
    QCOMPARE(port.status(), 0);
    QCOMPARE(port.write(u8("abc"), 3, 100), 3);
    QCOMPARE(pty.read(3), QByteArray("abc"));
    // A successful setParams also clears it.
    QCOMPARE(port.setParams(-1, 9, -1, char(-1)), 0);
    QCOMPARE(port.setParams(19200, 8, 0, 'N'), 1);
    QCOMPARE(port.status(), 0);
}

void TestCMySerial::writeEdgeCases()
{
    testsupport::PtyPair pty;
    Rings rings;
    CMySerial port(rings.send, rings.receive);
    QCOMPARE(port.write(u8("x"), 1, 10), int(CMySerial::kErrNotFound)); // not open
    QCOMPARE(port.open(path(pty).constData(), 9600, 'N', 8, 0), 1);
    QCOMPARE(port.write(u8("x"), 0, 10), int(CMySerial::kErrWrite));
    QCOMPARE(port.write(nullptr, 5, 10), 0);
    QCOMPARE(port.write(u8("x"), -1, 10), 0);
    CMySerial noSendRing(nullptr, rings.receive);
    QCOMPARE(noSendRing.write(u8("x"), 1, 10), int(CMySerial::kErrNoSendRing));

    // Nobody reads the device side: the driver's queue and then the send ring
    // fill up. A long write places what fits; the next finds no room and
    // reports -1098 after its time-out.
    const QByteArray big = pattern(1 << 20, 3);
    const int placed = port.write(u8(big), big.size(), 300);
    QVERIFY2(placed > 0 && placed < big.size(), qPrintable(QString::number(placed)));
    QTRY_VERIFY(yvRingBuffer_isFull(rings.send));
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(port.write(u8("0123456789"), 10, 200), int(CMySerial::kErrWrite));
    QVERIFY(timer.elapsed() >= 190);
}

void TestCMySerial::hangUpIsAnError()
{
    testsupport::PtyPair pty;
    Rings rings;
    CMySerial port(rings.send, rings.receive);
    platform::Event data;
    port.setDataEvent(&data);
    QCOMPARE(port.open(path(pty).constData(), 9600, 'N', 8, 0), 1);
    QVERIFY(pty.writeAll("last words"));
    QVERIFY(data.wait(60000));

    pty.closeMaster();
    QTRY_VERIFY(port.status() < 0);
    QCOMPARE(port.status(), int(CMySerial::kErrSystem));
    QCOMPARE(port.lastSystemError(), uint32_t(EIO));
    // Writes fail with the code and never count as bytes sent, even after
    // the status was reset.
    QCOMPARE(port.write(u8("abc"), 3, 100), int(CMySerial::kErrSystem));
    port.purgeAll();
    QVERIFY(port.write(u8("abc"), 3, 100) < 0);
    // What came before the hang-up is still there.
    QCOMPARE(drain(rings.receive, 10), QByteArray("last words"));

    QElapsedTimer timer;
    timer.start();
    port.close();
    QVERIFY(timer.elapsed() < 2500);
}

void TestCMySerial::closeWithOutputPendingIsBounded()
{
    // A large write on a 300-baud line that nobody reads: closing does not
    // wait for it to go out.
    testsupport::PtyPair pty;
    Rings rings;
    CMySerial port(rings.send, rings.receive);
    QCOMPARE(port.open(path(pty).constData(), 300, 'N', 8, 0), 1);
    const QByteArray big = pattern(64 * 1024, 5);
    QVERIFY(port.write(u8(big), big.size(), 300) > 0);
    QVERIFY(!yvRingBuffer_isEmpty(rings.send));
    QElapsedTimer timer;
    timer.start();
    port.close();
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!port.isOpen());
}

QTEST_GUILESS_MAIN(TestCMySerial)
#include "test_cmyserial.moc"
