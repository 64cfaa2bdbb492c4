// The serial layer: short port names both ways (never cut), enumeration of a
// small device tree and of /dev/serial/by-id, and one real pseudo-terminal:
// raw mode, exclusive use (a child's passing copy of the port is no holder),
// line settings as the kernel holds them, traffic and hang-up.
#include "platform/event.h"
#include "platform/serial.h"
#include "platform/serialscan.h"
#include "ptypair.h"
#include "termios2_probe.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using platform::SerialDevice;
using platform::SerialOpenResult;
using platform::SerialWait;

class TestSerialLayer : public QObject
{
    Q_OBJECT
private slots:
    void shortNames_data();
    void shortNames();
    void enumerationOfDeviceTree();
    void enumerationThroughSerialById();
    void openIsRawAndExclusive();
    void portReopenedWhileAChildStarts();
    void openRefusals();
    void lineSettings_data();
    void lineSettings();
    void invalidSettingsRefused();
    void trafficAndHangUp();
};

void TestSerialLayer::shortNames_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("name");
    QTest::newRow("usb") << "/dev/ttyUSB0"
                         << "USB0";
    QTest::newRow("acm") << "/dev/ttyACM3"
                         << "ACM3";
    QTest::newRow("uart") << "/dev/ttyS1"
                          << "S1";
    QTest::newRow("pts") << "/dev/pts/7"
                         << "pts/7";
    QTest::newRow("two digits") << "/dev/ttyUSB10"
                                << "USB10";
    QTest::newRow("seven") << "/dev/ttyUSB1234"
                           << "USB1234";
    // Names that cannot fit the field are refused, never cut.
    QTest::newRow("eight") << "/dev/ttyUSB12345"
                           << "";
    QTest::newRow("long pts") << "/dev/pts/123456"
                              << "";
    QTest::newRow("not a tty") << "/dev/sda"
                               << "";
    QTest::newRow("outside dev") << "/tmp/ttyUSB0"
                                 << "";
    QTest::newRow("path tricks") << "/dev/tty../x"
                                 << "";
}

void TestSerialLayer::shortNames()
{
    QFETCH(QString, device);
    QFETCH(QString, name);
    testsupport::LogCapture log;
    QCOMPARE(platform::serialNameForDevice(device), name);
    if (!name.isEmpty())
        QCOMPARE(platform::serialDeviceForName(name), device);
    if (QTest::currentDataTag() == QLatin1String("eight"))
        QTRY_VERIFY(log.contains("does not fit"));

    // The reverse direction refuses whatever is not a short name.
    for (const char *bad : {"", "USB12345", "../etc", "pts/../x", "pts/", "US B0", "pts/1a"})
        QVERIFY2(platform::serialDeviceForName(bad).isEmpty(), bad);
}

void TestSerialLayer::enumerationOfDeviceTree()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString dev = root.path() + "/dev", sys = root.path() + "/sys";
    auto node = [&](const QString &name) {
        QDir().mkpath(QFileInfo(dev + "/" + name).path());
        QFile f(dev + "/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    };
    auto driver = [&](const QString &name, const QString &driverName) {
        const QString drivers = sys + "/bus/drivers/" + driverName;
        QDir().mkpath(drivers);
        QDir().mkpath(sys + "/class/tty/" + name + "/device");
        QVERIFY(QFile::link(drivers, sys + "/class/tty/" + name + "/device/driver"));
    };
    for (const char *n :
         {"ttyUSB0", "ttyS0", "ttyS1", "ttyACM0", "ttyUSB12345678", "ttyXYZ0", "pts/3", "pts/4"})
        node(n);
    driver("ttyUSB0", "ftdi_sio");
    driver("ttyS1", "serial8250");
    driver("ttyACM0", "cdc_acm");
    driver("ttyUSB12345678", "ftdi_sio");
    driver("ttyXYZ0", "other");
    // ttyS0 has no driver behind it.
    QDir().mkpath(dev + "/serial/by-id");
    QVERIFY(QFile::link("../../ttyUSB0", dev + "/serial/by-id/usb-FTDI_Sim-if00-port0"));
    QVERIFY(QFile::link("../../pts/3", dev + "/serial/by-id/usb-Tolvane_Sim-if00"));
    QVERIFY(QFile::link("../../ttyUSB9", dev + "/serial/by-id/usb-gone-if00"));
    QVERIFY(QFile::link("/etc/hostname", dev + "/serial/by-id/usb-outside"));

    testsupport::LogCapture log;
    const QVector<platform::SerialPortEntry> ports = platform::enumerateSerialPortsIn(dev, sys);
    QStringList names, paths;
    for (const platform::SerialPortEntry &e : ports) {
        names << e.name;
        paths << e.devicePath;
    }
    QCOMPARE(names, QStringList({"pts/3", "ACM0", "S1", "USB0"}));
    QCOMPARE(paths.first(), dev + "/pts/3");
    QCOMPARE(ports[3].byIdLink, dev + "/serial/by-id/usb-FTDI_Sim-if00-port0");
    QCOMPARE(ports[3].driver, QString("ftdi_sio"));
    QCOMPARE(ports[0].byIdLink, dev + "/serial/by-id/usb-Tolvane_Sim-if00");
    QTRY_VERIFY(log.contains("USB12345678"));
}

// The scan the program runs sees a simulated port once a link names it, as a
// USB adapter appears in /dev/serial/by-id; with the test hook set it lists
// only the links of that folder (a private one here), and none of the
// machine's own ports.
void TestSerialLayer::enumerationThroughSerialById()
{
    testsupport::TempAppFolder folder; // sets the hook to its own link folder
    testsupport::PtyPair pty;
    QVERIFY(pty.isValid());
    QVERIFY(QFile::link("/etc/hostname", folder.serialLinks() + "/usb-outside"));
    QVERIFY(QFile::link("/dev/pts/999999", folder.serialLinks() + "/usb-gone"));
    const QString link = folder.linkSerial(QStringLiteral("usb-Tolvane_Test-if00"), pty.slavePath());
    QVERIFY(!link.isEmpty());
    QVector<platform::SerialPortEntry> ports;
    QVERIFY(platform::scanSerialPorts(&ports));
    QCOMPARE(ports.size(), 1);
    QCOMPARE(ports[0].name, pty.shortName());
    QCOMPARE(ports[0].byIdLink, link);
    QCOMPARE(platform::serialDeviceForName(ports[0].name), pty.slavePath());

    // Unplugged: its link is gone, and so is the port.
    QVERIFY(QFile::remove(link));
    QVERIFY(platform::scanSerialPorts(&ports));
    QVERIFY(ports.isEmpty());
    // A link folder that cannot be listed is no answer, not "no ports".
    qputenv(platform::kSerialLinksVariable, QFile::encodeName(folder.root() + "/missing"));
    QVERIFY(!platform::scanSerialPorts(&ports));
}

void TestSerialLayer::openIsRawAndExclusive()
{
    testsupport::PtyPair pty;
    QVERIFY(pty.isValid());
    // Start from a cooked line, as a freshly plugged adapter may have.
    struct termios cooked;
    QCOMPARE(tcgetattr(pty.masterFd(), &cooked), 0);
    cooked.c_iflag |= ICRNL | IXON;
    cooked.c_oflag |= OPOST;
    cooked.c_lflag |= ECHO | ICANON;
    QCOMPARE(tcsetattr(pty.masterFd(), TCSANOW, &cooked), 0);

    SerialDevice first;
    QCOMPARE(first.open(pty.slavePath()), SerialOpenResult::Ok);
    ProbedLine line;
    QVERIFY(probeLine(pty.masterFd(), &line));
    QVERIFY(line.rawInput);
    QVERIFY(line.rawOutput);
    QVERIFY(line.rawLocal);

    SerialDevice second;
    QCOMPARE(second.open(pty.slavePath()), SerialOpenResult::Occupied);
    QVERIFY(!second.isOpen());
    first.close();
    QCOMPARE(second.open(pty.slavePath()), SerialOpenResult::Ok);
}

void TestSerialLayer::portReopenedWhileAChildStarts()
{
    // A child started while the port is open holds a copy of its descriptor,
    // and so of its lock, until the child's exec: the port closed and opened
    // again meanwhile is not held by anybody who uses it.
    testsupport::PtyPair pty;
    QVERIFY(pty.isValid());
    SerialDevice port;
    QCOMPARE(port.open(pty.slavePath()), SerialOpenResult::Ok);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::usleep(20000); // a child that is slow to reach its exec
        ::_exit(0);
    }
    port.close();
    const SerialOpenResult reopened = port.open(pty.slavePath());
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QCOMPARE(reopened, SerialOpenResult::Ok);
}

void TestSerialLayer::openRefusals()
{
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    SerialDevice port;
    QCOMPARE(port.open(dir.filePath("missing")), SerialOpenResult::NotFound);
    QCOMPARE(port.open(plain.fileName()), SerialOpenResult::NotADevice);
    QCOMPARE(port.open("/dev/null"), SerialOpenResult::NotADevice);
    QVERIFY(!port.isOpen());
}

void TestSerialLayer::lineSettings_data()
{
    QTest::addColumn<uint>("baud");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("stopCode");
    QTest::addColumn<char>("parity");
    QTest::addColumn<bool>("bother");
    QTest::newRow("9600 8N1") << 9600u << 8 << 0 << 'N' << false;
    QTest::newRow("115200 7E1") << 115200u << 7 << 0 << 'E' << false;
    QTest::newRow("57600 8O2") << 57600u << 8 << 2 << 'O' << false;
    QTest::newRow("1200 5S1.5") << 1200u << 5 << 1 << 'S' << false;
    QTest::newRow("14400 8M1") << 14400u << 8 << 0 << 'M' << true;
    QTest::newRow("128000") << 128000u << 8 << 0 << 'N' << true;
    QTest::newRow("691200") << 691200u << 6 << 0 << 'n' << true;
}

void TestSerialLayer::lineSettings()
{
    QFETCH(uint, baud);
    QFETCH(int, dataBits);
    QFETCH(int, stopCode);
    QFETCH(char, parity);
    QFETCH(bool, bother);
    testsupport::PtyPair pty;
    SerialDevice port;
    QCOMPARE(port.open(pty.slavePath()), SerialOpenResult::Ok);
    platform::SerialLineSettings s;
    s.baudRate = baud;
    s.dataBits = dataBits;
    s.stopCode = stopCode;
    s.parity = parity;
    QVERIFY(port.apply(s));

    // The kernel holds the rate (a pty keeps it, but forces 8 data bits and
    // no parity, so those are checked in the layer's record).
    struct termios t;
    QCOMPARE(tcgetattr(pty.masterFd(), &t), 0);
    ProbedLine line;
    QVERIFY(probeLine(pty.masterFd(), &line));
    QCOMPARE(line.bother, bother);
    QCOMPARE(line.outputSpeed, baud);
    if (!bother) {
        const speed_t expected = baud == 9600     ? B9600
                                 : baud == 115200 ? B115200
                                 : baud == 57600  ? B57600
                                                  : B1200;
        QCOMPARE(cfgetospeed(&t), expected);
    }
    QCOMPARE(line.twoStopBits, stopCode != 0);

    const platform::SerialLineSettings &r = port.requested();
    QCOMPARE(r.baudRate, baud);
    QCOMPARE(r.dataBits, dataBits);
    QCOMPARE(r.stopCode, stopCode);
    QCOMPARE(r.parity, char(parity == 'n' ? 'N' : parity));
}

void TestSerialLayer::invalidSettingsRefused()
{
    testsupport::PtyPair pty;
    SerialDevice port;
    QCOMPARE(port.open(pty.slavePath()), SerialOpenResult::Ok);
    platform::SerialLineSettings good;
    good.baudRate = 19200;
    QVERIFY(port.apply(good));
    const struct
    {
        uint32_t baud;
        int dataBits, stopCode;
        char parity;
    } bad[] = {{0, 8, 0, 'N'}, {9600, 9, 0, 'N'}, {9600, 4, 0, 'N'}, {9600, 8, 3, 'N'}, {9600, 8, 0, 'X'}};
    for (const auto &b : bad) {
        platform::SerialLineSettings s;
        s.baudRate = b.baud;
        s.dataBits = b.dataBits;
        s.stopCode = b.stopCode;
        s.parity = b.parity;
        QVERIFY(!port.apply(s));
        QCOMPARE(port.lastErrno(), EINVAL);
        QCOMPARE(port.requested().baudRate, 19200u); // the record keeps the accepted set
    }
    // A pseudo-terminal has no modem lines; that is not an error.
    QVERIFY(port.setModemLines(true, false));
    QVERIFY(port.purge(true, true));
    QVERIFY(port.sendBreak(5));
}

void TestSerialLayer::trafficAndHangUp()
{
    testsupport::PtyPair pty;
    SerialDevice port;
    QCOMPARE(port.open(pty.slavePath()), SerialOpenResult::Ok);
    platform::Event stop;

    // The bytes the protocols use as data pass unchanged both ways.
    const QByteArray bytes("\x11\x13\r\n\x03\x00\x7f\xff", 8);
    QCOMPARE(port.writeSome(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())),
             long(bytes.size()));
    QCOMPARE(pty.read(bytes.size()), bytes);
    QVERIFY(pty.writeAll(bytes));
    QCOMPARE(port.wait(false, {&stop}, 60000), SerialWait::Ready);
    uint8_t in[64];
    QCOMPARE(port.readSome(in, sizeof in), long(bytes.size()));
    QCOMPARE(QByteArray(reinterpret_cast<char *>(in), bytes.size()), bytes);

    // Quiet line: time-out; a signalled event wakes the wait at once.
    QCOMPARE(port.wait(false, {&stop}, 20), SerialWait::TimedOut);
    stop.set();
    int woken = -1;
    QCOMPARE(port.wait(false, {nullptr, &stop}, 60000, &woken), SerialWait::Woken);
    QCOMPARE(woken, 1);

    // The other end goes away: a hang-up, not a quiet line.
    pty.closeMaster();
    QCOMPARE(port.wait(false, {&stop}, 60000), SerialWait::HangUp);
    QVERIFY(port.readSome(in, sizeof in) <= 0);
}

QTEST_GUILESS_MAIN(TestSerialLayer)
#include "test_serial_layer.moc"
