// The transport over a COM port (a pseudo-terminal of the scanner simulator)
// and over HID reports (the fake hidapi library, DEV and POS layouts): the
// port record, round trips, report framing both ways with and without the
// byte-sum layout, large transfers, failed writes, unplug and hang-up seen as
// errors, and closes that return within their bounds.
#include "device/commu_types.h"
#include "device/yvcommuclass.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "scannersim.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>
#include <thread>

namespace {

const uint8_t *u8(const QByteArray &b)
{
    return reinterpret_cast<const uint8_t *>(b.constData());
}

QByteArray pattern(int size, quint32 seed)
{
    QByteArray out(size, '\0');
    QRandomGenerator gen(seed);
    for (char &c : out)
        c = char(gen.bounded(256));
    return out;
}

// Collects received bytes until count arrived or timeoutMs passed (a minute
// by default: it ends when they are there), the way the finder and the
// engine do: waitData, then read what it reported.
QByteArray collect(yvCommuClass &t, int count, int timeoutMs = 60000)
{
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    uint8_t buffer[65536];
    while (out.size() < count && timer.elapsed() < timeoutMs) {
        if (t.waitData() > 0) {
            const int n = t.read(buffer, sizeof buffer);
            out.append(reinterpret_cast<char *>(buffer), n);
        }
    }
    return out;
}

// Everything that arrives within ms.
QByteArray collectFor(yvCommuClass &t, int ms)
{
    return collect(t, 1 << 30, ms);
}

// Writes everything, following partial results (a COM write places what fits
// within its time-out). A write that placed nothing in its time-out (the
// reader on the other end is slow on a busy machine) is tried again while
// the link stands; a minute in all.
bool writeAll(yvCommuClass &t, const QByteArray &data)
{
    int done = 0;
    QElapsedTimer timer;
    timer.start();
    while (done < data.size() && timer.elapsed() < 60000) {
        const int n = t.write(u8(data) + done, uint32_t(data.size() - done));
        if (n < 0) {
            if (t.linkError() < 0)
                return false;
            continue;
        }
        done += n;
    }
    return done == data.size();
}

_commuPortInfo serialPort(const QString &ptyPath, uint32_t baud = 115200)
{
    _commuPortInfo port;
    commuSetSerialPort(port, platform::serialNameForDevice(ptyPath).toLatin1(), baud, 8, 0, 0);
    return port;
}

_commuPortInfo hidPort(int type, const QString &path)
{
    _commuPortInfo port;
    commuSetHidPort(port, type, path.toLatin1());
    return port;
}

uint32_t byteSum(const QByteArray &b, int count)
{
    uint32_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += uint8_t(b[i]);
    return sum;
}

// Closes and waits like an owner does; the time it took in ms.
qint64 closeAndWait(yvCommuClass &t)
{
    QElapsedTimer timer;
    timer.start();
    t.close();
    t.wait(60000);
    return timer.elapsed();
}

} // namespace

class TestTransport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void portRecord_data();
    void portRecord();
    void unusableNamesNotOpened();

    void comRoundTrip();
    void comParametersReachTheLine();
    void comLargeTransfer();
    void comReadCapacityAndClear();
    void comHangUpIsAnError();

    void hidOutputFraming_data();
    void hidOutputFraming();
    void hidModesExclusive();
    void hidInputFraming_data();
    void hidInputFraming();
    void hidRoundTrips();
    void hidReadCapacityAndClear();
    void burstsEndAtSilences_data();
    void burstsEndAtSilences();
    void hidClearWhileReceiving();
    void hidFailedWrites();
    void hidUnplugMidRead();
    void hidCloseDuringLongWrite();

private:
    QString newId() { return QString("dev%1").arg(++m_count); }
    testsupport::ScannerSim m_sim;
    int m_count = 0;
};

void TestTransport::initTestCase()
{
    QVERIFY2(testsupport::ScannerSim::fakeHidLoaded(),
             "LD_LIBRARY_PATH does not lead to the fake hidapi library");
    QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
}

void TestTransport::portRecord_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("fits");
    QTest::newRow("usb") << QByteArray("USB10") << true;
    QTest::newRow("pts") << QByteArray("pts/123") << true;
    QTest::newRow("seven") << QByteArray("ACM1234") << true;
    QTest::newRow("eight") << QByteArray("ttyUSB10") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestTransport::portRecord()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, fits);
    testsupport::LogCapture log;
    _commuPortInfo port;
    commuSetSerialPort(port, "S0", 9600, 8, 0, 0);
    QCOMPARE(commuSetSerialPort(port, name, 19200, 7, 2, 1), fits);
    if (fits) {
        QCOMPARE(commuPortName(port), name);
        QCOMPARE(port.serial.baudRate, 19200u);
        QCOMPARE(port.serial.dataBits, uint8_t(7));
        QCOMPARE(port.serial.stopCode, uint8_t(2));
        QCOMPARE(port.serial.parity, uint8_t(1));
    } else {
        // Refused and logged; the record is left as it was, never cut.
        QCOMPARE(commuPortName(port), QByteArray("S0"));
        QCOMPARE(port.serial.baudRate, 9600u);
        QVERIFY(log.contains("does not fit"));
    }
    // The 64-bit form of a parameter set.
    _serialConfig c;
    c.baudRate = 9600;
    c.dataBits = 7;
    c.stopCode = 0;
    c.parity = 1;
    QCOMPARE(c.packed(), Q_UINT64_C(0x0001000700002580));
    const _serialConfig back = _serialConfig::fromPacked(c.packed());
    QCOMPARE(back.baudRate, 9600u);
    QCOMPARE(back.dataBits, uint8_t(7));
    QCOMPARE(back.parity, uint8_t(1));
}

void TestTransport::unusableNamesNotOpened()
{
    testsupport::LogCapture log;
    // A name that filled the whole field without a terminator: refused, not
    // read past its 8 bytes.
    _commuPortInfo full;
    full.portType = kPortSerial;
    std::memcpy(full.serial.comName, "pts/1234", 8);
    full.serial.baudRate = 9600;
    full.serial.dataBits = 8;
    yvCommuClass a(full);
    QCOMPARE(a.yvCommuClass_Open(), 0);
    QVERIFY(log.contains("does not fit"));

    _commuPortInfo odd;
    QVERIFY(commuSetSerialPort(odd, "../x", 9600, 8, 0, 0));
    yvCommuClass b(odd);
    QCOMPARE(b.yvCommuClass_Open(), 0);

    _commuPortInfo longPath;
    QVERIFY(!commuSetHidPort(longPath, kPortHidDev, QByteArray(256, 'a')));
    QVERIFY(commuSetHidPort(longPath, kPortHidDev, QByteArray(255, 'a')));
    QCOMPARE(commuPortName(longPath).size(), 255);
    yvCommuClass c(hidPort(kPortHidDev, "/dev/hidraw9999"));
    QCOMPARE(c.yvCommuClass_Open(), 0);
    _commuPortInfo none;
    yvCommuClass d(none);
    QCOMPARE(d.yvCommuClass_Open(), 0);
    QCOMPARE(d.write(u8("x"), 1), 0);
}

void TestTransport::comRoundTrip()
{
    const QString id = newId();
    const QString pty = m_sim.addSerial(id, "text");
    yvCommuClass t(serialPort(pty));
    QCOMPARE(t.yvCommuClass_Open(), 1);
    QCOMPARE(t.yvCommuClass_Open(), 1); // open already
    QVERIFY(t.isRunning());
    const QByteArray probe("{YV:INF_HW?}");
    QCOMPARE(t.write(u8(probe), uint32_t(probe.size())), probe.size());
    QCOMPARE(collect(t, 20), QByteArray("!{A|INF_HW=NX-5800;}"));
    QCOMPARE(m_sim.received(id), probe);
    QCOMPARE(t.linkError(), 0);
    QVERIFY(closeAndWait(t) < 1500);
    QVERIFY(t.isFinished());
    QCOMPARE(t.write(u8(probe), 3), 0); // closed
}

void TestTransport::comParametersReachTheLine()
{
    // This device only listens at 9600 baud (it reads the pty's line).
    const QString id = newId();
    yvCommuClass t(serialPort(m_sim.addSerial(id, "text", {{"baud", 9600}}), 115200));
    QCOMPARE(t.yvCommuClass_Open(), 1);
    QCOMPARE(t.write(u8("{H}"), 3), 3);
    QCOMPARE(collectFor(t, 300), QByteArray());
    QCOMPARE(t.setSerialParams(9600, 7, 0, 1), 1);
    const _commuPortInfo now = t.portInfo();
    QCOMPARE(now.serial.baudRate, 9600u);
    QCOMPARE(now.serial.dataBits, uint8_t(7));
    QCOMPARE(now.serial.parity, uint8_t(1));
    QCOMPARE(t.write(u8("{H}"), 3), 3);
    QCOMPARE(collect(t, 3), QByteArray("{!}"));
    // A refused set is reported, and so are the writes after it.
    QCOMPARE(t.setSerialParams(9600, 9, 0, 0), 0);
    QVERIFY(t.write(u8("{H}"), 3) < 0);
    QCOMPARE(t.setSerialParams(9600, 8, 0, 7), 1); // parity 7 means none
    t.setFastRead();
    QCOMPARE(t.write(u8("{H}"), 3), 3);
    QCOMPARE(collect(t, 3), QByteArray("{!}"));
    t.setNormalRead();
}

void TestTransport::comLargeTransfer()
{
    const QString id = newId();
    yvCommuClass t(serialPort(m_sim.addSerial(id, "echo"), 921600));
    QCOMPARE(t.yvCommuClass_Open(), 1);
    const QByteArray data = pattern(512 * 1024, 5);
    QByteArray got;
    std::thread reader([&] { got = collect(t, data.size()); });
    const bool written = writeAll(t, data);
    testsupport::joinWithin(reader, "the reading thread");
    QVERIFY(written);
    QCOMPARE(got.size(), data.size());
    QVERIFY(got == data);
}

void TestTransport::comReadCapacityAndClear()
{
    const QString id = newId();
    yvCommuClass t(serialPort(m_sim.addSerial(id, "echo")));
    QCOMPARE(t.yvCommuClass_Open(), 1);
    const QByteArray data = pattern(100, 9);
    QCOMPARE(t.write(u8(data), 100), 100);
    QElapsedTimer timer;
    timer.start();
    while (t.waitData() < 100 && timer.elapsed() < 60000) {
    }
    uint8_t buffer[128];
    QCOMPARE(t.read(buffer, 40), 40);
    QCOMPARE(t.read(buffer + 40, 128), 60);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 100), data);

    QCOMPARE(t.write(u8("0123456789"), 10), 10);
    QVERIFY(m_sim.waitReceived(id, 110));
    QTRY_COMPARE(t.waitData(), 10); // the echo is in
    t.clearReceive();
    QCOMPARE(t.waitData(), 0);
    QCOMPARE(t.read(buffer, 128), 0);
    QCOMPARE(t.write(u8("new"), 3), 3);
    QCOMPARE(collect(t, 3), QByteArray("new"));
}

void TestTransport::comHangUpIsAnError()
{
    const QString id = newId();
    yvCommuClass t(serialPort(m_sim.addSerial(id, "text")));
    QCOMPARE(t.yvCommuClass_Open(), 1);
    QCOMPARE(t.write(u8("{H}"), 3), 3);
    QCOMPARE(collect(t, 3), QByteArray("{!}"));
    QVERIFY(m_sim.remove(id));
    QTRY_VERIFY(t.linkError() < 0);
    const int n = t.write(u8("{H}"), 3);
    QVERIFY2(n < 0, qPrintable(QString::number(n)));
    QCOMPARE(t.waitData(), 0);
    QVERIFY(closeAndWait(t) < 1500);
}

// Output reports as the device received them, for each layout and mode.
void TestTransport::hidOutputFraming_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("length");
    QTest::addColumn<QList<int>>("pieces");
    QTest::newRow("dev 130") << "dev"
                             << "normal" << 130 << QList<int>{63, 63, 4};
    QTest::newRow("dev 200") << "dev"
                             << "normal" << 200 << QList<int>{63, 63, 63, 11};
    QTest::newRow("pos 130") << "pos"
                             << "normal" << 130 << QList<int>{62, 62, 6};
    QTest::newRow("pos 200") << "pos"
                             << "normal" << 200 << QList<int>{62, 62, 62, 14};
    QTest::newRow("pos sum 61") << "pos"
                                << "checksum" << 61 << QList<int>{60, 1};
    QTest::newRow("pos sum 200") << "pos"
                                 << "checksum" << 200 << QList<int>{60, 60, 60, 20};
    QTest::newRow("pos raw 130") << "pos"
                                 << "raw" << 130 << QList<int>{64, 64, 2};
    // The modes change only the POS layout.
    QTest::newRow("dev sum 130") << "dev"
                                 << "checksum" << 130 << QList<int>{63, 63, 4};
}

void TestTransport::hidOutputFraming()
{
    QFETCH(QString, layout);
    QFETCH(QString, mode);
    QFETCH(int, length);
    QFETCH(QList<int>, pieces);
    const QString id = newId();
    const bool dev = layout == "dev";
    yvCommuClass t(hidPort(dev ? kPortHidDev : kPortHidPos, m_sim.addHid(id, "stx", layout)));
    QCOMPARE(t.yvCommuClass_Open(), 1);
    t.setChecksumMode(mode == "checksum" ? 1 : 0);
    t.setRawMode(mode == "raw" ? 1 : 0);
    const QByteArray data = pattern(length, quint32(length)).replace('\x02', 'x').replace('\x13', 'y');
    QCOMPARE(t.write(u8(data), uint32_t(length)), length);

    const QList<QByteArray> reports = m_sim.reports(id);
    QCOMPARE(reports.size(), pieces.size());
    QByteArray payload;
    for (int i = 0; i < reports.size(); ++i) {
        const QByteArray &r = reports[i];
        const int n = pieces[i];
        QCOMPARE(r.size(), dev ? 65 : 64);
        if (mode == "raw" && !dev) {
            payload += r.left(n);
            QCOMPARE(r.mid(n), QByteArray(64 - n, '\0'));
            continue;
        }
        QCOMPARE(uint8_t(r[0]), uint8_t(dev ? 0x00 : 0x04));
        QCOMPARE(int(uint8_t(r[1])), n);
        payload += r.mid(2, n);
        if (mode == "checksum" && !dev) {
            QCOMPARE(r.mid(2 + n, 62 - 2 - n), QByteArray(60 - n, '\0'));
            const uint32_t sum = byteSum(r, 62);
            QCOMPARE(uint8_t(r[62]), uint8_t(sum >> 8));
            QCOMPARE(uint8_t(r[63]), uint8_t(sum));
        } else {
            QCOMPARE(r.mid(2 + n), QByteArray(r.size() - 2 - n, '\0'));
        }
    }
    QCOMPARE(payload, data);
}

void TestTransport::hidModesExclusive()
{
    const QString id = newId();
    yvCommuClass t(hidPort(kPortHidPos, m_sim.addHid(id, "stx", "pos")));
    QCOMPARE(t.yvCommuClass_Open(), 1);
    t.setChecksumMode(1);
    t.setRawMode(1); // ignored while the byte-sum layout is on
    QCOMPARE(t.write(u8("abc"), 3), 3);
    t.setChecksumMode(0);
    t.setRawMode(1);
    t.setChecksumMode(1); // ignored while raw
    QCOMPARE(t.write(u8("abc"), 3), 3);
    const QList<QByteArray> r = m_sim.reports(id);
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0].left(5), QByteArray("\x04\x03"
                                      "abc"));
    QVERIFY(r[0][62] != 0 || r[0][63] != 0);
    QCOMPARE(r[1].left(4), QByteArray("abc\0", 4));
}

// Input reports as the device sends them, and what a reader gets.
void TestTransport::hidInputFraming_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray body = pattern(63, 21);
    auto pos = [&](uint8_t id, uint8_t n, bool sum, bool badSum) {
        QByteArray r = QByteArray(1, char(id)) + QByteArray(1, char(n)) + body.left(62);
        if (sum) {
            r.replace(62, 2, QByteArray(2, '\0'));
            uint32_t s = byteSum(r, 62) ^ (badSum ? 1u : 0u);
            r[62] = char(s >> 8);
            r[63] = char(s);
        }
        return r;
    };
    QTest::newRow("dev 5") << "dev"
                           << "normal" << (QByteArray(1, 5) + body) << body.left(5);
    QTest::newRow("dev length beyond the report")
        << "dev"
        << "normal" << (QByteArray(1, char(200)) + body) << body.left(63);
    QTest::newRow("pos 62 gives 56") << "pos"
                                     << "normal" << pos(2, 62, false, false) << body.left(56);
    QTest::newRow("pos 10") << "pos"
                            << "normal" << pos(2, 10, false, false) << body.left(10);
    QTest::newRow("pos other id") << "pos"
                                  << "normal" << pos(3, 10, false, false) << QByteArray();
    QTest::newRow("pos sum 60") << "pos"
                                << "checksum" << pos(2, 60, true, false) << body.left(60);
    QTest::newRow("pos sum 62 gives 60") << "pos"
                                         << "checksum" << pos(2, 62, true, false) << body.left(60);
    QTest::newRow("pos bad sum dropped") << "pos"
                                         << "checksum" << pos(2, 20, true, true) << QByteArray();
    QTest::newRow("pos raw keeps all") << "pos"
                                       << "raw" << pos(2, 5, false, false) << pos(2, 5, false, false);
}

void TestTransport::hidInputFraming()
{
    QFETCH(QString, layout);
    QFETCH(QString, mode);
    QFETCH(QByteArray, report);
    QFETCH(QByteArray, expected);
    const QString id = newId();
    yvCommuClass t(hidPort(layout == "dev" ? kPortHidDev : kPortHidPos, m_sim.addHid(id, "echo", layout)));
    QCOMPARE(t.yvCommuClass_Open(), 1);
    t.setChecksumMode(mode == "checksum" ? 1 : 0);
    t.setRawMode(mode == "raw" ? 1 : 0);
    // A marker report behind the one under test shows that a dropped report
    // was dropped, not late.
    QByteArray marker = (layout == "dev" ? QByteArray("\x03"
                                                      "end")
                                         : QByteArray("\x02\x03"
                                                      "end"));
    marker = marker.leftJustified(64, '\0');
    if (mode == "checksum") {
        const uint32_t sum = byteSum(marker, 62);
        marker[62] = char(sum >> 8);
        marker[63] = char(sum);
    }
    QVERIFY(m_sim.sendReport(id, report));
    QVERIFY(m_sim.sendReport(id, marker));
    const QByteArray delivered = mode == "raw" ? marker : QByteArray("end");
    QCOMPARE(collect(t, expected.size() + delivered.size()), expected + delivered);
    QCOMPARE(collectFor(t, 50), QByteArray());
}

void TestTransport::hidRoundTrips()
{
    // DEV layout, text scanner.
    QString id = newId();
    yvCommuClass dev(hidPort(kPortHidDev, m_sim.addHid(id, "text", "dev")));
    QCOMPARE(dev.yvCommuClass_Open(), 1);
    const QByteArray query("{YV:INF_HW?;INFPLT?;INF_SN?}");
    QCOMPARE(dev.write(u8(query), uint32_t(query.size())), query.size());
    QCOMPARE(collect(dev, 45), QByteArray("!{A|INF_HW=NX-5800;INFPLT=P3;INF_SN=A5800001;}"));
    QCOMPARE(m_sim.received(id), query);

    // POS layout with the byte sum on both sides, dongle identification; a
    // reply with a wrong sum is dropped, the next one arrives.
    id = newId();
    yvCommuClass pos(hidPort(kPortHidPos, m_sim.addHid(id, "dongle", "pos", {{"checksum", true}})));
    QCOMPARE(pos.yvCommuClass_Open(), 1);
    pos.setChecksumMode(1);
    const QByteArray identify = QByteArray::fromHex("7E500000E1BE7F");
    QCOMPARE(pos.write(u8(identify), 7), 7);
    const QByteArray frame = collect(pos, 32);
    QCOMPARE(frame.size(), 32);
    QCOMPARE(frame.left(4), QByteArray::fromHex("7ED01900"));
    QVERIFY(m_sim.fault(id, {{"kind", "bad_sum"}}));
    QCOMPARE(pos.write(u8(identify), 7), 7);
    QCOMPARE(collectFor(pos, 300), QByteArray());
    QCOMPARE(pos.write(u8(identify), 7), 7);
    QCOMPARE(collect(pos, 32), frame);
}

void TestTransport::hidReadCapacityAndClear()
{
    const QString id = newId();
    yvCommuClass t(hidPort(kPortHidDev, m_sim.addHid(id, "echo", "dev")));
    QCOMPARE(t.yvCommuClass_Open(), 1);
    const QByteArray data = pattern(150, 17);
    QCOMPARE(t.write(u8(data), 150), 150);
    QElapsedTimer timer;
    timer.start();
    while (t.waitData() < 150 && timer.elapsed() < 60000) {
    }
    uint8_t buffer[160];
    QCOMPARE(t.read(buffer, 100), 100);
    QCOMPARE(t.read(buffer + 100, 160), 50);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 150), data);
    QVERIFY(m_sim.send(id, "stale"));
    QTRY_COMPARE(t.waitData(), 5);
    t.clearReceive();
    QCOMPARE(t.waitData(), 0);
    QVERIFY(m_sim.send(id, "fresh"));
    QCOMPARE(collect(t, 5), QByteArray("fresh"));
}

void TestTransport::burstsEndAtSilences_data()
{
    QTest::addColumn<bool>("hid");
    QTest::newRow("COM") << false;
    QTest::newRow("HID") << true;
}

// Bytes on both sides of a silence of the line, read only after both are
// in: readBurst gives them apart, with the times they came, as a reader
// held up on a busy machine needs. A partial read leaves the rest of its
// burst; a clear forgets the times with the bytes.
void TestTransport::burstsEndAtSilences()
{
    QFETCH(bool, hid);
    const QString id = newId();
    yvCommuClass t(hid ? hidPort(kPortHidDev, m_sim.addHid(id, "echo", "dev"))
                       : serialPort(m_sim.addSerial(id, "echo")));
    QCOMPARE(t.yvCommuClass_Open(), 1);
    const auto waitFor = [&t](int count) {
        QElapsedTimer timer;
        timer.start();
        while (t.waitData() < count && timer.elapsed() < 60000) {
        }
        return t.waitData() == count;
    };
    QVERIFY(m_sim.send(id, "stale"));
    QVERIFY(waitFor(5));
    t.clearReceive();

    QVERIFY(m_sim.send(id, "first"));
    QVERIFY(waitFor(5));
    // "first" came by now; "second" is sent more than 50 ms later.
    const uint32_t in = platform::tickCount();
    QTRY_VERIFY(platform::ticksSince(in) > 60);
    QVERIFY(m_sim.send(id, "second"));
    QVERIFY(waitFor(11));

    uint8_t buffer[64] = {};
    ArrivalSpan a, b;
    QCOMPARE(t.readBurst(buffer, 2, 50, a), 2);
    QVERIFY(a.known);
    QCOMPARE(t.readBurst(buffer + 2, sizeof buffer - 2, 50, b), 3);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 5), QByteArray("first"));
    QCOMPARE(b.first, a.first);
    QVERIFY(uint32_t(in - b.last) < 0x80000000u); // came no later than it was seen
    ArrivalSpan c;
    QCOMPARE(t.readBurst(buffer, sizeof buffer, 50, c), 6);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 6), QByteArray("second"));
    QVERIFY2(uint32_t(c.first - b.last) > 60, QByteArray::number(uint32_t(c.first - b.last)));
    // With room for a longer silence, both go together.
    QVERIFY(m_sim.send(id, "ab"));
    QVERIFY(waitFor(2));
    const uint32_t abIn = platform::tickCount();
    QTRY_VERIFY(platform::ticksSince(abIn) > 60);
    QVERIFY(m_sim.send(id, "cd"));
    QVERIFY(waitFor(4));
    QCOMPARE(t.readBurst(buffer, sizeof buffer, 0xFFFFFFFFu, c), 4);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 4), QByteArray("abcd"));
    QCOMPARE(t.waitData(), 0);
}

// Clearing while the receive thread appends must leave a consistent ring:
// afterwards exactly the new bytes arrive (the ThreadSanitizer build also
// checks that both sides take the receive lock).
void TestTransport::hidClearWhileReceiving()
{
    const QString id = newId();
    yvCommuClass t(hidPort(kPortHidDev, m_sim.addHid(id, "echo", "dev")));
    QCOMPARE(t.yvCommuClass_Open(), 1);
    QVERIFY(m_sim.send(id, pattern(64 * 1024, 23)));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 150)
        t.clearReceive();
    // The stream has ended when a mark the device sends after it is in.
    const QByteArray mark("<end of stream>");
    QVERIFY(m_sim.send(id, mark));
    QByteArray tail;
    const auto markIn = [&] {
        tail = (tail + collectFor(t, 10)).right(mark.size());
        return tail == mark;
    };
    QTRY_VERIFY(markIn());
    t.clearReceive();
    QCOMPARE(t.waitData(), 0);
    QVERIFY(m_sim.send(id, "end"));
    QCOMPARE(collect(t, 3), QByteArray("end"));
    QCOMPARE(collectFor(t, 50), QByteArray());
}

void TestTransport::hidFailedWrites()
{
    const QString id = newId();
    yvCommuClass t(hidPort(kPortHidDev, m_sim.addHid(id, "stx", "dev")));
    QCOMPARE(t.yvCommuClass_Open(), 1);
    const QByteArray data(200, 'a');
    testsupport::LogCapture log;
    // The second report fails: only the first report's bytes count.
    QVERIFY(m_sim.fault(id, {{"kind", "write_result"}, {"phase", "report"}, {"value", 65}}));
    QVERIFY(m_sim.fault(id, {{"kind", "write_result"}, {"phase", "report"}, {"value", -1}}));
    QCOMPARE(t.write(u8(data), 200), 63);
    QCOMPARE(m_sim.reports(id).size(), 2); // no report after the failure
    // A refused report is a failed write, not a lost device: the link
    // stays sound and the next write goes through.
    QCOMPARE(t.linkError(), 0);
    // A short write is a failed write too.
    QVERIFY(m_sim.fault(id, {{"kind", "write_result"}, {"phase", "report"}, {"value", 20}}));
    QCOMPARE(t.write(u8(data), 200), 0);
    QVERIFY(log.contains("short"));
    QCOMPARE(t.write(u8(data), 200), 200);
}

void TestTransport::hidUnplugMidRead()
{
    const QString id = newId();
    yvCommuClass t(hidPort(kPortHidPos, m_sim.addHid(id, "echo", "pos")));
    QCOMPARE(t.yvCommuClass_Open(), 1);
    QCOMPARE(t.write(u8("ping"), 4), 4);
    QCOMPARE(collect(t, 4), QByteArray("ping"));
    QVERIFY(t.isRunning());
    QVERIFY(m_sim.remove(id));
    // The receive thread sees the read fail and ends; the link reports it.
    QTRY_VERIFY(t.isFinished());
    QVERIFY(t.linkError() < 0);
    QCOMPARE(t.waitData(), 0);
    QCOMPARE(t.write(u8("ping"), 4), 0);
    QVERIFY(closeAndWait(t) < 1000);
}

void TestTransport::hidCloseDuringLongWrite()
{
    const QString id = newId();
    yvCommuClass t(hidPort(kPortHidPos, m_sim.addHid(id, "stx", "pos")));
    QCOMPARE(t.yvCommuClass_Open(), 1);
    const QByteArray data(2 * 1024 * 1024, '\0');
    int written = -2;
    std::thread writer([&] { written = t.write(u8(data), uint32_t(data.size())); });
    QTRY_VERIFY(m_sim.reports(id).size() > 3);
    QVERIFY(closeAndWait(t) < 3000);
    testsupport::joinWithin(writer, "the writing thread");
    QVERIFY2(written >= 0 && written < data.size(), qPrintable(QString::number(written)));
    QCOMPARE(written % 62, 0); // stopped after a whole report
}

QTEST_GUILESS_MAIN(TestTransport)
#include "test_transport.moc"
